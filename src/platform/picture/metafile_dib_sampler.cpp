/*
 * Serves the pixels of a sampled grid of a metafile bitmap one grid row at a time, decoding a band
 * of grid rows on demand and holding only that band. Row decodes a new band only when asked for a
 * row outside the one it holds. Work prices this scheme before any grid exists: each decoded pixel
 * costs kDecodedPixelWork, and run-length bits are walked once for every band.
 */
#include "platform/picture/metafile_dib_sampler.h"

#include <algorithm>
#include <span>

namespace wl::gdi {
namespace {

// Pixels decoded at a time, at most (or one row of the grid).
constexpr std::int64_t kBandPixels = std::int64_t{1} << 20;

}  // namespace

MetafileDibSampler::MetafileDibSampler(const MetafileDib& bitmap, std::vector<std::int32_t> columns,
                                       std::vector<std::int32_t> rows)
    : bitmap_(bitmap),
      columns_(std::move(columns)),
      rows_(std::move(rows)),
      bandRows_(BandRows(static_cast<std::int64_t>(columns_.size()), static_cast<std::int64_t>(rows_.size()))) {}

std::int32_t MetafileDibSampler::BandRows(std::int64_t columns, std::int64_t rows) {
  // As many grid rows as fit in kBandPixels, at least 1 and at most all of them; e.g. 4096 columns
  // give 256 rows per band. columns must not be zero.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(kBandPixels / columns, 1, rows));
}

std::int64_t MetafileDibSampler::Work(const MetafileDib& bitmap, std::int64_t columns, std::int64_t rows) {
  const std::int64_t bandRows = BandRows(columns, rows);
  // Rounded up: 1000 rows at 256 per band make 4 bands, each walking the run-length bits again.
  const std::int64_t bands = (rows + bandRows - 1) / bandRows;
  return kDecodedPixelWork * columns * rows + bands * static_cast<std::int64_t>(bitmap.WalkedBytes());
}

const QRgb* MetafileDibSampler::Row(std::int32_t place) {
  if (band_.isNull() || place < bandFirst_ || place >= bandFirst_ + band_.height()) {
    // Rounds place down to a band boundary, so bands stay aligned whatever order rows are asked
    // in; the last band may be shorter.
    bandFirst_ = place / bandRows_ * bandRows_;
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(bandRows_), rows_.size() - static_cast<std::size_t>(bandFirst_));
    band_ = bitmap_.Decode(columns_, std::span<const std::int32_t>(rows_).subspan(static_cast<std::size_t>(bandFirst_), count));
    if (band_.isNull()) return nullptr;
  }
  return reinterpret_cast<const QRgb*>(band_.constScanLine(place - bandFirst_));
}

}  // namespace wl::gdi

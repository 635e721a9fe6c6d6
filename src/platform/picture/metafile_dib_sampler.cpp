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
      bandRows_(static_cast<std::int32_t>(
          std::clamp<std::int64_t>(kBandPixels / static_cast<std::int64_t>(columns_.size()), 1,
                                   static_cast<std::int64_t>(rows_.size())))) {}

std::int64_t MetafileDibSampler::Work() const {
  const auto pixels = static_cast<std::int64_t>(columns_.size()) * static_cast<std::int64_t>(rows_.size());
  const std::int64_t bands = (static_cast<std::int64_t>(rows_.size()) + bandRows_ - 1) / bandRows_;
  return kDecodedPixelWork * pixels + bands * static_cast<std::int64_t>(bitmap_.WalkedBytes());
}

const QRgb* MetafileDibSampler::Row(std::int32_t place) {
  if (band_.isNull() || place < bandFirst_ || place >= bandFirst_ + band_.height()) {
    bandFirst_ = place / bandRows_ * bandRows_;
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(bandRows_), rows_.size() - static_cast<std::size_t>(bandFirst_));
    band_ = bitmap_.Decode(columns_, std::span<const std::int32_t>(rows_).subspan(static_cast<std::size_t>(bandFirst_), count));
    if (band_.isNull()) return nullptr;
  }
  return reinterpret_cast<const QRgb*>(band_.constScanLine(place - bandFirst_));
}

}  // namespace wl::gdi

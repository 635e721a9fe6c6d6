#include "platform/picture/jpeg_picture.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace wl::gdi {
namespace {

struct ErrorManager {
  jpeg_error_mgr base{};
  std::jmp_buf jump{};
};

[[noreturn]] void ExitOnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  std::longjmp(errors->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

// The scans read so far and the blocks they visit, charged as each scan
// starts, before its data are decoded.
struct ScanBudget {
  jpeg_progress_mgr base{};
  int chargedScan = 0;
  std::int64_t blocks = 0;
};

// The library reports its progress before it reads each row of a scan's
// blocks; the scan's header has been read by then.
void ChargeScans(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  auto* budget = reinterpret_cast<ScanBudget*>(info->progress);
  if (info->input_scan_number == budget->chargedScan) return;
  budget->chargedScan = info->input_scan_number;
  for (int i = 0; i < info->comps_in_scan; ++i) {
    const jpeg_component_info& component = *info->cur_comp_info[i];
    budget->blocks += std::int64_t{component.width_in_blocks} * component.height_in_blocks;
  }
  if (info->input_scan_number > kMaxJpegScans || budget->blocks > kMaxJpegScanBlocks) common->err->error_exit(common);
}

// Rows asked of the library at once.
constexpr JDIMENSION kRowsAtOnce = 16;

// The largest reduction 1/denominator (1, 2, 4 or 8) that keeps at least the
// wanted size.
unsigned ReductionFor(const jpeg_decompress_struct& info, std::int32_t minWidth, std::int32_t minHeight) {
  unsigned denominator = 1;
  while (denominator < 8) {
    const unsigned next = denominator * 2;
    const auto reducedWidth = static_cast<std::int64_t>((info.image_width + next - 1) / next);
    const auto reducedHeight = static_cast<std::int64_t>((info.image_height + next - 1) / next);
    if (reducedWidth < minWidth || reducedHeight < minHeight) break;
    denominator = next;
  }
  return denominator;
}

// Blue, green and red of every pixel of from, with a 0 fourth byte in place
// of the 255 that libjpeg-turbo writes. Word by word, so that the loop becomes
// vector code.
void CopyClearingFourthBytes(std::span<const std::uint8_t> from, std::span<std::uint8_t> to) {
  const std::size_t words = std::min(from.size(), to.size()) / 4;
  const std::uint8_t* in = from.data();
  std::uint8_t* out = to.data();
  for (std::size_t i = 0; i < words; ++i) {
    std::uint32_t word;
    std::memcpy(&word, in + 4 * i, 4);
    word &= 0x00FFFFFFu;  // little-endian: the fourth byte is the top one
    std::memcpy(out + 4 * i, &word, 4);
  }
}

// Converts a row of CMYK samples into blue, green, red and a 0 fourth byte:
// each colour is what its ink and the black ink leave of white.
void CmykToBgrx(std::span<const std::uint8_t> inks, std::span<std::uint8_t> to, bool inverted) {
  const std::size_t size = std::min(inks.size(), to.size());
  for (std::size_t x = 0; x + 3 < size; x += 4) {
    unsigned c = inks[x], m = inks[x + 1], y = inks[x + 2], k = inks[x + 3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    to[x] = static_cast<std::uint8_t>((y * k + 127) / 255);
    to[x + 1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    to[x + 2] = static_cast<std::uint8_t>((c * k + 127) / 255);
    to[x + 3] = 0;
  }
}

// A few rows of four bytes a pixel that the library decodes into before they
// go into the bitmap. libjpeg-turbo's vector code writes a row that starts on
// a 16- or 32-byte boundary with non-temporal stores, which bypass the cache,
// so the pass that follows would read every row back from memory; the band's
// rows start 4 bytes past a 32-byte boundary and stay in the cache.
class RowBand {
 public:
  static constexpr std::size_t kBoundary = 32;
  static constexpr std::size_t kOffset = 4;

  explicit RowBand(JDIMENSION width)
      : rowBytes_(std::size_t{width} * 4),
        stride_((rowBytes_ + kBoundary - 1) / kBoundary * kBoundary),
        storage_(stride_ * kRowsAtOnce + kBoundary + kOffset) {
    const auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
    first_ = (kBoundary - address % kBoundary) % kBoundary + kOffset;
  }

  std::span<std::uint8_t> Row(JDIMENSION k) {
    return std::span<std::uint8_t>(storage_).subspan(first_ + std::size_t{k} * stride_, rowBytes_);
  }

 private:
  std::size_t rowBytes_;
  std::size_t stride_;
  std::vector<std::uint8_t> storage_;
  std::size_t first_ = 0;
};

// Everything the decoder touches between setjmp and a possible longjmp lives
// here, on the heap, so that no automatic object is left indeterminate or has
// its destructor skipped.
struct DecodeState {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  ScanBudget scans{};
  bool created = false;
  std::unique_ptr<Bitmap> bitmap;
  std::unique_ptr<RowBand> band;

  ~DecodeState() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

// Errors of the library jump back to the caller's setjmp on state.errors.
void RouteErrorsToJump(DecodeState& state) {
  state.info.err = jpeg_std_error(&state.errors.base);
  state.errors.base.error_exit = ExitOnError;
  state.errors.base.output_message = IgnoreMessage;
}

bool IsCmyk(const jpeg_decompress_struct& info) {
  return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// What the library writes for each pixel: blue, green, red and a fourth byte
// that is 255 for Opaque and left to the library for Bitmap, whose CMYK
// pictures come out as their four inks.
enum class Samples { Bitmap, Opaque };

// Reads the header and starts decompressing into four bytes a pixel at the
// reduction the wanted size allows. False for pictures of other colour
// spaces (CMYK for Opaque), larger than kMaxJpegPixels or of a size that
// wanted refuses. Call only under the caller's setjmp.
bool StartDecompress(DecodeState& state, std::span<const std::uint8_t> bytes, std::int32_t minWidth,
                     std::int32_t minHeight, Samples samples, const PixelSizeCheck& wanted) {
  jpeg_decompress_struct& info = state.info;
  jpeg_create_decompress(&info);
  state.created = true;
  state.scans.base.progress_monitor = ChargeScans;
  info.progress = &state.scans.base;
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  const bool cmyk = samples == Samples::Bitmap && IsCmyk(info);
  if (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_YCbCr &&
      info.jpeg_color_space != JCS_RGB && !cmyk) {
    return false;
  }
  if (std::int64_t{info.image_width} * info.image_height > kMaxJpegPixels) return false;
  if (cmyk) {
    info.out_color_space = JCS_CMYK;
  } else {
    // The library only promises the 255 for the colour spaces with alpha.
    info.out_color_space = samples == Samples::Opaque ? JCS_EXT_BGRA : JCS_EXT_BGRX;
  }
  if (minWidth > 0 || minHeight > 0) {
    info.scale_num = 1;
    info.scale_denom = ReductionFor(info, minWidth, minHeight);
  }
  jpeg_calc_output_dimensions(&info);
  if (!SizeWanted(wanted, static_cast<std::int32_t>(info.output_width), static_cast<std::int32_t>(info.output_height))) {
    return false;
  }
  // Without a backing store, the library fails where its whole-picture
  // buffers would pass this.
  const std::int64_t pictureBytes = std::int64_t{info.output_width} * info.output_height * 4;
  info.mem->max_memory_to_use = static_cast<long>(kMaxJpegMemory - pictureBytes);
  jpeg_start_decompress(&info);
  return true;
}

bool DecodeInto(DecodeState& state, std::span<const std::uint8_t> bytes, std::int32_t minWidth,
                std::int32_t minHeight, const PixelSizeCheck& wanted) {
  RouteErrorsToJump(state);
  if (setjmp(state.errors.jump) != 0) return false;
  if (!StartDecompress(state, bytes, minWidth, minHeight, Samples::Bitmap, wanted)) return false;

  jpeg_decompress_struct& info = state.info;
  const bool cmyk = IsCmyk(info);
  const auto width = static_cast<std::int32_t>(info.output_width);
  const auto height = static_cast<std::int32_t>(info.output_height);
  // Every row of the bitmap is written below: a 32-bit row has no padding.
  state.bitmap = Bitmap::Create(width, height, 32, false, true, Bitmap::Contents::Uninitialised);
  if (!state.bitmap) return false;
  state.band = std::make_unique<RowBand>(info.output_width);
  RowBand& band = *state.band;
  // Adobe's files store CMYK inverted (255 = no ink), the others as ink amounts.
  const bool inverted = info.saw_Adobe_marker != 0;
  while (info.output_scanline < info.output_height) {
    const JDIMENSION first = info.output_scanline;
    JSAMPROW at[kRowsAtOnce];
    for (JDIMENSION k = 0; k < kRowsAtOnce; ++k) at[k] = band.Row(k).data();
    const JDIMENSION read = jpeg_read_scanlines(&info, at, std::min(kRowsAtOnce, info.output_height - first));
    // Last row first: the rows of a bottom-up bitmap then follow one another in memory.
    for (JDIMENSION k = read; k-- > 0;) {
      const std::span<std::uint8_t> row = state.bitmap->Row(static_cast<std::int32_t>(first + k));
      if (cmyk) {
        CmykToBgrx(band.Row(k), row, inverted);
      } else {
        CopyClearingFourthBytes(band.Row(k), row);
      }
    }
  }
  jpeg_finish_decompress(&info);
  return true;
}

// The decoding of DecodeJpegOpaque; the caller's rows stay outside the jump.
bool DecodeOpaqueInto(DecodeState& state, std::span<const std::uint8_t> bytes, std::int32_t minWidth,
                      std::int32_t minHeight, const JpegRowsFor& rowsFor, JpegRows& rows) {
  RouteErrorsToJump(state);
  if (setjmp(state.errors.jump) != 0) return false;
  if (!StartDecompress(state, bytes, minWidth, minHeight, Samples::Opaque, {})) return false;

  jpeg_decompress_struct& info = state.info;
  const auto width = static_cast<std::int32_t>(info.output_width);
  rows = rowsFor(width, static_cast<std::int32_t>(info.output_height));
  if (rows.top == nullptr) return false;
  while (info.output_scanline < info.output_height) {
    const JDIMENSION first = info.output_scanline;
    JSAMPROW at[kRowsAtOnce];
    for (JDIMENSION k = 0; k < kRowsAtOnce; ++k) {
      at[k] = rows.top + std::size_t{std::min<JDIMENSION>(first + k, info.output_height - 1)} * rows.stride;
    }
    jpeg_read_scanlines(&info, at, std::min(kRowsAtOnce, info.output_height - first));
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

bool DecodeJpegOpaque(std::span<const std::uint8_t> bytes, std::int32_t minWidth, std::int32_t minHeight,
                      const JpegRowsFor& rowsFor) {
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
  auto state = std::make_unique<DecodeState>();
  JpegRows rows;
  return DecodeOpaqueInto(*state, bytes, minWidth, minHeight, rowsFor, rows);
}

std::unique_ptr<Bitmap> DecodeJpeg(std::span<const std::uint8_t> bytes, std::int32_t minWidth,
                                   std::int32_t minHeight, const PixelSizeCheck& wanted) {
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return nullptr;
  auto state = std::make_unique<DecodeState>();
  if (!DecodeInto(*state, bytes, minWidth, minHeight, wanted)) return nullptr;
  return std::move(state->bitmap);
}

}  // namespace wl::gdi

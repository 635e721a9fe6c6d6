#include "platform/picture/jpeg_picture.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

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

// Everything the decoder touches between setjmp and a possible longjmp lives
// here, on the heap, so that no automatic object is left indeterminate or has
// its destructor skipped.
struct DecodeState {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  bool created = false;
  std::unique_ptr<Bitmap> bitmap;

  ~DecodeState() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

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

// libjpeg-turbo fills the fourth byte with 255; a picture's bitmap has 0
// there. Word by word, so that the loop becomes vector code.
void ClearFourthBytes(std::span<std::uint8_t> row) {
  const std::size_t words = row.size() / 4;
  std::uint8_t* p = row.data();
  for (std::size_t i = 0; i < words; ++i, p += 4) {
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    word &= 0x00FFFFFFu;  // little-endian: the fourth byte is the top one
    std::memcpy(p, &word, 4);
  }
}

// Converts a row of CMYK samples in place into blue, green, red and a 0
// fourth byte: each colour is what its ink and the black ink leave of white.
void CmykToBgrx(std::span<std::uint8_t> row, bool inverted) {
  for (std::size_t x = 0; x + 3 < row.size(); x += 4) {
    unsigned c = row[x], m = row[x + 1], y = row[x + 2], k = row[x + 3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    row[x] = static_cast<std::uint8_t>((y * k + 127) / 255);
    row[x + 1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    row[x + 2] = static_cast<std::uint8_t>((c * k + 127) / 255);
    row[x + 3] = 0;
  }
}

// Errors of the library jump back to the caller's setjmp on state.errors.
void RouteErrorsToJump(DecodeState& state) {
  state.info.err = jpeg_std_error(&state.errors.base);
  state.errors.base.error_exit = ExitOnError;
  state.errors.base.output_message = IgnoreMessage;
}

bool IsCmyk(const jpeg_decompress_struct& info) {
  return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// Reads the header and starts decompressing into four bytes a pixel (blue,
// green, red and a 255 fourth byte; CMYK pictures, when taken, as their four
// inks), at the reduction the wanted size allows. False for pictures of
// other colour spaces or larger than kMaxJpegPixels. Call only under the
// caller's setjmp.
bool StartDecompress(DecodeState& state, std::span<const std::uint8_t> bytes, std::int32_t minWidth,
                     std::int32_t minHeight, bool takeCmyk) {
  jpeg_decompress_struct& info = state.info;
  jpeg_create_decompress(&info);
  state.created = true;
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  const bool cmyk = takeCmyk && IsCmyk(info);
  if (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_YCbCr &&
      info.jpeg_color_space != JCS_RGB && !cmyk) {
    return false;
  }
  if (std::int64_t{info.image_width} * info.image_height > kMaxJpegPixels) return false;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
  if (minWidth > 0 || minHeight > 0) {
    info.scale_num = 1;
    info.scale_denom = ReductionFor(info, minWidth, minHeight);
  }
  jpeg_start_decompress(&info);
  return true;
}

bool DecodeInto(DecodeState& state, std::span<const std::uint8_t> bytes, std::int32_t minWidth,
                std::int32_t minHeight) {
  RouteErrorsToJump(state);
  if (setjmp(state.errors.jump) != 0) return false;
  if (!StartDecompress(state, bytes, minWidth, minHeight, true)) return false;

  jpeg_decompress_struct& info = state.info;
  const bool cmyk = IsCmyk(info);
  const auto width = static_cast<std::int32_t>(info.output_width);
  const auto height = static_cast<std::int32_t>(info.output_height);
  state.bitmap = Bitmap::Create(width, height, 32, false, true);
  if (!state.bitmap) return false;
  // Adobe's files store CMYK inverted (255 = no ink), the others as ink amounts.
  const bool inverted = info.saw_Adobe_marker != 0;
  while (info.output_scanline < info.output_height) {
    std::span<std::uint8_t> row = state.bitmap->Row(static_cast<std::int32_t>(info.output_scanline));
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    if (cmyk) {
      CmykToBgrx(row, inverted);
    } else {
      ClearFourthBytes(row);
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
  if (!StartDecompress(state, bytes, minWidth, minHeight, false)) return false;

  jpeg_decompress_struct& info = state.info;
  const auto width = static_cast<std::int32_t>(info.output_width);
  rows = rowsFor(width, static_cast<std::int32_t>(info.output_height));
  if (rows.top == nullptr) return false;
  constexpr JDIMENSION kRowsAtOnce = 16;
  while (info.output_scanline < info.output_height) {
    const JDIMENSION first = info.output_scanline;
    JSAMPROW at[kRowsAtOnce];
    for (JDIMENSION k = 0; k < kRowsAtOnce; ++k) {
      at[k] = rows.top + std::size_t{std::min<JDIMENSION>(first + k, info.output_height - 1)} * rows.stride;
    }
    const JDIMENSION read = jpeg_read_scanlines(&info, at, std::min(kRowsAtOnce, info.output_height - first));
    for (JDIMENSION k = 0; k < read; ++k) {
      for (std::size_t x = 3; x < std::size_t(width) * 4; x += 4) at[k][x] = 0xFF;
    }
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
                                   std::int32_t minHeight) {
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return nullptr;
  auto state = std::make_unique<DecodeState>();
  if (!DecodeInto(*state, bytes, minWidth, minHeight)) return nullptr;
  return std::move(state->bitmap);
}

}  // namespace wl::gdi

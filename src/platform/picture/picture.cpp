/*
 * Wraps a bitmap, icon or metafile as an OLE picture whose size is kept in HIMETRIC units
 * (hundredths of a millimetre) and renders it into a device context. Bitmaps and icons come from
 * handles, borrowed or owned when passed as unique_ptr, or from bytes recognised by their leading
 * signature; other bytes go to the metafile loader. Render dispatches on the type: a bitmap is
 * stretched from a device context holding it, an icon is masked pixel by pixel into the target,
 * and a metafile plays itself.
 */
#include "platform/picture/picture.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/blit_source.h"
#include "platform/gdi/gdi.h"
#include "platform/picture/bmp_picture.h"
#include "platform/picture/gif_palette_picture.h"
#include "platform/picture/icon_picture.h"
#include "platform/picture/jpeg_picture.h"

namespace wl::ole {

std::int32_t PixelsToHimetric(std::int32_t pixels) {
  // 96 pixels and 2540 HIMETRIC units per inch: 96 pixels give 2540, and 100 pixels give 2645.83,
  // rounded to 2646.
  return static_cast<std::int32_t>(std::lround(static_cast<double>(pixels) * 2540.0 / 96.0));
}

namespace {

// The icon's size in pixels: its colour bitmap's, or half its mask's height
// for a monochrome icon (whose mask holds the AND and the XOR image).
gdi::Point IconSize(const gdi::Icon& icon) {
  if (icon.Colour() != nullptr) return {icon.Colour()->Width(), icon.Colour()->Height()};
  if (icon.Mask() == nullptr) return {0, 0};
  return {icon.Mask()->Width(), icon.Mask()->Height() / 2};
}

// A source position in HIMETRIC units scaled to pixels of an extent.
std::int64_t ToPixels(std::int64_t himetric, std::int32_t pixels, std::int32_t units) {
  // A zero extent maps every position to 0 rather than dividing by zero.
  if (units == 0) return 0;
  // E.g. 1270 units of a 2540-unit extent over 96 pixels give 48.
  return himetric * pixels / units;
}

bool MaskBit(const gdi::Bitmap& mask, std::int32_t x, std::int32_t y) {
  const std::span<const std::uint8_t> row = mask.Row(y);
  // Mask rows hold one bit per pixel, most significant bit first; a column past the row's bytes
  // counts as set, which keeps the target pixel.
  const auto at = static_cast<std::size_t>(x) / 8;
  if (at >= row.size()) return true;
  return ((row[at] >> (7 - (x & 7))) & 1) != 0;
}

}  // namespace

Picture::~Picture() = default;

std::unique_ptr<Picture> Picture::Empty() { return std::unique_ptr<Picture>(new Picture()); }

void Picture::SetPixelSize(std::int32_t width, std::int32_t height) {
  // The pixel size is kept beside the HIMETRIC size so that RenderBitmap and RenderIcon can scale
  // back to pixels.
  pixelWidth_ = width;
  pixelHeight_ = height;
  width_ = PixelsToHimetric(width);
  height_ = PixelsToHimetric(height);
}

std::unique_ptr<Picture> Picture::FromBitmap(gdi::Bitmap& bitmap) {
  auto picture = Empty();
  picture->type_ = PictureType::Bitmap;
  picture->handle_ = &bitmap;
  picture->SetPixelSize(bitmap.Width(), bitmap.Height());
  return picture;
}

std::unique_ptr<Picture> Picture::FromBitmap(std::unique_ptr<gdi::Bitmap> bitmap) {
  if (bitmap == nullptr) return nullptr;
  auto picture = FromBitmap(*bitmap);
  // The pointer FromBitmap stored stays valid, as moving the unique_ptr does not move the bitmap;
  // the picture now keeps it alive.
  picture->owned_ = std::move(bitmap);
  return picture;
}

std::unique_ptr<Picture> Picture::FromIcon(gdi::Icon& icon) {
  auto picture = Empty();
  picture->type_ = PictureType::Icon;
  picture->handle_ = &icon;
  const gdi::Point size = IconSize(icon);
  picture->SetPixelSize(size.x, size.y);
  return picture;
}

std::unique_ptr<Picture> Picture::FromIcon(std::unique_ptr<gdi::Icon> icon) {
  if (icon == nullptr) return nullptr;
  auto picture = FromIcon(*icon);
  picture->owned_ = std::move(icon);
  return picture;
}

std::unique_ptr<Picture> Picture::FromMetafile(std::unique_ptr<gdi::Metafile> metafile) {
  if (metafile == nullptr) return nullptr;
  auto picture = Empty();
  picture->type_ =
      metafile->MetafileKind() == gdi::Metafile::Kind::Enhanced ? PictureType::EnhMetafile : PictureType::Metafile;
  // The metafile reports its HIMETRIC size itself; SetPixelSize is not called.
  picture->width_ = metafile->HimetricWidth();
  picture->height_ = metafile->HimetricHeight();
  picture->metafile_ = std::move(metafile);
  return picture;
}

bool Picture::Render(gdi::DeviceContext* dc, std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
                     std::int32_t xSrc, std::int32_t ySrc, std::int32_t cxSrc, std::int32_t cySrc,
                     const gdi::Rect* /*bounds*/) const {
  // Fails before any dispatch on a null dc; PictureType::None also returns false.
  if (dc == nullptr) return false;
  switch (type_) {
    case PictureType::Bitmap:
      return RenderBitmap(dc, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc);
    case PictureType::Icon:
      return RenderIcon(dc, x, y, cx, cy);
    case PictureType::Metafile:
    case PictureType::EnhMetafile:
      // Metafiles take no source rectangle.
      return metafile_->Play(*dc, x, y, cx, cy);
    case PictureType::None:
      break;
  }
  return false;
}

bool Picture::RenderBitmap(gdi::DeviceContext* dc, std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
                           std::int32_t xSrc, std::int32_t ySrc, std::int32_t cxSrc, std::int32_t cySrc) const {
  auto* bitmap = static_cast<gdi::Bitmap*>(handle_);
  // HIMETRIC y runs upwards from the bottom edge; pixel rows run downwards.
  const auto sx = ToPixels(xSrc, pixelWidth_, width_);
  // HIMETRIC y is flipped to a pixel row from the top. E.g. on a 96-pixel bitmap 2540 units high,
  // ySrc 2540 and cySrc -2540 give sy 0 and sh 96, the whole bitmap upright.
  const auto sy = ToPixels(std::int64_t{height_} - ySrc, pixelHeight_, height_);
  const auto sw = ToPixels(cxSrc, pixelWidth_, width_);
  const auto sh = ToPixels(-std::int64_t{cySrc}, pixelHeight_, height_);
  const auto fits = [](std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
  // Scaled values outside the int32 range refuse the draw rather than wrap.
  if (!fits(sx) || !fits(sy) || !fits(sw) || !fits(sh)) return false;

  // A bitmap already selected into a device context is blitted from it. Otherwise a temporary
  // memory context takes it, and the context's previous bitmap is selected back after the blit.
  gdi::DeviceContext* source = bitmap->SelectedInto();
  std::unique_ptr<gdi::DeviceContext> temporary;
  gdi::Bitmap* stock = nullptr;
  if (source == nullptr) {
    temporary = gdi::CreateCompatibleDC(nullptr);
    if (temporary == nullptr) return false;
    stock = temporary->SelectBitmap(bitmap);
    if (stock == nullptr) return false;
    source = temporary.get();
  }
  // A negative source height runs upwards from its corner row; keep the rows
  // of an upright copy exactly the bitmap's.
  const std::int64_t top = sh < 0 ? sy - 1 : sy;
  // The stretch mode is set for this blit only and restored afterwards.
  const gdi::StretchMode previous = gdi::SetStretchBltMode(dc, gdi::StretchMode::ColorOnColor);
  const bool drawn = gdi::StretchBlt(dc, x, y, cx, cy, source, static_cast<std::int32_t>(sx),
                                     static_cast<std::int32_t>(top), static_cast<std::int32_t>(sw),
                                     static_cast<std::int32_t>(sh), gdi::RasterOp::SrcCopy);
  gdi::SetStretchBltMode(dc, previous);
  if (temporary != nullptr) temporary->SelectBitmap(stock);
  return drawn;
}

bool Picture::RenderIcon(gdi::DeviceContext* dc, std::int32_t x, std::int32_t y, std::int32_t cx,
                         std::int32_t cy) const {
  const auto& icon = static_cast<const gdi::Icon&>(*handle_);
  gdi::Bitmap* target = dc->Target();
  if (target == nullptr || icon.Mask() == nullptr) return false;
  // An empty destination or icon draws nothing but still succeeds.
  if (cx <= 0 || cy <= 0 || pixelWidth_ <= 0 || pixelHeight_ <= 0) return true;
  const gdi::Bitmap& mask = *icon.Mask();
  const bool monochrome = icon.Colour() == nullptr;
  std::unique_ptr<gdi::BlitSource> colour;
  if (!monochrome) colour = std::make_unique<gdi::BlitSource>(*icon.Colour(), target);

  // The destination is clipped to the target; sums are taken in 64 bits so x + cx cannot overflow.
  const std::int32_t yBegin = std::max(y, 0);
  const std::int32_t yEnd = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{y} + cy, target->Height()));
  const std::int32_t xBegin = std::max(x, 0);
  const std::int32_t xEnd = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{x} + cx, target->Width()));
  for (std::int32_t ty = yBegin; ty < yEnd; ++ty) {
    // Nearest source row: a 32-row icon drawn 64 rows high maps target rows 0 and 1 to source row
    // 0.
    const auto sy = static_cast<std::int32_t>(std::int64_t{ty - y} * pixelHeight_ / cy);
    const std::uint32_t* colourRow = monochrome ? nullptr : colour->Row(sy);
    for (std::int32_t tx = xBegin; tx < xEnd; ++tx) {
      const auto sx = static_cast<std::int32_t>(std::int64_t{tx - x} * pixelWidth_ / cx);
      // A set AND-mask bit keeps the target pixel under the paint.
      const bool keep = MaskBit(mask, sx, sy);
      std::uint32_t paint = 0;
      if (monochrome) {
        // A monochrome icon's XOR image is the mask's lower half, from row pixelHeight_ on; a set
        // bit paints white.
        paint = MaskBit(mask, sx, sy + pixelHeight_) ? 0x00FFFFFFu : 0;
      } else {
        paint = colourRow[sx] & 0x00FFFFFFu;
      }
      // A kept pixel with zero paint would not change. For every other pixel, a clear mask bit
      // writes the paint colour, and a set one XORs the target's colour with it. Either way the
      // top byte is 0.
      if (keep && paint == 0) continue;
      const std::uint32_t under = keep ? target->Pixel(tx, ty) & 0x00FFFFFFu : 0;
      target->SetPixelWord(tx, ty, under ^ paint);
    }
  }
  return true;
}

namespace {

bool IsMetafile(const gdi::GdiObject& handle) {
  return handle.Type() == gdi::ObjectType::Metafile || handle.Type() == gdi::ObjectType::EnhMetafile;
}

}  // namespace

std::unique_ptr<Picture> OleCreatePictureIndirect(PictureType type, std::unique_ptr<gdi::GdiObject>& handle) {
  // PictureType::None yields an empty picture whatever the handle.
  if (type == PictureType::None) return Picture::Empty();
  if (handle == nullptr) return nullptr;
  // Moved only after the type check passed, so a refused handle stays with the caller.
  if (type == PictureType::Bitmap && IsMetafile(*handle)) {
    // A metafile handle asked for as a bitmap becomes a metafile picture that owns it.
    return Picture::FromMetafile(std::unique_ptr<gdi::Metafile>(static_cast<gdi::Metafile*>(handle.release())));
  }
  // The borrowing overload validates the type pairing; on refusal the handle is not released.
  if (OleCreatePictureIndirect(type, handle.get()) == nullptr) return nullptr;
  if (type == PictureType::Bitmap) {
    return Picture::FromBitmap(std::unique_ptr<gdi::Bitmap>(static_cast<gdi::Bitmap*>(handle.release())));
  }
  return Picture::FromIcon(std::unique_ptr<gdi::Icon>(static_cast<gdi::Icon*>(handle.release())));
}

std::unique_ptr<Picture> OleCreatePictureIndirect(PictureType type, gdi::GdiObject* handle) {
  // Nothing is owned here: the handle must outlive the picture.
  if (type == PictureType::None) return Picture::Empty();
  if (handle == nullptr) return nullptr;
  if (type == PictureType::Bitmap && handle->Type() == gdi::ObjectType::Bitmap) {
    return Picture::FromBitmap(static_cast<gdi::Bitmap&>(*handle));
  }
  if (type == PictureType::Icon && handle->Type() == gdi::ObjectType::Icon) {
    return Picture::FromIcon(static_cast<gdi::Icon&>(*handle));
  }
  // A type that does not match the handle's object gives null.
  return nullptr;
}

namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

std::unique_ptr<Picture> LoadPictureFromBytes(std::span<const std::uint8_t> bytes, const PictureSizeCheck& wanted) {
  // A bitmap picture reports its pixels' size in HIMETRIC units.
  gdi::PixelSizeCheck pixelsWanted;
  if (wanted) {
    // Converts the decoded pixel size to HIMETRIC, so that wanted judges every format in the same
    // units. An empty wanted leaves pixelsWanted empty.
    pixelsWanted = [&wanted](std::int32_t width, std::int32_t height) {
      return wanted(PixelsToHimetric(width), PixelsToHimetric(height));
    };
  }
  // Signatures: "BM" for BMP, FF D8 for JPEG, "GIF8" for GIF, and 00 00 01 00 or 00 00 02 00 for
  // icon files. A failed decode returns null through FromBitmap or FromIcon.
  if (StartsWith(bytes, {'B', 'M'})) return Picture::FromBitmap(gdi::DecodeBmp(bytes, pixelsWanted));
  if (StartsWith(bytes, {0xFF, 0xD8})) return Picture::FromBitmap(gdi::DecodeJpeg(bytes, 0, 0, pixelsWanted));
  if (StartsWith(bytes, {'G', 'I', 'F', '8'})) return Picture::FromBitmap(gdi::DecodeGifToPalette(bytes, pixelsWanted));
  if (StartsWith(bytes, {0, 0, 1, 0}) || StartsWith(bytes, {0, 0, 2, 0})) {
    return Picture::FromIcon(gdi::DecodeIconFile(bytes));
  }
  // Other bytes are tried as a metafile; its size is checked only after loading, and a null
  // metafile gives a null picture.
  std::unique_ptr<gdi::Metafile> metafile = gdi::Metafile::Load(bytes);
  if (metafile != nullptr && wanted && !wanted(metafile->HimetricWidth(), metafile->HimetricHeight())) return nullptr;
  return Picture::FromMetafile(std::move(metafile));
}

std::unique_ptr<Picture> OleLoadPicture(mem::Stream* stream, std::int32_t size, bool /*runMode*/,
                                        const PictureSizeCheck& wanted) {
  // A negative size is refused, and size 0 takes all remaining bytes.
  if (stream == nullptr || size < 0) return nullptr;
  std::span<const std::uint8_t> bytes = stream->Remaining();
  if (size > 0) bytes = bytes.first(std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(size)));
  auto picture = LoadPictureFromBytes(bytes, wanted);
  // Only on success does the stream advance, and then by the bytes offered to the loader, not by
  // the bytes the decoder used.
  if (picture != nullptr) stream->Seek(static_cast<std::int64_t>(bytes.size()), mem::SeekOrigin::Current);
  return picture;
}

}  // namespace wl::ole

#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <variant>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/icon.h"
#include "platform/memory/memory_stream.h"
#include "platform/picture/metafile.h"

namespace wl::ole {

// Picture types; the codes are the image library's image types 0 to 4.
enum class PictureType : std::int32_t { None = 0, Bitmap = 1, Metafile = 2, Icon = 3, EnhMetafile = 4 };

// No picture the loader makes has more pixels than this (4 bytes each).
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 26;

// HIMETRIC units (0.01 mm) of a length in pixels at 96 dots per inch, rounded
// to the nearest unit.
std::int32_t PixelsToHimetric(std::int32_t pixels);

// The platform's picture object: a bitmap, an icon or cursor, a Windows or
// enhanced metafile, or nothing. It owns its handle or borrows it, as it was
// created.
class Picture {
 public:
  // An empty picture (type None).
  static std::unique_ptr<Picture> Empty();
  // Owning: the handle is destroyed with the picture.
  static std::unique_ptr<Picture> FromBitmap(std::unique_ptr<gdi::Bitmap> bitmap);
  static std::unique_ptr<Picture> FromIcon(std::unique_ptr<gdi::Icon> icon);
  static std::unique_ptr<Picture> FromMetafile(std::unique_ptr<gdi::Metafile> metafile);
  // Borrowing: the caller keeps the handle alive for the picture's life.
  static std::unique_ptr<Picture> FromBitmap(gdi::Bitmap& bitmap);
  static std::unique_ptr<Picture> FromIcon(gdi::Icon& icon);

  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture();

  PictureType Type() const { return type_; }
  // Type Bitmap: the bitmap; type Icon: the icon; otherwise nullptr.
  gdi::GdiObject* Handle() const { return handle_; }
  // The metafile of the two metafile types, otherwise nullptr.
  const gdi::Metafile* MetafileHandle() const { return metafile_.get(); }
  // The size in HIMETRIC units; 0 for an empty picture.
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }

  // Draws the part xSrc, ySrc, cxSrc, cySrc of the picture (in its HIMETRIC
  // units, y running upwards from the bottom edge, so ySrc = Height with
  // cySrc = -Height is the whole picture upright) stretched onto x, y, cx, cy
  // of dc. Bitmaps are copied word for word, so a 32-bit bitmap keeps its
  // fourth byte and every other depth leaves it 0; icons paint through their
  // AND mask; metafiles play. Pixels the picture does not paint keep their
  // bytes. bounds is for metafiles the platform records into; it is unused.
  bool Render(gdi::DeviceContext* dc, std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
              std::int32_t xSrc, std::int32_t ySrc, std::int32_t cxSrc, std::int32_t cySrc,
              const gdi::Rect* bounds) const;

 private:
  Picture() = default;
  bool RenderBitmap(gdi::DeviceContext* dc, std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
                    std::int32_t xSrc, std::int32_t ySrc, std::int32_t cxSrc, std::int32_t cySrc) const;
  bool RenderIcon(gdi::DeviceContext* dc, std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy) const;
  void SetPixelSize(std::int32_t width, std::int32_t height);

  PictureType type_ = PictureType::None;
  gdi::GdiObject* handle_ = nullptr;
  std::unique_ptr<gdi::GdiObject> owned_;
  std::unique_ptr<gdi::Metafile> metafile_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t pixelWidth_ = 0;
  std::int32_t pixelHeight_ = 0;
};

// Creating a picture from a handle. Type None gives an empty picture (the
// handle is not used); type Bitmap needs a bitmap and type Icon an icon or
// cursor, else nullptr. The owning form takes the handle over (fOwn true):
// handle is moved from on success and left alone on failure. It also takes
// a metafile handle described as a bitmap, as a picture of its metafile type.
std::unique_ptr<Picture> OleCreatePictureIndirect(PictureType type, std::unique_ptr<gdi::GdiObject>& handle);
// fOwn false: the picture borrows handle, which must outlive it.
std::unique_ptr<Picture> OleCreatePictureIndirect(PictureType type, gdi::GdiObject* handle);

// Asked with the size in HIMETRIC units that a bitmap or metafile picture
// will report, as soon as its header tells it and before its pixels are
// decoded: false gives no picture. An empty check takes every size.
using PictureSizeCheck = std::function<bool(std::int32_t himetricWidth, std::int32_t himetricHeight)>;

// Loads a picture from the stream's bytes at its position: size bytes, or
// with size 0 everything to the end. BMP (every variant), JPEG, GIF (as a
// palette bitmap of its colour indexes), ICO and CUR (type Icon), WMF and
// EMF. nullptr when the bytes are none of these, are damaged, or are of a
// size that wanted refuses. runMode is accepted for the callers' sake and
// has no effect.
std::unique_ptr<Picture> OleLoadPicture(mem::Stream* stream, std::int32_t size, bool runMode,
                                        const PictureSizeCheck& wanted = {});

// The same decoders over a byte range, without a stream.
std::unique_ptr<Picture> LoadPictureFromBytes(std::span<const std::uint8_t> bytes,
                                              const PictureSizeCheck& wanted = {});

}  // namespace wl::ole

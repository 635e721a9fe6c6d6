#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "imaging/image_types.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device_context.h"
#include "platform/picture/picture.h"
#include "platform/resource/resource.h"

namespace wl::ui {
class MessageBoxes;
}

namespace wl::imaging {

// One image as a 32-bit bottom-up DIB section with premultiplied alpha
// (blue, green, red, alpha; rows of Width x 4 bytes, bottom row first),
// drawn onto any device context stretched, with its alpha and an opacity.
// The readers fill it through BitsPointer and the package setters.
class cBitmap32 {
 public:
  cBitmap32();
  cBitmap32(const cBitmap32&) = delete;
  cBitmap32& operator=(const cBitmap32&) = delete;
  ~cBitmap32();

  // Load front ends (c_bitmap32_load.cpp). Files and byte ranges go through
  // the readers in a fixed order: PNG, GIF, ICO/CUR, then BMP with the
  // picture loader's formats. iconCx, iconCy: the wanted icon size for the
  // choice among an icon file's entries. SaveFormat keeps the original bytes.
  bool LoadPicture_File(const std::string& FileName, std::int32_t iconCx = 0, std::int32_t iconCy = 0,
                        bool SaveFormat = false);
  bool LoadPicture_Stream(std::span<const std::uint8_t> inStream, std::int32_t iconCx = 0, std::int32_t iconCy = 0,
                          std::int32_t streamStart = 0, std::int32_t streamLength = 0, bool SaveFormat = false);
  // ResSection a text: the custom resource of that type, read as bytes; a
  // number: the picture kind (0 bitmap, 1 icon, 2 cursor). AppGlobal nullptr:
  // the program's own module.
  using ResourceSection = std::variant<std::int32_t, std::string>;
  bool LoadPicture_Resource(const res::ResourceId& ResIndex, const ResourceSection& ResSection,
                            const res::Module* AppGlobal = nullptr, std::int32_t iconCx = 0, std::int32_t iconCy = 0,
                            std::int32_t streamStart = 0, std::int32_t streamLength = 0);
  bool LoadPicture_StdPicture(const ole::Picture* Picture);
  // A bitmap, metafile, icon or cursor goes into a picture that takes it
  // over: Handle is empty afterwards. Any other handle stays with the
  // caller, and the result is false.
  bool LoadPicture_ByHandle(std::unique_ptr<gdi::GdiObject>& Handle);
  void CopyImageTo(cBitmap32* cDIBclass, bool CopyOriginalFormat = false) const;
  bool GetOrginalFormat(std::vector<std::uint8_t>& outStream) const;

  // The size at which the image fits destWidth x destHeight; nothing is
  // written on an empty object.
  void ScaleImage(std::int32_t destWidth, std::int32_t destHeight, std::int32_t& NewWidth, std::int32_t& NewHeight,
                  std::int32_t ScaleMode = ScaleModeShrinkOnly) const;

  bool Alpha() const { return AlphaFlag_; }
  std::int32_t ImageType() const { return TypeCode_; }
  std::int32_t Width() const { return DibWidth_; }
  std::int32_t Height() const { return DibHeight_; }
  // The section's pixel memory; nullptr without an image. Valid until the
  // section is destroyed.
  std::uint8_t* BitsPointer() const { return DibBits_; }
  std::int32_t ScanWidth() const { return DibWidth_ * 4; }
  // The section; nullptr without an image.
  gdi::Bitmap* Handle() const { return DibHandle_.get(); }
  // The pixel memory as a span of Height rows of ScanWidth bytes.
  std::span<std::uint8_t> Pixels() const;

  // true: selects the image into MemoryDC (made when missing) and returns
  // it; false: selects it out again. Callers pair the two.
  gdi::DeviceContext* LoadDIBinDC(bool bLoad);
  void ManageOwnDC(bool bManage);
  bool ManageOwnDC() const { return OwnDCFlag_; }
  bool isWin95Alpha() const { return AlphaFlag_ && RenderMode_ == RenderModeNoAlphaBlend; }
  std::int32_t RenderMode() const { return RenderMode_; }

  bool InitializeDIB(std::int32_t Width, std::int32_t Height);
  // Package-internal: InitializeDIB without clearing the pixels, for a reader
  // that writes every byte of them.
  bool InitializeDIBForOverwrite(std::int32_t Width, std::int32_t Height);
  void DestroyDIB();

  // Draws the whole image into X, Y, dX x dY of destinationDC. dX below 1
  // becomes the image width (written back), dY below 1 the image height.
  // Opacity in percent: its absolute value modulo 100, 0 drawing nothing and
  // multiples of 100 drawing fully.
  bool Render(gdi::DeviceContext* destinationDC, std::int32_t X, std::int32_t Y, std::int32_t& dX, std::int32_t dY,
              std::int32_t Opacity = 100);
  bool Render(gdi::DeviceContext* destinationDC, std::int32_t X, std::int32_t Y, std::int32_t&& dX,
              std::int32_t dY, std::int32_t Opacity = 100);
  bool Render(gdi::DeviceContext* destinationDC, std::int32_t X = 0, std::int32_t Y = 0);

  // Writes the image as an uncompressed 32-bit BMP, pixels as held. An
  // existing file is replaced only once the new one is complete; with
  // PromptOverwrite the user is asked first through messageBoxes (without
  // message boxes the question counts as answered No). False for an empty
  // name, no image, the answer No or a failed write.
  bool SaveToFile(const std::string& FileName, bool PromptOverwrite = true,
                  ui::MessageBoxes* messageBoxes = nullptr) const;
  // The whole BMP file into outStream; false without an image (outStream
  // unchanged) or when the image is too large (outStream emptied).
  bool SaveToStream(std::vector<std::uint8_t>& outStream) const;

  // Package-internal: for the readers and writers of the image library.
  void SetOriginalFormat(std::span<const std::uint8_t> bytes);
  void SetAlpha(bool value) { AlphaFlag_ = value; }
  void SetImageType(std::int32_t value) { TypeCode_ = value; }
  const std::vector<std::uint8_t>& OriginalFormat() const { return OriginalBytes_; }

  // SourceConstantAlpha of an opacity (after the modulo rule), 0 for none.
  static std::uint8_t ConstantAlphaFor(std::int32_t Opacity);

 private:
  // A picture that owns handle (a bitmap for type 1, an icon for type 3).
  static std::unique_ptr<ole::Picture> WrapHandleAsPicture(std::unique_ptr<gdi::GdiObject>& handle,
                                                           ole::PictureType type);
  static std::unique_ptr<gdi::DeviceContext> CreateScreenCompatibleDC();
  bool CreateSection(std::int32_t Width, std::int32_t Height, bool cleared);
  bool LoadFromSource(const std::string& FileName, std::span<const std::uint8_t> inStream, std::int32_t iconCx,
                      std::int32_t iconCy, std::int32_t streamStart, std::int32_t streamLength, bool SaveFormat);
  bool DrawFrom(gdi::DeviceContext* destinationDC, std::int32_t X, std::int32_t Y, std::int32_t dX, std::int32_t dY,
                std::uint8_t constantAlpha);

  std::unique_ptr<gdi::Bitmap> DibHandle_;
  std::uint8_t* DibBits_ = nullptr;
  std::int32_t DibHeight_ = 0;
  std::int32_t DibWidth_ = 0;
  std::unique_ptr<gdi::DeviceContext> MemoryDC_;
  gdi::GdiObject* PreviousBitmap_ = nullptr;
  std::int32_t RenderMode_ = RenderModeFull;
  std::int32_t TypeCode_ = ImageTypeNone;
  bool OwnDCFlag_ = false;
  bool AlphaFlag_ = false;
  std::vector<std::uint8_t> OriginalBytes_;
};

}  // namespace wl::imaging

// The load front ends of cBitmap32 and its format dispatcher.
#include <optional>

#include "imaging/c_bitmap32.h"
#include "imaging/c_bmp_parser.h"
#include "imaging/c_gif_parser.h"
#include "imaging/c_ico_parser.h"
#include "imaging/c_png_parser.h"
#include "imaging/mdl_gdi.h"
#include "platform/file/file.h"
#include "platform/gdi/gdi.h"

namespace wl::imaging {

namespace {

// Files and ranges shorter than this reach no reader.
constexpr std::int64_t kShortestImage = 57;

// The whole file, nullopt when it cannot be read or does not fit a range.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& FileName) {
  auto bytes = file::ReadAllBytes(FileName);
  if (bytes && bytes->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
  return bytes;
}

}  // namespace

bool cBitmap32::LoadPicture_File(const std::string& FileName, std::int32_t iconCx, std::int32_t iconCy,
                                 bool SaveFormat) {
  if (FileName.empty() || !file::FileExists(FileName)) return false;
  if (file::FileLen(FileName) < kShortestImage) return false;
  return LoadFromSource(FileName, {}, iconCx, iconCy, 0, 0, SaveFormat);
}

bool cBitmap32::LoadPicture_Stream(std::span<const std::uint8_t> inStream, std::int32_t iconCx, std::int32_t iconCy,
                                   std::int32_t streamStart, std::int32_t streamLength, bool SaveFormat) {
  if (mdlGDI::IsArrayUnset(inStream)) return false;
  if (streamStart < 0) streamStart = 0;
  const auto size = static_cast<std::int64_t>(inStream.size());
  if (streamLength == 0) streamLength = static_cast<std::int32_t>(std::min<std::int64_t>(size - streamStart, INT32_MAX));
  if (streamLength < kShortestImage) return false;
  // A range that does not lie inside the array reaches no reader.
  if (streamStart > size || streamLength > size - streamStart) return false;
  return LoadFromSource({}, inStream, iconCx, iconCy, streamStart, streamLength, SaveFormat);
}

bool cBitmap32::LoadFromSource(const std::string& FileName, std::span<const std::uint8_t> inStream,
                               std::int32_t iconCx, std::int32_t iconCy, std::int32_t streamStart,
                               std::int32_t streamLength, bool SaveFormat) {
  DestroyDIB();
  const bool fromFile = !FileName.empty();
  file::BinaryFile source;
  if (fromFile && !source.OpenForRead(FileName)) return false;
  if (iconCx < 0) iconCx = 0;
  if (iconCy < 0) iconCy = 0;

  std::vector<std::uint8_t> fileBytes;
  bool bytesRead = !fromFile;
  cPNGparser png;
  const bool isPng = fromFile ? png.LoadFile(FileName, *this) : png.LoadStream(inStream, *this, streamStart, streamLength);
  if (!isPng) {
    if (fromFile) {
      // A file that cannot be read whole leaves the range empty and the readers decline it.
      if (auto bytes = ReadWholeFile(FileName)) fileBytes = std::move(*bytes);
      inStream = fileBytes;
      streamStart = 0;
      streamLength = static_cast<std::int32_t>(fileBytes.size());
      bytesRead = true;
    }
    source.Close();
    if (!cGIFparser().LoadStream(inStream, *this, streamStart, streamLength) &&
        !cICOparser().LoadStream(inStream, iconCx, iconCy, *this, streamStart, streamLength)) {
      cBMPparser().LoadStream(inStream, *this, streamStart, streamLength);
    }
  }
  source.Close();
  if (DibHandle_ == nullptr) return false;
  if (SaveFormat) {
    if (!bytesRead) {
      if (auto bytes = ReadWholeFile(FileName)) SetOriginalFormat(*bytes);
    } else {
      SetOriginalFormat(inStream);
    }
  }
  return true;
}

bool cBitmap32::LoadPicture_Resource(const res::ResourceId& ResIndex, const ResourceSection& ResSection,
                                     const res::Module* AppGlobal, std::int32_t iconCx, std::int32_t iconCy,
                                     std::int32_t streamStart, std::int32_t streamLength) {
  DestroyDIB();
  const res::Module& module = AppGlobal != nullptr ? *AppGlobal : res::Module::Program();
  if (const auto* type = std::get_if<std::string>(&ResSection)) {
    const auto bytes = res::ReadCustomResource(module, *type, ResIndex);
    if (bytes) LoadPicture_Stream(*bytes, iconCx, iconCy, streamStart, streamLength, false);
  } else {
    const auto kind = static_cast<res::PictureKind>(static_cast<std::int16_t>(std::get<std::int32_t>(ResSection)));
    const auto picture = res::LoadResourcePicture(module, kind, ResIndex);
    if (picture != nullptr) LoadPicture_StdPicture(picture.get());
  }
  return DibHandle_ != nullptr;
}

bool cBitmap32::LoadPicture_StdPicture(const ole::Picture* Picture) {
  if (Picture == nullptr) return false;
  // Emptied first, so that a refused picture does not report an earlier image.
  DestroyDIB();
  switch (Picture->Type()) {
    case ole::PictureType::Bitmap:
    case ole::PictureType::Metafile:
    case ole::PictureType::EnhMetafile:
      cBMPparser().ConvertstdPicTo32bpp(Picture, *this, 0);
      break;
    default:
      cICOparser().ConvertstdPicTo32bpp(Picture, *this);
      break;
  }
  return DibHandle_ != nullptr;
}

bool cBitmap32::LoadPicture_ByHandle(std::unique_ptr<gdi::GdiObject>& Handle) {
  if (Handle == nullptr) return false;
  std::unique_ptr<ole::Picture> picture;
  const gdi::ObjectType type = gdi::GetObjectType(Handle.get());
  if (type == gdi::ObjectType::Bitmap || type == gdi::ObjectType::Metafile || type == gdi::ObjectType::EnhMetafile) {
    picture = WrapHandleAsPicture(Handle, ole::PictureType::Bitmap);
  } else if (gdi::IconInfo info; gdi::GetIconInfo(Handle.get(), info)) {
    // The copies of the icon's bitmaps that GetIconInfo handed out go with info.
    picture = WrapHandleAsPicture(Handle, ole::PictureType::Icon);
  }
  // A handle that no picture took stays the caller's; a wrapped one goes
  // with the picture at the end of this call.
  if (picture == nullptr) return false;
  return LoadPicture_StdPicture(picture.get());
}

void cBitmap32::CopyImageTo(cBitmap32* cDIBclass, bool CopyOriginalFormat) const {
  // Copying into itself would destroy the pixels it copies.
  if (DibHandle_ == nullptr || cDIBclass == nullptr || cDIBclass == this) return;
  cDIBclass->DestroyDIB();
  cDIBclass->InitializeDIB(DibWidth_, DibHeight_);
  if (cDIBclass->BitsPointer() == nullptr) return;
  const std::span<std::uint8_t> from = Pixels();
  std::copy(from.begin(), from.end(), cDIBclass->BitsPointer());
  cDIBclass->SetAlpha(AlphaFlag_);
  cDIBclass->SetImageType(TypeCode_);
  if (CopyOriginalFormat && !OriginalBytes_.empty()) cDIBclass->SetOriginalFormat(OriginalBytes_);
}

bool cBitmap32::GetOrginalFormat(std::vector<std::uint8_t>& outStream) const {
  if (OriginalBytes_.empty()) return false;
  outStream = OriginalBytes_;
  return true;
}

}  // namespace wl::imaging

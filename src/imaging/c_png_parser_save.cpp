// cPNGparser::SaveTo: the image handed to the PNG encoder of GDI+, written to
// a file or a byte array.
#include <cstring>
#include <memory>
#include <string>

#include "imaging/c_bitmap32.h"
#include "imaging/c_png_parser.h"
#include "imaging/utf16_text.h"
#include "platform/dynlib/dynlib.h"
#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/memory/global_memory.h"
#include "platform/memory/memory_stream.h"

namespace wl::imaging {

namespace {

// Holds the GDI+ entry points, looked up by name in the loaded library. Any pointer stays null
// when its export is absent, so none may be called until Complete returns true.
struct EncoderCalls {
  decltype(&GdiplusStartup) startup = nullptr;
  decltype(&GdiplusShutdown) shutdown = nullptr;
  decltype(&GdipCreateBitmapFromScan0) fromScan0 = nullptr;
  decltype(&GdipCreateBitmapFromGdiDib) fromGdiDib = nullptr;
  decltype(&GdipImageRotateFlip) rotateFlip = nullptr;
  decltype(&GdipSaveImageToFile) saveToFile = nullptr;
  decltype(&GdipSaveImageToStream) saveToStream = nullptr;
  decltype(&GdipDisposeImage) dispose = nullptr;

  explicit EncoderCalls(const dynlib::Library* lib)
      : startup(dynlib::GetProc<decltype(GdiplusStartup)>(lib, "GdiplusStartup")),
        shutdown(dynlib::GetProc<decltype(GdiplusShutdown)>(lib, "GdiplusShutdown")),
        fromScan0(dynlib::GetProc<decltype(GdipCreateBitmapFromScan0)>(lib, "GdipCreateBitmapFromScan0")),
        fromGdiDib(dynlib::GetProc<decltype(GdipCreateBitmapFromGdiDib)>(lib, "GdipCreateBitmapFromGdiDib")),
        rotateFlip(dynlib::GetProc<decltype(GdipImageRotateFlip)>(lib, "GdipImageRotateFlip")),
        saveToFile(dynlib::GetProc<decltype(GdipSaveImageToFile)>(lib, "GdipSaveImageToFile")),
        saveToStream(dynlib::GetProc<decltype(GdipSaveImageToStream)>(lib, "GdipSaveImageToStream")),
        dispose(dynlib::GetProc<decltype(GdipDisposeImage)>(lib, "GdipDisposeImage")) {}

  // True only when all eight exports were found.
  bool Complete() const {
    return startup && shutdown && fromScan0 && fromGdiDib && rotateFlip && saveToFile && saveToStream && dispose;
  }
};

// Premultiplied images go in as they are held and are turned upside down,
// since their memory holds the bottom row first; the others go in through a
// bottom-up DIB header.
gdiplus::GpBitmap* BitmapOf(const EncoderCalls& gdip, const cBitmap32& image) {
  gdiplus::GpBitmap* bitmap = nullptr;
  // Alpha images use the premultiplied 32bpp format directly over the image's own bits and scan
  // width, so the image's memory must stay alive while the bitmap is used.
  if (image.Alpha()) {
    gdip.fromScan0(image.Width(), image.Height(), image.ScanWidth(), gdiplus::PixelFormat32bppPARGB,
                   image.BitsPointer(), &bitmap);
    // Rotate180FlipX equals a vertical flip, which brings the bottom-first rows into top-down
    // order.
    if (bitmap != nullptr) gdip.rotateFlip(bitmap, gdiplus::Rotate180FlipX);
  } else {
    // A positive biHeight marks the rows as stored bottom row first.
    gdiplus::BitmapInfoHeader header;
    header.biWidth = image.Width();
    header.biHeight = image.Height();
    gdip.fromGdiDib(&header, image.BitsPointer(), &bitmap);
  }
  return bitmap;
}

}  // namespace

// An existing file is not deleted beforehand: the encoder writes the new file
// beside it and renames it over the old one once complete, replacing it
// silently whatever its permissions, so a failed save leaves the old file.
bool cPNGparser::SaveTo(const std::string& FileName, std::vector<std::uint8_t>& outStream, const cBitmap32& cHost) {
  // Without a handle there is no image to encode, and nothing is written.
  if (cHost.Handle() == nullptr) return false;
  // The export is tested before loading, so a gdiplus.dll without it makes the call return false.
  if (!DllHasExport("gdiplus.dll", "GdiplusStartup")) return false;
  // module is held to the end of the function, so the resolved pointers stay valid through
  // shutdown.
  auto module = dynlib::LoadLibraryA("gdiplus.dll");
  const EncoderCalls gdip(module.get());
  if (!gdip.Complete()) return false;

  // A token still 0 after startup is taken as failure; every later call needs a started session.
  std::uintptr_t token = 0;
  const gdiplus::GdiplusStartupInput input{};
  gdip.startup(&token, &input, nullptr);
  if (token == 0) return false;

  bool result = false;
  // A null bitmap skips encoding but still reaches shutdown, with result left false.
  if (gdiplus::GpBitmap* bitmap = BitmapOf(gdip, cHost)) {
    gdiplus::GpClsid clsid;
    // Picks the encoder whose MIME type equals image/png, with letter case ignored.
    GetEncoderClsid(module.get(), u"image/png", clsid);
    // A non-empty file name writes a file; an empty one encodes into outStream instead.
    if (!FileName.empty()) {
      result = gdip.saveToFile(bitmap, Utf16FromUtf8(FileName).c_str(), &clsid, nullptr) == gdiplus::Ok;
    } else {
      // outStream is emptied before the stream is made from it, so its earlier contents are not
      // passed in.
      outStream.clear();
      auto stream = StreamFromBytes(outStream, 0);
      if (stream && gdip.saveToStream(bitmap, stream.get(), &clsid, nullptr) == gdiplus::Ok) {
        // On success, the bytes of the stream's memory are copied back into outStream.
        StreamToBytes(stream.get(), outStream);
        result = true;
      }
    }
    // The bitmap is released before shutdown, since GDI+ objects must not outlive their session.
    gdip.dispose(bitmap);
  }
  gdip.shutdown(token);
  return result;
}

// Returns the index of the first encoder whose MIME type matches and writes its class id to clsid.
// It returns -1 when the list cannot be read or nothing matches, and clsid is then left untouched.
std::int32_t cPNGparser::GetEncoderClsid(const dynlib::Library* gdiplus, std::u16string_view mimeType,
                                         gdiplus::GpClsid& clsid) {
  auto* encodersSize = dynlib::GetProc<decltype(GdipGetImageEncodersSize)>(gdiplus, "GdipGetImageEncodersSize");
  auto* encoders = dynlib::GetProc<decltype(GdipGetImageEncoders)>(gdiplus, "GdipGetImageEncoders");
  if (encodersSize == nullptr || encoders == nullptr) return -1;
  std::uint32_t count = 0;
  std::uint32_t size = 0;
  encodersSize(&count, &size);
  // size must hold at least count records; the texts the records point to lie in the same buffer
  // after them.
  if (size == 0 || std::uint64_t{count} * sizeof(gdiplus::ImageCodecInfo) > size) return -1;
  // Records first, their texts after them: aligned for the records.
  std::vector<gdiplus::ImageCodecInfo> buffer((size + sizeof(gdiplus::ImageCodecInfo) - 1) /
                                              sizeof(gdiplus::ImageCodecInfo));
  // The records' text pointers point into buffer, so buffer must outlive the search loop.
  if (encoders(count, size, buffer.data()) != gdiplus::Ok) return -1;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::u16string mime = WideStringFromPointer(buffer[i].MimeType);
    if (TextEqualsIgnoringCase(mime, mimeType)) {
      clsid = buffer[i].Clsid;
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

// A null pointer gives an empty text instead of constructing a string from null.
std::u16string cPNGparser::WideStringFromPointer(const char16_t* text) {
  if (text == nullptr) return {};
  return std::u16string(text);
}

// Copies every byte of the global block behind the stream. It returns false, leaving bytes
// unchanged, when there is no block, the block is empty, or it cannot be locked.
bool cPNGparser::StreamToBytes(const mem::Stream* stream, std::vector<std::uint8_t>& bytes) {
  mem::GlobalMemory* block = mem::GetHGlobalFromStream(stream);
  if (block == nullptr) return false;
  const std::size_t n = mem::GlobalSize(block);
  if (n == 0) return false;
  const std::uint8_t* p = mem::GlobalLock(block);
  if (p == nullptr) return false;
  bytes.assign(p, p + n);
  // The lock is held only for the copy.
  mem::GlobalUnlock(block);
  return true;
}

}  // namespace wl::imaging

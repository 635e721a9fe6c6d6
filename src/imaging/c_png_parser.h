#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/inflate_decoder.h"
#include "platform/dynlib/dynlib.h"
#include "platform/memory/page_buffer.h"

namespace wl::mem {
class Stream;
}
namespace wl::gdiplus {
struct GpClsid;
}

namespace wl::imaging {

class cBitmap32;

// Reads a PNG image into a cBitmap32: through GDI+ when its module is there,
// else by its own chunk walk (CRCs checked with zlib's crc32 when zlib can be
// loaded), inflation (zlib when it has uncompress, else Inflate) and pixel
// pipeline. Headers of more pixels than the picture readers' bound give no
// image. One object serves one load.
class cPNGparser {
 public:
  // True when the range starts with the PNG signature (or GDI+ read it),
  // whether or not an image came out: dibClass.Handle() tells that.
  bool LoadStream(std::span<const std::uint8_t> Stream, cBitmap32& dibClass, std::int32_t streamOffset = 0,
                  std::int32_t streamLength = 0);
  bool LoadFile(const std::string& FileName, cBitmap32& dibClass);
  // Writes cHost's image as PNG through GDI+: to the file FileName, or with
  // an empty name into outStream (replaced by the PNG bytes). False without
  // an image, without GDI+ or when GDI+ cannot write it.
  bool SaveTo(const std::string& FileName, std::vector<std::uint8_t>& outStream, const cBitmap32& cHost);

  // Inflates the zlib stream in input into output, writing only below
  // expectedSize (and output's size). True when every block decoded.
  bool Inflate(std::span<std::uint8_t> output, std::span<const std::uint8_t> input, std::int32_t expectedSize,
               const bool& variant64);

  // Probes an optional library for an export, loading and freeing it.
  static bool DllHasExport(const std::string& library, const std::string& function);
  // A memory stream over a copy of bytes from index first; an empty stream
  // for no bytes; nullptr when first lies outside bytes.
  static std::unique_ptr<mem::Stream> StreamFromBytes(std::span<const std::uint8_t> bytes, std::int32_t first);

 private:
  // The PNG writer's GDI+ calls.
  static std::int32_t GetEncoderClsid(const dynlib::Library* gdiplus, std::u16string_view mimeType,
                                      gdiplus::GpClsid& clsid);
  static std::u16string WideStringFromPointer(const char16_t* text);
  static bool StreamToBytes(const mem::Stream* stream, std::vector<std::uint8_t>& bytes);

  // The two inflaters; written tells how many bytes of output they wrote.
  bool InflateWithZlib(std::span<const std::uint8_t> input, std::span<std::uint8_t> output, std::size_t& written);
  bool InflateInto(std::span<std::uint8_t> output, std::span<const std::uint8_t> input, std::size_t& written);
  bool WalkPngChunks(const std::string& fileName, std::int64_t dataLength);
  bool IsPngSignature() const;
  bool LoadPngWithGdiPlus(const std::string& fileName);
  int ParseIHDR(std::uint32_t chunkLength, std::size_t typeIndex, std::int32_t& expectedSize, std::uint32_t storedCrc);
  int ParsePLTE(std::uint32_t chunkLength, std::size_t typeIndex, std::uint32_t storedCrc);
  int ParseTRNS(std::uint32_t chunkLength, std::size_t typeIndex, std::uint32_t storedCrc);
  std::int32_t PngInflatedSize();
  bool DecodePngData(std::vector<std::uint8_t>& compressed, std::size_t count, std::int32_t expectedSize);
  bool ChunkCrcMatches(std::size_t typeIndex, std::uint32_t chunkLength, std::uint32_t storedCrc);
  // zlib, loaded at its first use in this load and kept until the object goes.
  const dynlib::Library* Zlib();

  // Pixel pipeline.
  struct PixelLayout {
    std::uint8_t bitsPerPixel;
    std::uint8_t filterDistance;
  };
  void InitPassTables();
  // Columns and rows of Adam7 pass 1 to 7, or of the whole image (8).
  struct PassSize {
    std::int64_t columns;
    std::int64_t rows;
  };
  PassSize PngPassSize(int pass) const;
  PixelLayout PngPixelLayout() const;
  static std::int64_t PngRowBytes(std::int64_t pixels, std::uint32_t bitsPerPixel);
  static std::uint8_t PaethPredictor(std::uint8_t left, std::uint8_t above, std::uint8_t upperLeft);
  static void UnfilterSub(std::span<std::uint8_t> rows, std::size_t k, std::size_t L, std::size_t d);
  static void UnfilterUp(std::span<std::uint8_t> rows, std::size_t k, std::size_t L, std::size_t d);
  static void UnfilterAverage(std::span<std::uint8_t> rows, std::size_t k, std::size_t L, std::size_t d);
  static void UnfilterPaeth(std::span<std::uint8_t> rows, std::size_t k, std::size_t L, std::size_t d);
  static void Unfilter(std::uint8_t type, std::span<std::uint8_t> rows, std::size_t k, std::size_t L, std::size_t d);
  // The image data may end early: the rest reads as zeros. WholeRowsLength
  // is where the row that holds the data's last byte ends.
  std::size_t WholeRowsLength(std::size_t length);
  bool DecodeNonInterlaced(std::span<std::uint8_t> inflated, std::span<std::uint8_t> pixels);
  bool DecodeInterlaced(std::span<std::uint8_t> inflated, std::span<std::uint8_t> pixels);
  // Unfilters (in place) and converts rowCount rows of one pass, the rows
  // past the end of inflated as zero rows. False for a filter type above 4
  // when failOnUnknownFilter. With handBackRows_, the memory pages of rows
  // done go back to the system on the way (mem::ReleasePages): inflated is
  // consumed.
  bool DecodePass(std::span<std::uint8_t> inflated, int pass, std::size_t rowCount, std::size_t L,
                  bool failOnUnknownFilter, std::span<std::uint8_t> pixels);
  // firstRow: the index within the pass of the buffer's first row.
  bool ConvertPngRows(std::span<const std::uint8_t> rows, int pass, std::size_t rowCount, std::size_t L,
                      std::span<std::uint8_t> pixels, std::size_t firstRow = 0);
  bool PngPaletteColor(int shift, std::uint8_t byte, std::uint8_t& index, std::uint32_t& colour) const;
  void BuildDefaultPalette();
  void BuildSampleLookup();
  bool PixelFormatSupported() const;

  cBitmap32* HostImage = nullptr;
  std::span<const std::uint8_t> SourceBytes;
  std::vector<std::uint8_t> fileChunk_;  // a file's current chunk, SourceBytes views it
  std::int32_t PngWidth = 0;
  std::int32_t PngHeight = 0;
  std::uint8_t BitDepth = 0;
  std::uint8_t ColorType = 0;
  std::uint8_t InterlaceMethod = 0;
  std::vector<std::uint8_t> Palette;
  std::vector<std::uint8_t> TransData;
  std::int32_t TransKey = -1;
  std::array<std::int32_t, 9> PowersOfTwo{};
  std::array<std::uint8_t, 9> RowStart{};
  std::array<std::uint8_t, 9> ColStart{};
  std::array<std::uint8_t, 9> RowStep{};
  std::array<std::uint8_t, 9> ColStep{};
  bool crcChecking_ = false;
  // The inflated data lie in pages of their own, large enough for handing
  // back those of converted rows to matter.
  bool handBackRows_ = false;
  // The finished pixel of every packed sample value, built once per image.
  static constexpr std::uint64_t kSampleMissing = std::uint64_t{1} << 32;
  static constexpr std::uint64_t kSampleSkip = std::uint64_t{1} << 33;
  std::array<std::uint64_t, 256> sampleLookup_{};
  // The same words without marks, and whether no sample value has a mark.
  std::array<std::uint32_t, 256> sampleWords_{};
  bool plainSamples_ = false;
  bool lookupBuilt_ = false;
  dynlib::LibraryHandle zlib_;
  bool zlibLoaded_ = false;

  FixedHuffmanCache fixedTables_;
};

}  // namespace wl::imaging

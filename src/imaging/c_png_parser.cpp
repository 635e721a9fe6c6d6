// cPNGparser: front ends, the GDI+ route, the chunk walk and the decode driver.
#include "imaging/c_png_parser.h"

#include <zlib.h>  // the stream type only: zlib itself is loaded at run time

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

#include "imaging/c_bitmap32.h"
#include "imaging/image_types.h"
#include "imaging/mdl_gdi.h"
#include "imaging/utf16_text.h"
#include "platform/dynlib/dynlib.h"
#include "platform/file/file.h"
#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/memory/global_memory.h"
#include "platform/memory/memory_stream.h"
#include "platform/picture/picture.h"

namespace wl::imaging {
namespace {

using Crc32Fn = unsigned long(unsigned long crc, const unsigned char* buf, unsigned int len);
using InflateInitFn = int(z_stream* stream, const char* version, int streamSize);
using InflateFn = int(z_stream* stream, int flush);
using InflateEndFn = int(z_stream* stream);

// The eight bytes every PNG stream must begin with; IsPngSignature compares the first eight source
// bytes against them.
constexpr std::array<std::uint8_t, 8> kSignature{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
// A chunk length above this, meaning one with its top bit set, fails the walk even when the bytes
// would fit.
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFFU;
// An IHDR chunk's fields, read whatever the chunk's length says.
constexpr std::size_t kHeaderBytes = 13;

// Colour type codes from the IHDR chunk; ParseIHDR rejects any other value.
enum : std::uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

// Reads a big-endian value, so bytes 00 00 01 00 give 256; the caller must make sure four bytes
// are readable at p.
std::uint32_t ReadBig32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Compares exactly four bytes, case-sensitively, so the literal's terminating zero is never
// compared.
bool TypeIs(const std::uint8_t* type, const char (&name)[5]) { return std::memcmp(type, name, 4) == 0; }

// Succeeds only when the whole span was filled from offset at; a short read counts as failure.
bool ReadFully(const file::BinaryFile& file, std::uint64_t at, std::span<std::uint8_t> out) {
  return file.ReadAt(static_cast<std::int64_t>(at), out) == static_cast<std::int64_t>(out.size());
}

}  // namespace

// The range check adds offset and length in 64 bits so the sum cannot wrap: offset 10 with length
// 20 in a 25-byte stream fails. SourceBytes and HostImage are members that the parse and decode
// methods read, so they are set only for the walk and cleared before returning.
bool cPNGparser::LoadStream(std::span<const std::uint8_t> Stream, cBitmap32& dibClass, std::int32_t streamOffset,
                            std::int32_t streamLength) {
  if (streamOffset < 0 || streamLength < 0 ||
      static_cast<std::uint64_t>(streamOffset) + static_cast<std::uint64_t>(streamLength) > Stream.size()) {
    return false;
  }
  SourceBytes = Stream.subspan(static_cast<std::size_t>(streamOffset), static_cast<std::size_t>(streamLength));
  HostImage = &dibClass;
  // An empty name selects the in-memory route, and streamLength becomes the size estimate for
  // reserving IDAT storage.
  const bool result = WalkPngChunks(std::string(), streamLength);
  SourceBytes = {};
  HostImage = nullptr;
  return result;
}

bool cPNGparser::LoadFile(const std::string& FileName, cBitmap32& dibClass) {
  // An empty name fails before any member is touched; fileChunk_ is cleared afterwards because the
  // file route reads chunks into it.
  if (FileName.empty()) return false;
  HostImage = &dibClass;
  const bool result = WalkPngChunks(FileName, 0);
  SourceBytes = {};
  fileChunk_.clear();
  HostImage = nullptr;
  return result;
}

bool cPNGparser::IsPngSignature() const {
  return SourceBytes.size() >= kSignature.size() && std::equal(kSignature.begin(), kSignature.end(), SourceBytes.begin());
}

// The library is loaded on first use only; zlibLoaded_ is set even when loading fails, so a failed
// load is not retried and the result stays null.
const dynlib::Library* cPNGparser::Zlib() {
  if (!zlibLoaded_) {
    zlib_ = dynlib::LoadLibraryA("zlib.dll");
    zlibLoaded_ = true;
  }
  return zlib_.get();
}

// The CRC covers the type and the data, starting at typeIndex: for L = 13 that is 17 bytes. A
// missing crc32 export counts as a match.
bool cPNGparser::ChunkCrcMatches(std::size_t typeIndex, std::uint32_t chunkLength, std::uint32_t storedCrc) {
  auto* crc32 = dynlib::GetProc<Crc32Fn>(Zlib(), "crc32");
  if (crc32 == nullptr) return true;
  const auto bytes = SourceBytes.subspan(typeIndex, std::size_t{chunkLength} + 4);
  return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<unsigned int>(bytes.size()))) == storedCrc;
}

bool cPNGparser::WalkPngChunks(const std::string& fileName, std::int64_t dataLength) {
  // -1 means no transparency key; ParseTRNS may set it, and DecodePngData tests it.
  TransKey = -1;
  bool result = false;
  std::optional<file::BinaryFile> file;
  std::uint64_t size = 0;
  std::int64_t n = dataLength;
  if (fileName.empty()) {
    // The in-memory route checks the signature before trying GDI+, and result turns true once it
    // passes.
    if (!IsPngSignature()) return false;
    result = true;
    if (LoadPngWithGdiPlus(fileName)) return true;
    size = SourceBytes.size();
  } else {
    file.emplace();
    if (!file->OpenForRead(fileName)) return false;
    // A negative file length is clamped to 0; n = size + 1 then serves as the reserve estimate for
    // the file route.
    size = static_cast<std::uint64_t>(std::max<std::int64_t>(file->Length(), 0));
    n = static_cast<std::int64_t>(size) + 1;
    // The signature is read and tested only for files of at least 56 bytes. A shorter file leaves
    // result false, but GDI+ and the walk below still run.
    if (size >= 56) {
      fileChunk_.resize(std::min<std::uint64_t>(size, 58));
      if (!ReadFully(*file, 0, fileChunk_)) return false;
      SourceBytes = fileChunk_;
      if (!IsPngSignature()) return false;
      result = true;
    }
    if (LoadPngWithGdiPlus(fileName)) return true;
  }

  // With no crc32 export, every storedCrc below becomes 0 and no chunk is checked. A stored CRC of
  // exactly 0 also skips the check.
  crcChecking_ = DllHasExport("zlib.dll", "crc32");
  std::vector<std::uint8_t> gathered;
  // Half the estimate up front: streamLength on the memory route, file size + 1 on the file route.
  gathered.reserve(static_cast<std::size_t>(n / 2 + 1));
  bool failed = false;
  std::int32_t expectedSize = 0;
  std::array<std::uint8_t, 8> header{};
  // Starts after the 8-byte signature. Each chunk takes 4 length bytes, 4 type bytes, L data bytes
  // and 4 CRC bytes, i.e. 12 + L.
  for (std::uint64_t pos = 8;; ) {
    // Written as a subtraction so it cannot overflow. Running out of bytes before IEND marks the
    // walk failed, so nothing is decoded.
    if (size < pos || size - pos < 12) {
      failed = true;
      break;
    }
    const std::uint8_t* head = nullptr;
    // The file route reads the length and type into header; the memory route reads them in place.
    if (file) {
      if (!ReadFully(*file, pos, header)) {
        failed = true;
        break;
      }
      head = header.data();
    } else {
      head = SourceBytes.data() + pos;
    }
    const std::uint32_t L = ReadBig32(head);
    // Data plus 12 bytes must fit in what remains: at pos 33 with size 100, L may be at most 55.
    if (L > kMaxChunkLength || size - pos - 12 < L) {
      failed = true;
      break;
    }
    std::size_t typeIndex = 0;
    std::uint32_t crcField = 0;
    if (file) {
      // Type, data and CRC; a short IHDR's fields run on past them, as far
      // as the file goes, just as a byte range is read in place.
      const std::uint64_t chunkBytes = std::uint64_t{L} + 8;
      // size - pos - 4 is what follows the length field. A short IHDR still gets up to 17 bytes
      // (type plus 13 header bytes), so ParseIHDR sees the same bytes either route would give it.
      const std::uint64_t headerBytes = std::min<std::uint64_t>(4 + kHeaderBytes, size - pos - 4);
      fileChunk_.resize(static_cast<std::size_t>(std::max(chunkBytes, headerBytes)));
      if (!ReadFully(*file, pos + 4, fileChunk_)) {
        failed = true;
        break;
      }
      // chunkBytes = L + 8 keeps the CRC after type and data inside fileChunk_. SourceBytes then
      // views fileChunk_ with the type at index 0.
      crcField = ReadBig32(fileChunk_.data() + 4 + L);
      SourceBytes = fileChunk_;
    } else {
      // On the memory route the type's index is its position in the whole stream, just past the
      // length field.
      typeIndex = static_cast<std::size_t>(pos + 4);
      crcField = ReadBig32(SourceBytes.data() + typeIndex + 4 + L);
    }
    const std::uint32_t storedCrc = crcChecking_ ? crcField : 0;
    const std::uint8_t* type = SourceBytes.data() + typeIndex;
    // pos advances before dispatch so that continue and the next pass land on the following chunk.
    pos += 12 + std::uint64_t{L};
    // Zero-length chunks carry nothing to parse, even an IHDR; only IEND stops the walk, and the
    // others are skipped.
    if (L == 0) {
      if (TypeIs(type, "IEND")) break;
      continue;
    }
    // 0 continues the walk; any other status ends it as failed. ParseIHDR uses -1 for a CRC
    // mismatch and 1 for an invalid header. Unknown chunk types keep 0 and are skipped.
    int status = 0;
    if (TypeIs(type, "IHDR")) {
      status = ParseIHDR(L, typeIndex, expectedSize, storedCrc);
    } else if (TypeIs(type, "PLTE")) {
      status = ParsePLTE(L, typeIndex, storedCrc);
    } else if (TypeIs(type, "tRNS")) {
      status = ParseTRNS(L, typeIndex, storedCrc);
    } else if (TypeIs(type, "IDAT")) {
      // Each IDAT's data is appended in file order into one compressed stream; a CRC mismatch
      // fails the walk.
      if (storedCrc != 0 && !ChunkCrcMatches(typeIndex, L, storedCrc)) {
        status = -1;
      } else {
        const std::size_t grown = gathered.size() + L;
        // Grows past the need by a quarter of the estimate, which limits reallocations across many
        // IDAT chunks.
        if (grown >= gathered.capacity()) gathered.reserve(grown + static_cast<std::size_t>(n / 4) + 1);
        gathered.insert(gathered.end(), type + 4, type + 4 + L);
      }
    } else if (TypeIs(type, "IEND")) {
      break;
    }
    if (status != 0) {
      failed = true;
      break;
    }
  }
  // The file is closed and SourceBytes cleared before decoding. Decoding uses only the gathered
  // bytes and the fields set by IHDR, PLTE and tRNS.
  file.reset();
  SourceBytes = {};
  // Decodes only after a complete walk with some IDAT data. The decode's own result is dropped:
  // the return value reflects only the signature test.
  if (!failed && !gathered.empty()) DecodePngData(gathered, gathered.size(), expectedSize);
  return result;
}

int cPNGparser::ParseIHDR(std::uint32_t chunkLength, std::size_t typeIndex, std::int32_t& expectedSize,
                          std::uint32_t storedCrc) {
  if (storedCrc != 0 && !ChunkCrcMatches(typeIndex, chunkLength, storedCrc)) return -1;
  // The 13 header bytes are read whatever the chunk's length says; bytes
  // beyond the data make the header invalid.
  if (SourceBytes.size() < typeIndex + 4 + kHeaderBytes) return 1;
  const std::uint8_t* d = SourceBytes.data() + typeIndex + 4;
  PngWidth = static_cast<std::int32_t>(ReadBig32(d));
  PngHeight = static_cast<std::int32_t>(ReadBig32(d + 4));
  if (PngWidth < 1 || PngHeight < 1) return 1;
  // The compression method and filter method bytes must both be 0.
  if (d[10] != 0 || d[11] != 0) return 1;
  BitDepth = d[8];
  if (BitDepth != 1 && BitDepth != 2 && BitDepth != 4 && BitDepth != 8 && BitDepth != 16) return 1;
  ColorType = d[9];
  if (ColorType != kGrey && ColorType != kRgb && ColorType != kPalette && ColorType != kGreyAlpha &&
      ColorType != kRgba) {
    return 1;
  }
  // 0 means no interlacing and 1 means Adam7; anything else is rejected.
  InterlaceMethod = d[12];
  if (InterlaceMethod > 1) return 1;
  // The 4-byte-per-pixel output must fit in int32: 30000 by 20000 needs 2.4e9 bytes and is
  // rejected.
  if (std::int64_t{PngWidth} * 4 * PngHeight > std::numeric_limits<std::int32_t>::max()) return 1;
  // The bound of every picture reader: beyond it a small file could claim
  // gigabytes.
  if (std::int64_t{PngWidth} * PngHeight > ole::kMaxPicturePixels) return 1;
  // PngInflatedSize returns 0 on overflow, which is read here as an invalid header.
  expectedSize = PngInflatedSize();
  return expectedSize == 0 ? 1 : 0;
}

int cPNGparser::ParsePLTE(std::uint32_t chunkLength, std::size_t typeIndex, std::uint32_t storedCrc) {
  // Grey images ignore PLTE entirely, without a CRC check. For the other types the data must be
  // whole RGB triples, and a later PLTE replaces an earlier one.
  if (ColorType == kGrey || ColorType == kGreyAlpha) return 0;
  if (storedCrc != 0 && !ChunkCrcMatches(typeIndex, chunkLength, storedCrc)) return -1;
  if (chunkLength % 3 != 0) return 1;
  const auto data = SourceBytes.subspan(typeIndex + 4, chunkLength);
  Palette.assign(data.begin(), data.end());
  return 0;
}

int cPNGparser::ParseTRNS(std::uint32_t chunkLength, std::size_t typeIndex, std::uint32_t storedCrc) {
  // Types with an alpha channel ignore tRNS. Unlike the other chunks, a CRC mismatch here drops
  // the chunk without failing the walk.
  if (ColorType == kGreyAlpha || ColorType == kRgba) return 0;
  if (storedCrc != 0 && !ChunkCrcMatches(typeIndex, chunkLength, storedCrc)) return 0;
  const auto data = SourceBytes.subspan(typeIndex + 4, chunkLength);
  TransData.assign(data.begin(), data.end());
  // BitDepth 0 means no IHDR has been parsed: the data is kept but no key is set.
  if (BitDepth == 0) return 0;
  if (ColorType == kGrey) {
    if (TransData.size() < 2) return 0;
    // Only the low byte of the 16-bit sample is used; below 16 bits it is masked to the depth, so
    // depth 4 with byte 0x1F gives 0x0F.
    TransKey = BitDepth == 16 ? TransData[1] : TransData[1] & ((1 << BitDepth) - 1);
  } else if (ColorType == kRgb) {
    if (TransData.size() < 6) return 0;
    // Packs the low byte of each 16-bit sample as 0xRRGGBB: bytes 00 FF 00 80 00 00 give 0xFF8000.
    TransKey = (std::int32_t{TransData[1]} << 16) | (std::int32_t{TransData[3]} << 8) | TransData[5];
  } else if (ColorType == kPalette) {
    // Missing palette alphas up to 256 entries are padded with 255 (opaque); key 0 only marks that
    // transparency is present.
    if (TransData.size() < 256) TransData.resize(256, 255);
    TransKey = 0;
  }
  return 0;
}

// Each row counts its bytes plus one filter-type byte. A non-interlaced image is counted as the
// single pass 8, an interlaced one as passes 1 through 7.
std::int32_t cPNGparser::PngInflatedSize() {
  InitPassTables();
  const PixelLayout layout = PngPixelLayout();
  std::int64_t total = 0;
  const int first = InterlaceMethod == 0 ? 8 : 1;
  const int last = InterlaceMethod == 0 ? 8 : 7;
  for (int p = first; p <= last; ++p) {
    const auto [columns, rows] = PngPassSize(p);
    total += PngRowBytes(columns, layout.bitsPerPixel) * rows + rows;
    // The check runs after each pass, so 0 is returned as soon as the int32 range is exceeded.
    if (total > std::numeric_limits<std::int32_t>::max()) return 0;
  }
  return static_cast<std::int32_t>(total);
}

bool cPNGparser::DecodePngData(std::vector<std::uint8_t>& compressed, std::size_t count, std::int32_t expectedSize) {
  if (expectedSize <= 0) return false;
  const std::span<const std::uint8_t> source(compressed.data(), count);
  // Allocated once at the expected size: a large buffer takes memory only
  // for the output that arrives.
  mem::PageBuffer inflated;
  // One buffer of exactly expectedSize; allocation failure ends the decode.
  if (!inflated.Allocate(static_cast<std::size_t>(expectedSize))) return false;
  bool ok = false;
  std::size_t written = 0;
  // The zlib route runs only if the DLL exports uncompress. Any failure of that route, including
  // missing inflate exports, falls back to the built-in decoder over the same output.
  if (DllHasExport("zlib.dll", "uncompress")) ok = InflateWithZlib(source, inflated.Bytes(), written);
  if (!ok) ok = InflateInto(inflated.Bytes(), source, written);
  // The compressed bytes are released before the image is allocated, to lower peak memory.
  std::vector<std::uint8_t>().swap(compressed);
  if (!ok) return false;
  lookupBuilt_ = false;
  // A stream that ends early leaves the rest as zeros: the row that holds
  // the last byte is completed with zeros, the rows after it are read as
  // zero rows without being stored.
  const std::size_t whole = WholeRowsLength(written);
  std::fill(inflated.data() + written, inflated.data() + whole, std::uint8_t{0});
  const std::span<std::uint8_t> rows = inflated.Bytes().first(whole);
  handBackRows_ = inflated.OwnPages();

  BuildDefaultPalette();
  // Without a transparency key every pixel of the image is written below.
  const bool everyPixelWritten = TransKey == -1;
  const bool created = everyPixelWritten ? HostImage->InitializeDIBForOverwrite(PngWidth, PngHeight)
                                         : HostImage->InitializeDIB(PngWidth, PngHeight);
  if (!created) return false;
  const std::span<std::uint8_t> pixels = HostImage->Pixels();
  const bool decoded = InterlaceMethod != 0 ? DecodeInterlaced(rows, pixels) : DecodeNonInterlaced(rows, pixels);
  // A failed row decode destroys the DIB, so the host is not left holding a partial image.
  if (!decoded) {
    HostImage->DestroyDIB();
    return false;
  }
  // Grey and palette images gain alpha only when tRNS supplied a key or data; colour types 2, 4
  // and 6 always mark alpha, RGB included.
  if (ColorType == kGrey || ColorType == kPalette) {
    if (TransKey != -1 || !TransData.empty()) HostImage->SetAlpha(true);
  } else {
    HostImage->SetAlpha(true);
  }
  HostImage->SetImageType(ImageTypePng);
  return true;
}

// zlib's streaming inflate, with uncompress's outcome: success only when the
// stream ends (its check value right) within the output.
bool cPNGparser::InflateWithZlib(std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                                 std::size_t& written) {
  const dynlib::Library* zlib = Zlib();
  auto* init = dynlib::GetProc<InflateInitFn>(zlib, "inflateInit_");
  auto* step = dynlib::GetProc<InflateFn>(zlib, "inflate");
  auto* end = dynlib::GetProc<InflateEndFn>(zlib, "inflateEnd");
  if (init == nullptr || step == nullptr || end == nullptr) return false;
  z_stream stream{};
  if (init(&stream, ZLIB_VERSION, static_cast<int>(sizeof stream)) != Z_OK) return false;
  // Calls inflateEnd on every return path once init has succeeded.
  const auto release = std::unique_ptr<z_stream, InflateEndFn*>(&stream, end);
  constexpr std::size_t kMaxStep = std::numeric_limits<uInt>::max();
  std::size_t inputLeft = input.size();
  std::size_t outputLeft = output.size();
  stream.next_in = const_cast<Bytef*>(input.data());
  stream.next_out = output.data();
  int status = Z_OK;
  // avail_in and avail_out are uInt, so spans larger than that are fed in pieces. The loop ends on
  // any status other than Z_OK, including Z_BUF_ERROR when input or output runs out.
  while (status == Z_OK) {
    if (stream.avail_out == 0 && outputLeft > 0) {
      stream.avail_out = static_cast<uInt>(std::min(outputLeft, kMaxStep));
      outputLeft -= stream.avail_out;
    }
    if (stream.avail_in == 0 && inputLeft > 0) {
      stream.avail_in = static_cast<uInt>(std::min(inputLeft, kMaxStep));
      inputLeft -= stream.avail_in;
    }
    status = step(&stream, Z_NO_FLUSH);
  }
  // total_out holds the count even on failure, but the caller then overwrites the output with the
  // fallback decoder.
  written = stream.total_out;
  return status == Z_STREAM_END;
}

bool cPNGparser::InflateInto(std::span<std::uint8_t> output, std::span<const std::uint8_t> input,
                             std::size_t& written) {
  InflateDecoder decoder(output, input, false, fixedTables_);
  const bool ok = decoder.Run() == InflateStatus::Ok;
  written = decoder.OutputPosition();
  return ok;
}

bool cPNGparser::Inflate(std::span<std::uint8_t> output, std::span<const std::uint8_t> input,
                         std::int32_t expectedSize, const bool& variant64) {
  // Output is limited to expectedSize; a negative expectedSize gives an empty output.
  const std::size_t size = std::min<std::size_t>(output.size(), static_cast<std::size_t>(std::max(expectedSize, 0)));
  InflateDecoder decoder(output.first(size), input, variant64, fixedTables_);
  return decoder.Run() == InflateStatus::Ok;
}

// Loads and frees the library on every call, independently of the handle cached by Zlib.
bool cPNGparser::DllHasExport(const std::string& library, const std::string& function) {
  auto handle = dynlib::LoadLibraryA(library);
  if (!handle) return false;
  const bool found = dynlib::GetProcAddress(handle.get(), function) != nullptr;
  dynlib::FreeLibrary(std::move(handle));
  return found;
}

std::unique_ptr<mem::Stream> cPNGparser::StreamFromBytes(std::span<const std::uint8_t> bytes, std::int32_t first) {
  // An unset array yields a stream over empty global memory. Otherwise first must index inside
  // bytes, and the tail from first is copied into a moveable global block.
  if (mdlGDI::IsArrayUnset(bytes)) return mem::CreateStreamOnHGlobal(std::unique_ptr<mem::GlobalMemory>());
  if (first < 0 || static_cast<std::size_t>(first) >= bytes.size()) return nullptr;
  const std::size_t n = bytes.size() - static_cast<std::size_t>(first);
  auto block = mem::GlobalAlloc(mem::kGmemMoveable, n);
  if (!block) return nullptr;
  std::uint8_t* p = mem::GlobalLock(block.get());
  if (p == nullptr) return nullptr;
  std::memcpy(p, bytes.data() + first, n);
  mem::GlobalUnlock(block.get());
  return mem::CreateStreamOnHGlobal(std::move(block));
}

// All ten exports must be present. The image is drawn into the host's DIB through a device
// context, and the alpha flag follows the source pixel format.
bool cPNGparser::LoadPngWithGdiPlus(const std::string& fileName) {
  if (!DllHasExport("gdiplus.dll", "GdiplusStartup")) return false;
  auto module = dynlib::LoadLibraryA("gdiplus.dll");
  const dynlib::Library* lib = module.get();
  auto* startup = dynlib::GetProc<decltype(GdiplusStartup)>(lib, "GdiplusStartup");
  auto* shutdown = dynlib::GetProc<decltype(GdiplusShutdown)>(lib, "GdiplusShutdown");
  auto* fromFile = dynlib::GetProc<decltype(GdipLoadImageFromFile)>(lib, "GdipLoadImageFromFile");
  auto* fromStream = dynlib::GetProc<decltype(GdipLoadImageFromStream)>(lib, "GdipLoadImageFromStream");
  auto* bounds = dynlib::GetProc<decltype(GdipGetImageBounds)>(lib, "GdipGetImageBounds");
  auto* createGraphics = dynlib::GetProc<decltype(GdipCreateFromHDC)>(lib, "GdipCreateFromHDC");
  auto* draw = dynlib::GetProc<decltype(GdipDrawImageRectRectI)>(lib, "GdipDrawImageRectRectI");
  auto* deleteGraphics = dynlib::GetProc<decltype(GdipDeleteGraphics)>(lib, "GdipDeleteGraphics");
  auto* pixelFormat = dynlib::GetProc<decltype(GdipGetImagePixelFormat)>(lib, "GdipGetImagePixelFormat");
  auto* dispose = dynlib::GetProc<decltype(GdipDisposeImage)>(lib, "GdipDisposeImage");
  if (!startup || !shutdown || !fromFile || !fromStream || !bounds || !createGraphics || !draw || !deleteGraphics ||
      !pixelFormat || !dispose) {
    return false;
  }

  std::uintptr_t token = 0;
  const gdiplus::GdiplusStartupInput input{};
  startup(&token, &input, nullptr);
  // A zero token is treated as a failed startup.
  if (token == 0) return false;

  gdiplus::GpImage* image = nullptr;
  if (!fileName.empty()) {
    fromFile(Utf16FromUtf8(fileName).c_str(), &image);
  } else if (auto stream = StreamFromBytes(SourceBytes, 0)) {
    fromStream(stream.get(), &image);
  }
  bool result = false;
  if (image != nullptr) {
    gdiplus::GpRectF rect;
    gdiplus::GpUnit unit = gdiplus::UnitPixel;
    // Bounds are requested in pixels; X and Y give the source rectangle's origin, and W by H
    // pixels from there are drawn at 0,0.
    if (bounds(image, &rect, &unit) == gdiplus::Ok) {
      // Rounded half to even, as every float-to-integer conversion.
      const auto W = static_cast<std::int32_t>(std::nearbyint(rect.Width));
      const auto H = static_cast<std::int32_t>(std::nearbyint(rect.Height));
      const auto X = static_cast<std::int32_t>(std::nearbyint(rect.X));
      const auto Y = static_cast<std::int32_t>(std::nearbyint(rect.Y));
      HostImage->InitializeDIB(W, H);
      gdi::DeviceContext* hdc = HostImage->LoadDIBinDC(true);
      gdiplus::GpGraphics* graphics = nullptr;
      if (createGraphics(hdc, &graphics) == gdiplus::Ok) {
        draw(graphics, image, 0, 0, W, H, X, Y, W, H, gdiplus::UnitPixel, nullptr, nullptr, nullptr);
        deleteGraphics(graphics);
        // Releases the DC taken by LoadDIBinDC(true) before the pixels are used.
        HostImage->LoadDIBinDC(false);
        gdiplus::PixelFormat format = 0;
        pixelFormat(image, &format);
        dispose(image);
        image = nullptr;
        // Only the 32-bit ARGB and premultiplied ARGB formats mark alpha; every other format is
        // treated as opaque.
        HostImage->SetAlpha(format == gdiplus::PixelFormat32bppARGB || format == gdiplus::PixelFormat32bppPARGB);
        HostImage->SetImageType(ImageTypePng);
        result = true;
      } else {
        HostImage->LoadDIBinDC(false);
      }
    }
    // Any failure after the image loaded disposes it and destroys the DIB, so the walk can go on
    // to the chunk decoder.
    if (!result) {
      dispose(image);
      HostImage->DestroyDIB();
    }
  }
  // Every path that got past a successful startup shuts GDI+ down here.
  shutdown(token);
  return result;
}

}  // namespace wl::imaging

#pragma once
// Builds DEFLATE bit streams and PNG files in memory for the PNG reader's tests.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wl::test {

// Writes bits least significant first, as DEFLATE reads them.
class BitWriter {
 public:
  void Bits(std::uint32_t value, int n) {
    for (int i = 0; i < n; ++i) Bit((value >> i) & 1U);
  }
  // A Huffman code: its bits go most significant first.
  void Code(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1U);
  }
  void AlignToByte() {
    while (used_ != 0) Bit(0);
  }
  void Byte(std::uint8_t b) {
    AlignToByte();
    bytes_.push_back(b);
  }
  // A block's first three bits: the final flag and the block type.
  void BlockHeader(bool final, std::uint32_t type) {
    Bits(final ? 1 : 0, 1);
    Bits(type, 2);
  }
  // A stored block header and its bytes (LEN and its complement NLEN).
  void StoredBlock(bool final, std::span<const std::uint8_t> data) {
    BlockHeader(final, 0);
    const auto len = static_cast<std::uint16_t>(data.size());
    for (std::uint16_t v : {len, static_cast<std::uint16_t>(~len)}) {
      Byte(static_cast<std::uint8_t>(v));
      Byte(static_cast<std::uint8_t>(v >> 8));
    }
    for (std::uint8_t b : data) Byte(b);
  }
  // The fixed code of a literal/length symbol and of a distance code.
  void FixedSymbol(std::uint32_t s) {
    if (s < 144) Code(0x30 + s, 8);
    else if (s < 256) Code(0x190 + (s - 144), 9);
    else if (s < 280) Code(s - 256, 7);
    else Code(0xC0 + (s - 280), 8);
  }
  void FixedDistance(std::uint32_t code) { Code(code, 5); }
  // A zlib stream: two header bytes, the bits written, four check bytes.
  std::vector<std::uint8_t> ZlibStream(bool withCheck = true) {
    AlignToByte();
    std::vector<std::uint8_t> out(2 + bytes_.size() + (withCheck ? 4 : 0), 0);
    out[0] = 0x78;
    out[1] = 0x9C;
    std::copy(bytes_.begin(), bytes_.end(), out.begin() + 2);
    return out;
  }

 private:
  void Bit(std::uint32_t b) {
    if (used_ == 0) bytes_.push_back(0);
    bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (b << used_));
    used_ = (used_ + 1) % 8;
  }
  std::vector<std::uint8_t> bytes_;
  int used_ = 0;
};

inline std::vector<std::uint8_t> ZlibCompress(std::span<const std::uint8_t> data, int level = 6) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<std::uint8_t> out(size);
  compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level);
  out.resize(size);
  return out;
}

inline void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// A PNG file chunk by chunk; CRCs are right unless a chunk asks otherwise.
class PngBuilder {
 public:
  PngBuilder() { bytes_ = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}; }
  PngBuilder& Chunk(const std::string& type, std::span<const std::uint8_t> data, bool badCrc = false,
                    bool zeroCrc = false) {
    PutBig32(bytes_, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = bytes_.size();
    bytes_.insert(bytes_.end(), type.begin(), type.end());
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, bytes_.data() + typeAt, static_cast<uInt>(data.size() + 4)));
    if (badCrc) crc ^= 1;
    if (zeroCrc) crc = 0;
    PutBig32(bytes_, crc);
    return *this;
  }
  PngBuilder& Ihdr(std::uint32_t w, std::uint32_t h, std::uint8_t depth, std::uint8_t colourType,
                   std::uint8_t interlace = 0, bool badCrc = false) {
    std::vector<std::uint8_t> d;
    PutBig32(d, w);
    PutBig32(d, h);
    d.insert(d.end(), {depth, colourType, 0, 0, interlace});
    return Chunk("IHDR", d, badCrc);
  }
  // Rows as stored: filter byte and data of each, compressed into one IDAT.
  PngBuilder& Idat(std::span<const std::uint8_t> rows, bool badCrc = false, bool zeroCrc = false) {
    return Chunk("IDAT", ZlibCompress(rows), badCrc, zeroCrc);
  }
  PngBuilder& Iend() { return Chunk("IEND", {}); }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace wl::test

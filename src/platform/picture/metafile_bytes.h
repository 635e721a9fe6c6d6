#pragma once
// Little-endian reads from a metafile record. Every read is checked against
// the bytes: a field outside them reads as 0, and Has tells whether a range
// lies inside.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace wl::gdi {

class MetafileBytes {
 public:
  MetafileBytes() = default;
  explicit MetafileBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Size() const { return bytes_.size(); }
  std::span<const std::uint8_t> Span() const { return bytes_; }
  bool Has(std::uint64_t offset, std::uint64_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  // The bytes [offset, offset + count), or empty when they are not all there.
  std::span<const std::uint8_t> Sub(std::uint64_t offset, std::uint64_t count) const {
    if (!Has(offset, count)) return {};
    return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
  }

  std::uint8_t U8(std::uint64_t offset) const { return Has(offset, 1) ? bytes_[offset] : 0; }
  std::uint16_t U16(std::uint64_t offset) const {
    if (!Has(offset, 2)) return 0;
    return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
  }
  std::int16_t S16(std::uint64_t offset) const { return static_cast<std::int16_t>(U16(offset)); }
  std::uint32_t U32(std::uint64_t offset) const {
    if (!Has(offset, 4)) return 0;
    return std::uint32_t{bytes_[offset]} | (std::uint32_t{bytes_[offset + 1]} << 8) |
           (std::uint32_t{bytes_[offset + 2]} << 16) | (std::uint32_t{bytes_[offset + 3]} << 24);
  }
  std::int32_t S32(std::uint64_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
  float F32(std::uint64_t offset) const {
    const std::uint32_t word = U32(offset);
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace wl::gdi

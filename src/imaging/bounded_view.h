#pragma once
#include <cstdint>
#include <limits>
#include <span>

namespace wl::imaging {

// Thrown by BoundedView for an access outside its bytes and by the readers for
// an arithmetic overflow; each reader catches it at its own front end.
struct SourceOutOfRange {};

// A read-only view of a reader's source bytes in which every access is tested
// against the bounds. Positions are 64-bit so that offsets taken from a file
// can be added without wrapping.
class BoundedView {
 public:
  BoundedView() = default;
  explicit BoundedView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::int64_t size() const { return static_cast<std::int64_t>(bytes_.size()); }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

  std::uint8_t U8(std::int64_t at) const {
    Require(at, 1);
    return bytes_[static_cast<std::size_t>(at)];
  }
  std::uint16_t U16(std::int64_t at) const {
    Require(at, 2);
    return static_cast<std::uint16_t>(bytes_[Index(at)] | (bytes_[Index(at) + 1] << 8));
  }
  std::int16_t I16(std::int64_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::int64_t at) const {
    Require(at, 4);
    const std::size_t i = Index(at);
    return std::uint32_t{bytes_[i]} | (std::uint32_t{bytes_[i + 1]} << 8) | (std::uint32_t{bytes_[i + 2]} << 16) |
           (std::uint32_t{bytes_[i + 3]} << 24);
  }
  std::int32_t I32(std::int64_t at) const { return static_cast<std::int32_t>(U32(at)); }
  // length bytes from at.
  std::span<const std::uint8_t> Sub(std::int64_t at, std::int64_t length) const {
    Require(at, length);
    return bytes_.subspan(Index(at), static_cast<std::size_t>(length));
  }
  // Everything from at to the end.
  std::span<const std::uint8_t> From(std::int64_t at) const {
    Require(at, 0);
    return bytes_.subspan(Index(at));
  }

 private:
  static std::size_t Index(std::int64_t at) { return static_cast<std::size_t>(at); }
  void Require(std::int64_t at, std::int64_t length) const {
    if (at < 0 || length < 0 || at > size() || length > size() - at) throw SourceOutOfRange{};
  }

  std::span<const std::uint8_t> bytes_;
};

// A 64-bit result that must fit a signed 32-bit integer.
inline std::int32_t Checked32(std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    throw SourceOutOfRange{};
  }
  return static_cast<std::int32_t>(value);
}

// The range of count bytes from first, when it lies inside bytes.
inline bool RangeInside(std::span<const std::uint8_t> bytes, std::int64_t first, std::int64_t count) {
  return first >= 0 && count >= 0 && first <= static_cast<std::int64_t>(bytes.size()) &&
         count <= static_cast<std::int64_t>(bytes.size()) - first;
}

}  // namespace wl::imaging

#pragma once
// Windows metafiles: the 16-bit record format, with or without the 22-byte
// placeable header.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/picture/metafile.h"

namespace wl::gdi {

class WindowsMetafile final : public Metafile {
 public:
  // nullptr when the bytes are no Windows metafile or their records do not
  // fit in them.
  static std::unique_ptr<WindowsMetafile> Parse(std::span<const std::uint8_t> bytes);

  Kind MetafileKind() const override { return Kind::Windows; }
  std::int32_t HimetricWidth() const override { return himetricWidth_; }
  std::int32_t HimetricHeight() const override { return himetricHeight_; }
  bool Play(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t width,
            std::int32_t height) const override;

  struct Record {
    std::uint16_t function = 0;
    std::span<const std::uint8_t> parameters;  // the record after its 6-byte head
  };

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<Record> records_;
  std::uint16_t objectCount_ = 0;
  // The logical rectangle the picture spans: the placeable bounds, else the
  // first window the records set.
  std::int32_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  std::int32_t himetricWidth_ = 0;
  std::int32_t himetricHeight_ = 0;
};

}  // namespace wl::gdi

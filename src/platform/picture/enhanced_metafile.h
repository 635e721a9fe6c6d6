#pragma once
// Enhanced metafiles: the 32-bit record format.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/picture/metafile.h"

namespace wl::gdi {

class EnhancedMetafile final : public Metafile {
 public:
  // nullptr when the bytes are no enhanced metafile, or a record is damaged:
  // it does not fit in the file, its counts or offsets run past its end, or
  // it names an object outside the handle table.
  static std::unique_ptr<EnhancedMetafile> Parse(std::span<const std::uint8_t> bytes);

  Kind MetafileKind() const override { return Kind::Enhanced; }
  std::int32_t HimetricWidth() const override { return himetricWidth_; }
  std::int32_t HimetricHeight() const override { return himetricHeight_; }
  bool Play(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t width,
            std::int32_t height) const override;

  struct Record {
    std::uint32_t type = 0;
    std::span<const std::uint8_t> bytes;  // the whole record
  };

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<Record> records_;
  std::uint16_t handleCount_ = 0;
  // The picture frame in 0.01 mm and the reference device's pixels per mm.
  std::int32_t frameLeft_ = 0, frameTop_ = 0, frameRight_ = 0, frameBottom_ = 0;
  double pixelsPerMmX_ = 1, pixelsPerMmY_ = 1;
  std::int32_t himetricWidth_ = 0;
  std::int32_t himetricHeight_ = 0;
};

}  // namespace wl::gdi

#pragma once
// The numbered slots of the objects that a metafile's records create, and
// the bytes those objects hold. A playback's objects may take at most a
// bound of bytes: a pattern brush's pixels count at their decoded size, so a
// few kilobytes of run-length records cannot keep gigabytes of brushes. An
// object's bytes stay counted after it leaves its slot, as its pattern may
// live on in the selected brush, in saved states or in the paint engine.
// (Other objects hold at most a few bytes beyond their slots.)
//
// Object is a std::variant whose std::monostate marks an empty slot.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <queue>
#include <variant>
#include <vector>

#include "platform/picture/metafile_canvas.h"

namespace wl::gdi {

// The bytes a playback's objects may hold while it plays into a picture of
// pictureArea pixels: what the picture and its scratch copy leave of
// kPlaybackBytes, between kFewestObjectBytes and kMostObjectBytes.
inline std::int64_t ObjectTableBound(std::int64_t pictureArea) {
  constexpr std::int64_t kPlaybackBytes = std::int64_t{512} << 20;
  constexpr std::int64_t kFewestObjectBytes = std::int64_t{16} << 20;
  constexpr std::int64_t kMostObjectBytes = std::int64_t{128} << 20;
  constexpr std::int64_t kPictureBytesPerPixel = 8;
  return std::clamp(kPlaybackBytes - kPictureBytesPerPixel * pictureArea, kFewestObjectBytes, kMostObjectBytes);
}

// The bytes a pattern of width x height pixels takes once decoded.
inline std::int64_t PatternBytes(std::int64_t width, std::int64_t height) { return width * height * 4; }

template <class Object>
class MetafileObjectTable {
 public:
  MetafileObjectTable(std::size_t size, std::int64_t byteBound) : objects_(size), byteBound_(byteBound) {}

  std::size_t Size() const { return objects_.size(); }
  // The object in slot index; an empty one outside the table.
  const Object& At(std::size_t index) const { return index < objects_.size() ? objects_[index] : empty_; }
  // Whether an object holding bytes more fits in the bound.
  bool Fits(std::int64_t bytes) const { return bytes <= byteBound_ - heldBytes_; }

  // Puts object in slot index, in place of what was there.
  void Store(std::size_t index, Object object) {
    if (index >= objects_.size()) return;
    const bool wasTaken = !std::holds_alternative<std::monostate>(objects_[index]);
    heldBytes_ += HeldBytes(object);
    objects_[index] = std::move(object);
    if (wasTaken && std::holds_alternative<std::monostate>(objects_[index])) freed_.push(index);
  }
  // Puts object in the lowest empty slot; nothing when every slot is taken.
  void Add(Object object) {
    while (!freed_.empty() && !std::holds_alternative<std::monostate>(objects_[freed_.top()])) freed_.pop();
    while (unused_ < objects_.size() && !std::holds_alternative<std::monostate>(objects_[unused_])) ++unused_;
    std::size_t slot = unused_;
    if (!freed_.empty() && freed_.top() < slot) {
      slot = freed_.top();
      freed_.pop();
    } else if (slot < objects_.size()) {
      ++unused_;
    } else {
      return;
    }
    heldBytes_ += HeldBytes(object);
    objects_[slot] = std::move(object);
  }
  void Erase(std::size_t index) { Store(index, std::monostate{}); }

 private:
  static std::int64_t HeldBytes(const Object& object) {
    const auto* brush = std::get_if<MetafileBrush>(&object);
    return brush != nullptr ? brush->pattern.sizeInBytes() : 0;
  }
  std::vector<Object> objects_;
  Object empty_;
  std::int64_t byteBound_;
  std::int64_t heldBytes_ = 0;
  // Slots emptied since they were taken, lowest first; a slot may still be
  // listed after it is taken again, and is then passed over.
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> freed_;
  // No slot from here on was ever taken by Add.
  std::size_t unused_ = 0;
};

// The pattern brush of bitmap for a creation record: without its pattern
// (black) when the decoded pixels would pass the table's bound, or their
// decoding what is left of the playback's budget.
template <class Object>
MetafileBrush TablePatternBrush(const MetafileObjectTable<Object>& table, MetafileCanvas& canvas,
                                const MetafileDib& bitmap) {
  if (!table.Fits(PatternBytes(bitmap.Width(), bitmap.Height()))) return PatternBrush({});
  if (!canvas.Afford(kDecodedPixelWork * bitmap.Pixels())) return PatternBrush({});
  return PatternBrush(bitmap.Decode());
}

}  // namespace wl::gdi

#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gdi/colour.h"
#include "platform/gdi/dib_types.h"

namespace wl::controls {

// A computed four-corner blend (or band) as a 32-bit bottom-up bitmap: rows of width
// words (blue, green, red, 0), the panel's bottom row first.
struct PanelBlock {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::size_t stride = 0;
  std::vector<std::uint8_t> bytes;
  // The rows' header, made with the block: a redraw hands both over as they are.
  gdi::BitmapInfo header{};
};

// What a kept block holds: a four-corner blend, or a band filled left to right.
enum class BlockKind : std::uint8_t { Panel, HorizontalBand };

struct PanelKey {
  BlockKind kind = BlockKind::Panel;
  std::int32_t width = 0;
  std::int32_t height = 0;
  gdi::Colour topLeft = 0;
  gdi::Colour topRight = 0;
  gdi::Colour bottomLeft = 0;
  gdi::Colour bottomRight = 0;
  friend bool operator==(const PanelKey&, const PanelKey&) = default;
};

// The blends and horizontal bands a button has drawn (a band's key holds its
// two colours as the top corners), so that a redraw in the same look does not
// compute them again. A handful of entries (the panels of every look of a
// theme); when full it starts over.
class PanelCache {
 public:
  static constexpr std::size_t kMaxEntries = 32;
  // Panels larger than this are computed on each call instead of kept.
  static constexpr std::int64_t kMaxPixels = 1 << 16;

  const PanelBlock* Find(const PanelKey& key);
  const PanelBlock& Insert(const PanelKey& key, PanelBlock block);

 private:
  struct Entry {
    PanelKey key;
    PanelBlock block;
  };
  std::vector<Entry> entries_;
  std::size_t next_ = 0;  // where the next search starts
};

}  // namespace wl::controls

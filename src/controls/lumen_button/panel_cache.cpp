#include "controls/lumen_button/panel_cache.h"

namespace wl::controls {

// A redraw looks its blocks up in the order the last one did, so the search
// starts after the last hit and usually ends at its first entry.
const PanelBlock* PanelCache::Find(const PanelKey& key) {
  const std::size_t count = entries_.size();
  std::size_t i = next_ < count ? next_ : 0;
  for (std::size_t n = 0; n < count; ++n, i = i + 1 < count ? i + 1 : 0) {
    if (entries_[i].key == key) {
      next_ = i + 1;
      return &entries_[i].block;
    }
  }
  return nullptr;
}

const PanelBlock& PanelCache::Insert(const PanelKey& key, PanelBlock block) {
  if (entries_.size() >= kMaxEntries) entries_.clear();
  entries_.push_back(Entry{key, std::move(block)});
  next_ = entries_.size();
  return entries_.back().block;
}

}  // namespace wl::controls

#include "controls/lumen_button/panel_cache.h"

#include <algorithm>

namespace wl::controls {

const PanelBlock* PanelCache::Find(const PanelKey& key) const {
  const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
  return found != entries_.end() ? &found->block : nullptr;
}

const PanelBlock& PanelCache::Insert(const PanelKey& key, PanelBlock block) {
  if (entries_.size() >= kMaxEntries) entries_.clear();
  entries_.push_back(Entry{key, std::move(block)});
  return entries_.back().block;
}

}  // namespace wl::controls

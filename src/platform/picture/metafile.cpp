/*
 * Loads a metafile by trying the enhanced-metafile parser first and falling back to the
 * Windows-metafile parser when it returns nothing.
 */
#include "platform/picture/metafile.h"

#include "platform/picture/enhanced_metafile.h"
#include "platform/picture/windows_metafile.h"

namespace wl::gdi {

std::unique_ptr<Metafile> Metafile::Load(std::span<const std::uint8_t> bytes) {
  if (auto enhanced = EnhancedMetafile::Parse(bytes)) return enhanced;
  return WindowsMetafile::Parse(bytes);
}

}  // namespace wl::gdi

// Placeholder until the metafile player lands.
#include "platform/picture/metafile.h"

namespace wl::gdi {
std::unique_ptr<Metafile> Metafile::Load(std::span<const std::uint8_t>) { return nullptr; }
}  // namespace wl::gdi

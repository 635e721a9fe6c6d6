#pragma once
#include "platform/gdi/colour.h"

namespace wl::gdi {

// The plain colour a COLORREF stands for on a 32-bit surface: RGB values as
// they are, palette-relative ones as their RGB part, palette indexes through
// the 20-entry default palette, anything else black.
Colour ResolveColourRef(Colour ref);
// True when ref is none of the COLORREF forms.
bool IsInvalidColourRef(Colour ref);

}  // namespace wl::gdi

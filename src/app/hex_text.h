#pragma once
#include <cstdint>
#include <string>

namespace wl::app {

// The value of the first two characters of a hexadecimal byte text, read the
// window's way: a one-character text is first made two characters long by
// putting "0" before it (the caller's text changes); a character whose code
// is above that of "9" counts as its code minus 55 (so A to F give 10 to 15,
// but lower-case letters are not folded: "0a" gives 42); a digit counts its
// value; anything else, and a missing character, counts 0. Characters after
// the second are not read. Texts are UTF-8; a character's code is its code
// point. A result outside the 16-bit range gives 0.
std::int16_t Hex2Dec(std::string& hexText);

}  // namespace wl::app

// Theme 6: a pale grey face of two bands meeting one pixel above the middle,
// narrow side strips and a dark slate border; cyan on hover and pale blue on
// focus with a light line above the bottom edge; six blue four-corner panels,
// blue strips and two lines when pressed.
#include "controls/lumen_button/themes/table_helpers.h"

namespace wl::controls::themes {
namespace {
using namespace table;

constexpr Step kDisabled[] = {
    BandV("0", "0", "SW", "SH", {0xEEEEEE, 0xEEEEEE}),  // flat ground
    Outline("0", "0", "SW-1", "SH-1", {0xB2B2B2}),      // border
    Outline("1", "1", "SW-2", "SH-2", {0xFAFAFA}),      // inner rim
};

// The strips are two columns wide on the left and three on the right, split
// at the same row as the face.
constexpr Step kBase[] = {
    BandV("0", "0", "SW", "SH/2-1", {0xFAFAFA, 0xE0E1E1}),          // upper band
    BandV("0", "SH/2-1", "SW", "SH", {0xB8BFC8, 0xE7EAEC}),         // lower band
    BandV("0", "0", "2", "SH/2-1", {0xF7F9FA, 0xECEEF0}),           // left strip, upper part
    BandV("0", "SH/2-1", "2", "SH", {0xDCE2E8, 0xEDF0F2}),          // left strip, lower part
    BandV("SW-3", "0", "SW", "SH/2-1", {0xF7F9FA, 0xECEEF0}),       // right strip, upper part
    BandV("SW-3", "SH/2-1", "SW", "SH", {0xDCE2E8, 0xEDF0F2}),      // right strip, lower part
    Outline("0", "0", "SW-1", "SH-1", {0x4B565D}),                  // border
};

// The lower band stops one column short of the base look's.
//                                                    hover                 focus
constexpr Step kHoverFocus[] = {
    BandV("0", "0", "SW", "SH/2-1",                   {0xFCFFFF, 0xCFF7FF}, {0xFEFFFF, 0xCFE7F5}),
    BandV("0", "SH/2-1", "SW-1", "SH",                {0x8AD7FF, 0xDCFFFF}, {0x90C5F1, 0xCEF4F6}),
    BandV("0", "0", "2", "SH/2-1",                    {0xFFFFFF, 0xEFFFFF}, {0xEFF7FC, 0xE2F0F8}),
    BandV("0", "SH/2-1", "2", "SH",                   {0xD8FBFF, 0xEBFFFF}, {0xCEE6F6, 0xDDF2F8}),
    BandV("SW-3", "0", "SW", "SH/2-1",                {0xFFFFFF, 0xEFFFFF}, {0xEFF7FC, 0xE2F0F8}),
    BandV("SW-3", "SH/2-1", "SW", "SH",               {0xD8FBFF, 0xEBFFFF}, {0xCEE6F6, 0xDDF2F8}),
    Line("0", "SH-3", "SW", "SH-3",                   {0xBFFFFF},           {0xB9FDF7}),
    Outline("0", "0", "SW-1", "SH-1",                 {0x1F57A8},           {0x1F57A8}),
};

// Two rows of three panels (a quarter, a half and a quarter wide, the right
// one mirroring the left), then the strips again in blue and two lines.
constexpr Step kPressed[] = {
    Panel("1", "1", "SW/4", "SH/2-1", {0xDEF5FF, 0xF3FFFF, 0x8ACCED, 0x9BE2FF}),
    Panel("SW/4", "1", "SW/2", "SH/2-1", {0xF3FFFF, 0xF3FFFF, 0x9BE2FF, 0x9BE2FF}),
    Panel("SW-SW/4-1", "1", "SW/4", "SH/2-1", {0xF3FFFF, 0xDEF5FF, 0x9BE2FF, 0x8ACCED}),
    Panel("1", "SH/2-1", "SW/4", "SH/2-2", {0x4FA1D2, 0x5DB5E2, 0xA0D6F5, 0xB1E9FF}),
    Panel("SW/4", "SH/2-1", "SW/2", "SH/2-2", {0x5DB5E2, 0x5DB5E2, 0xB1E9FF, 0xB1E9FF}),
    Panel("SW-SW/4-1", "SH/2-1", "SW/4", "SH/2-2", {0x5DB5E2, 0x4FA1D2, 0xB1E9FF, 0xA0D6F5}),
    BandV("0", "0", "2", "SH/2-1", {0xC7DFF2, 0x7FBEE2}),
    BandV("0", "SH/2-1", "2", "SH", {0x4394C8, 0x8AC1E3}),
    BandV("SW-3", "0", "SW", "SH/2-1", {0xC7DFF2, 0x7FBEE2}),
    BandV("SW-3", "SH/2-1", "SW", "SH", {0x4394C8, 0x8AC1E3}),
    Line("0", "1", "SW", "1", {0x91C0DF}),
    Line("0", "SH-3", "SW", "SH-3", {0x91C0DF}),
    Outline("0", "0", "SW-1", "SH-1", {0x1F57A8}),
};

constexpr LookTable kTables[] = {
    Table(kDisabled, Look::Disabled),
    Table(kBase, Look::Base),
    Table(kHoverFocus, Look::Hover, Look::Focus),
    Table(kPressed, Look::Pressed),
};

constexpr Theme kPearl{"Pearl", kTables};
}  // namespace

const Theme& PearlTheme() { return kPearl; }

}  // namespace wl::controls::themes

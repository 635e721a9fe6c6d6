// Theme 2: a dark face without any outline, grey-to-slate above a black-to-
// navy band, and a bottom third of four four-corner panels that glow along
// their lower edge and darken toward the outer bottom corners. The hover,
// focus and pressed looks repaint every step in their own colours.
#include "controls/lumen_button/themes/table_helpers.h"

namespace wl::controls::themes {
namespace {
using namespace table;

constexpr Step kDisabled[] = {
    BandV("0", "0", "SW", "SH/2", {0xB6C1C3, 0x556477}),   // upper half
    BandV("0", "SH/2", "SW", "SH", {0x000000, 0x323236}),  // lower half
};

// The third and fourth panels start one pixel left of the half and the
// three-quarter mark; all four are a quarter wide, so after rounding the
// middle panels may overlap and the last columns may stay unpainted.
//                                                    base                                    hover                                   focus                                   pressed
constexpr Step kLooks[] = {
    BandV("0", "0", "SW", "SH/2",                     {0xC4CCCC, 0x556477},                     {0xC4CCCC, 0x556477},                     {0xC4CCCC, 0x556477},                     {0xB6C1C3, 0x556477}),
    BandV("0", "SH/2", "SW", "SH-SH/3",               {0x000000, 0x0D1D33},                     {0x0A2734, 0x104054},                     {0x0A2734, 0x104054},                     {0x000000, 0x112746}),
    Panel("0", "SH-SH/3", "SW/4", "SH/3",             {0x0D1D33, 0x0D1D33, 0x091423, 0x194F6F}, {0x104054, 0x104054, 0x0A2734, 0x54ACBC}, {0x104054, 0x104054, 0x0A2734, 0x3480A0}, {0x112746, 0x112746, 0x091423, 0x2C8DC4}),
    Panel("SW/4", "SH-SH/3", "SW/4", "SH/3",          {0x0D1D33, 0x0D1D33, 0x194F6F, 0x194F6F}, {0x104054, 0x104054, 0x54ACBC, 0x54ACBC}, {0x104054, 0x104054, 0x3480A0, 0x3480A0}, {0x112746, 0x112746, 0x2C8DC4, 0x2C8DC4}),
    Panel("SW-SW/2-1", "SH-SH/3", "SW/4", "SH/3",     {0x0D1D33, 0x0D1D33, 0x194F6F, 0x194F6F}, {0x104054, 0x104054, 0x54ACBC, 0x54ACBC}, {0x104054, 0x104054, 0x3480A0, 0x3480A0}, {0x112746, 0x112746, 0x2C8DC4, 0x2C8DC4}),
    Panel("SW-SW/4-1", "SH-SH/3", "SW/4", "SH/3",     {0x0D1D33, 0x0D1D33, 0x194F6F, 0x091423}, {0x104054, 0x104054, 0x54ACBC, 0x0A2734}, {0x104054, 0x104054, 0x3480A0, 0x0A2734}, {0x112746, 0x112746, 0x2C8DC4, 0x091423}),
};

constexpr LookTable kTables[] = {
    Table(kDisabled, Look::Disabled),
    Table(kLooks, Look::Base, Look::Hover, Look::Focus, Look::Pressed),
};

constexpr Theme kOnyx{"Onyx", kTables};
}  // namespace

const Theme& OnyxTheme() { return kOnyx; }

}  // namespace wl::controls::themes

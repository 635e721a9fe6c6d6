// Theme 4: two grey bands split at a third of the height inside a grey border
// with a light inner rim; yellow four-corner panels under a gold border on
// hover, a cream-fading lower band and the gold border on focus, orange panels
// under a brown border with an orange rim when pressed.
#include "controls/lumen_button/themes/table_helpers.h"

namespace wl::controls::themes {
namespace {
using namespace table;

// SH/2-SH/6, written so, rounds to the same row as SH/3. The upper band ends
// at SW-2, the lower one at SW-1.
//                                                    disabled              focus
constexpr Step kDisabledFocus[] = {
    BandV("1", "1", "SW-2", "SH/2-SH/6",              {0xF0F0F0, 0xE6E6E6}, {0xCFD3DA, 0xC1C6CF}),  // upper band
    BandV("1", "SH/2-SH/6", "SW-1", "SH-2",           {0xE1E1E1, 0xF0F0F0}, {0xB4BBC5, 0xFFF1C7}),  // lower band
    Outline("0", "0", "SW-1", "SH-1",                 {0xC6C5C9},           {0xD8C995}),            // border
};

constexpr Step kBase[] = {
    BandV("1", "1", "SW-2", "SH/2-SH/6", {0xCFD3DA, 0xC1C6CF}),     // upper band
    BandV("1", "SH/2-SH/6", "SW-1", "SH-2", {0xB4BBC5, 0xE7F0F1}),  // lower band
    Outline("0", "0", "SW-1", "SH-1", {0xAEB0B4}),                  // border
    Outline("1", "1", "SW-2", "SH-2", {0xE8EAED}),                  // inner rim
};

// The right panels start where the left ones end and mirror them, but for
// the upper right panel's top-left corner.
constexpr Step kHover[] = {
    Panel("1", "1", "SW/2", "SH/3", {0xFFFDE4, 0xFEFDE8, 0xFFE791, 0xFFE9A9}),                // upper left
    Panel("SW/2", "1", "SW/2-1", "SH/3", {0xFFFDE4, 0xFFFDE4, 0xFFE9A9, 0xFFE791}),           // upper right
    Panel("1", "SH/3", "SW/2", "SH-SH/3", {0xFFD545, 0xFFD55E, 0xFFE694, 0xFFF1C7}),          // lower left
    Panel("SW/2", "SH/3", "SW/2-1", "SH-SH/3", {0xFFD55E, 0xFFD545, 0xFFF1C7, 0xFFE694}),     // lower right
    Outline("0", "0", "SW-1", "SH-1", {0xD8C995}),                                            // border
};

constexpr Step kPressed[] = {
    Panel("1", "1", "SW/2", "SH/2-SH/6", {0xF3AF69, 0xFEC06B, 0xF7A165, 0xFFB566}),                           // upper left
    Panel("SW/2", "1", "SW/2-1", "SH/2-SH/6", {0xFEC06B, 0xF3AF69, 0xFFB566, 0xF7A165}),                      // upper right
    Panel("1", "SH/2-SH/6", "SW/2", "SH-(SH/2-SH/6)", {0xFD973E, 0xFFA94E, 0xFEC472, 0xFFD189}),              // lower left
    Panel("SW/2", "SH/2-SH/6", "SW/2-1", "SH-(SH/2-SH/6)", {0xFFA94E, 0xFD973E, 0xFFD189, 0xFEC472}),         // lower right
    Outline("0", "0", "SW-1", "SH-1", {0xC59B60}),                                                            // border
    Outline("1", "1", "SW-2", "SH-2", {0xE8B772}),                                                            // inner rim
};

constexpr LookTable kTables[] = {
    Table(kDisabledFocus, Look::Disabled, Look::Focus),
    Table(kBase, Look::Base),
    Table(kHover, Look::Hover),
    Table(kPressed, Look::Pressed),
};

constexpr Theme kAmber{"Amber", kTables};
}  // namespace

const Theme& AmberTheme() { return kAmber; }

}  // namespace wl::controls::themes

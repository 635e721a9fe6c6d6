// Theme 1: blue-grey bands with light top lines, side strips and a dark blue
// border; orange tints on hover, blues on focus, swapped bands when pressed.
#include "controls/lumen_button/themes/table_helpers.h"

namespace wl::controls::themes {
namespace {
using namespace table;

constexpr Step kDisabled[] = {
    BandV("0", "0", "SW", "SH", {0xF0F0F0, 0xF0F0F0}),  // flat ground
    Outline("0", "0", "SW-1", "SH-1", {0xC6C5C9}),      // border
    Outline("1", "1", "SW-3", "SH-3", {0xFFFFFF}),      // inner rim
};

constexpr Step kBase[] = {
    BandV("0", "3", "SW", "SH/2", {0xFDFEFE, 0xE3EBF3}),       // upper band
    BandV("0", "SH/2", "SW", "SH-3", {0xD0DCEB, 0xA6B8CF}),    // lower band
    Line("1", "1", "SW", "1", {0xD5DEEC}),                     // first top line
    Line("1", "2", "SW", "2", {0xF9FDFF}),                     // second top line
    Line("1", "3", "SW", "3", {0xF3F8FF}),                     // third top line
    BandV("1", "1", "2", "SH-2", {0xDFE8F5, 0x98ADD1}),        // left outer strip
    BandV("SW-3", "1", "SW-2", "SH-2", {0xDFE8F5, 0x98ADD1}),  // right outer strip
    BandV("2", "2", "3", "SH-2", {0xF9FCFF, 0xCDD7E4}),        // left inner strip
    BandV("SW-4", "2", "SW-3", "SH-2", {0xF9FCFF, 0xCDD7E4}),  // right inner strip
    Line("1", "SH-3", "SW", "SH-3", {0x90A8CD}),               // bottom line
    Outline("0", "0", "SW-1", "SH-1", {0x2D5082}),             // border
};

//                                                          hover                 focus
constexpr Step kHoverFocus[] = {
    BandV("0", "3", "SW", "SH/2",                {0xFDFEFE, 0xE3EBF3}, {0xFDFEFE, 0xE3EBF3}),
    BandV("0", "SH/2", "SW", "SH-3",             {0xD0DCEB, 0xA6B8CF}, {0xD0DCEB, 0xA6B8CF}),
    BandV("1", "2", "2", "SH-2",                 {0xF5E8A1, 0xDA7926}, {0x71A1D9, 0x558ACA}),
    BandV("SW-3", "2", "SW-2", "SH-2",           {0xF5E8A1, 0xDA7926}, {0x71A1D9, 0x558ACA}),
    BandV("2", "1", "3", "SH-1",                 {0xF5E8A1, 0xE6AA45}, {0xA3B9E0, 0x80A1D2}),
    BandV("SW-4", "1", "SW-3", "SH-1",           {0xF5E8A1, 0xE6AA45}, {0xA3B9E0, 0x80A1D2}),
    Line("1", "1", "SW", "1",                    {0xF5E8A1}, {0x8BC0EA}),
    Line("3", "2", "SW-4", "2",                  {0xEFCF86}, {0xA3B9E0}),
    Line("2", "SH-4", "SW-3", "SH-4",            {0xF1B860}, {0x5E81BC}),
    Line("1", "SH-3", "SW", "SH-3",              {0xDA7926}, {0x3F6DB1}),
    Outline("0", "0", "SW-1", "SH-1",            {0x2D5082}, {0x2D56B0}),
};

constexpr Step kPressed[] = {
    BandV("0", "3", "SW", "SH/2-1", {0xA6B8CF, 0xD0DCEB}),     // upper band
    BandV("0", "SH/2-1", "SW", "SH-2", {0xE3EBF3, 0xFDFEFE}),  // lower band
    Line("1", "1", "SW", "1", {0xD5DEEC}),                     // first top line
    Line("1", "2", "SW", "2", {0x7792BA}),                     // second top line
    Line("1", "1", "1", "SH", {0x7792BA}),                     // left side line
    Line("SW-3", "1", "SW-3", "SH", {0x7792BA}),               // right side line
    Line("1", "SH-3", "SW", "SH-3", {0xD9E9FF}),               // bottom line
    Outline("0", "0", "SW-1", "SH-1", {0x2D5082}),             // border
};

constexpr LookTable kTables[] = {
    Table(kDisabled, Look::Disabled),
    Table(kBase, Look::Base),
    Table(kHoverFocus, Look::Hover, Look::Focus),
    Table(kPressed, Look::Pressed),
};

constexpr Theme kSteel{"Steel", kTables};
}  // namespace

const Theme& SteelTheme() { return kSteel; }

}  // namespace wl::controls::themes

// Theme 3: a white ground, two sky-blue bands inset by three pixels, a pale
// blue border with two white rims and white pixels on the band corners. Every
// look draws the same steps; only the band colours change.
#include "controls/lumen_button/themes/table_helpers.h"

namespace wl::controls::themes {
namespace {
using namespace table;

//                                                disabled              base                  hover                 focus                 pressed
constexpr Step kLooks[] = {
    Ground(                                       {0xFFFFFF},           {0xFFFFFF},           {0xFFFFFF},           {0xFFFFFF},           {0xFFFFFF}),
    BandV("3", "3", "SW-4", "SH/2-1",             {0xF6F9FB, 0xA8D0E5}, {0xF6F9FB, 0xA8D0E5}, {0xF5F9FC, 0x7AB7DE}, {0xF5F9FC, 0x94C5DE}, {0xEFF5FB, 0x61A2D6}),
    BandV("3", "SH/2-1", "SW-4", "SH-4",          {0xA3CBDF, 0xD5ECF7}, {0x92C1D9, 0xD5ECF7}, {0x4E99C8, 0xA2D9FC}, {0x7BB3D1, 0xA2D9FC}, {0x4E95CD, 0xA2CAEB}),
    Outline("0", "0", "SW-1", "SH-1",             {0xA1BDCF},           {0xA1BDCF},           {0xA1BDCF},           {0xA1BDCF},           {0xA1BDCF}),
    Outline("1", "1", "SW-2", "SH-2",             {0xFFFFFF},           {0xFFFFFF},           {0xFFFFFF},           {0xFFFFFF},           {0xFFFFFF}),
    OutlineSamePen("2", "2", "SW-3", "SH-3"),
    Pixel("3", "SH-5",                            {0xFFFFFF},           {0xFFFFFF},           {0xFFFFFF},           {0xFFFFFF},           {0xFFFFFF}),
    Pixel("3", "3",                               {0xFFFFFF},           {0xFFFFFF},           {0xFFFFFF},           {0xFFFFFF},           {0xFFFFFF}),
    Pixel("SW-5", "SH-5",                         {0xFFFFFF},           {0xFFFFFF},           {0xFFFFFF},           {0xFFFFFF},           {0xFFFFFF}),
    Pixel("SW-5", "3",                            {0xFFFFFF},           {0xFFFFFF},           {0xFFFFFF},           {0xFFFFFF},           {0xFFFFFF}),
};

constexpr LookTable kTables[] = {
    Table(kLooks, Look::Disabled, Look::Base, Look::Hover, Look::Focus, Look::Pressed),
};

constexpr Theme kSky{"Sky", kTables};
}  // namespace

const Theme& SkyTheme() { return kSky; }

}  // namespace wl::controls::themes

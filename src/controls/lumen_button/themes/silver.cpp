// Theme 5: four silver four-corner panels mirrored about the middle, side
// strips, one-row top and three-row bottom bands from grey to white and a dark
// grey border; the hover, focus and pressed looks recolour it all in blues.
#include "controls/lumen_button/themes/table_helpers.h"

namespace wl::controls::themes {
namespace {
using namespace table;

// Used only for the disabled look. It matches Pearl's disabled table except for the inner rim, one
// pixel inside the border, which is pure white here rather than off-white. The ground spans the
// whole surface from 0 to SW and SH, and the border runs along the last column and row at SW-1 and
// SH-1.
constexpr Step kDisabled[] = {
    BandV("0", "0", "SW", "SH", {0xEEEEEE, 0xEEEEEE}),  // flat ground
    Outline("0", "0", "SW-1", "SH-1", {0xB2B2B2}),      // border
    Outline("1", "1", "SW-2", "SH-2", {0xFFFFFF}),      // inner rim
};

//                                                    base                                    hover                                   focus                                   pressed
constexpr Step kLooks[] = {
    Panel("1", "1", "SW/2", "SH/2-1",                 {0xD5D5D6, 0xEFEFEF, 0xC1C2C3, 0xEAEAEA}, {0xB7E2F9, 0xDCF4F8, 0x99D8FA, 0xE4FDFE}, {0xA8C6DF, 0xE3F4F8, 0x98BDD9, 0xECFDFE}, {0x8EB3D1, 0xDAEFF8, 0x78A5C8, 0xE0F5FD}),
    Panel("1", "SH/2-1", "SW/2", "SH/2-1",            {0xB2B1B4, 0xE4E5E4, 0xC3C3C6, 0xECECEC}, {0x80CFFA, 0xDCFDFE, 0xA1DDFE, 0xE0FFFC}, {0x7EADCF, 0xEAFEFE, 0xA1C3DE, 0xEDFFFF}, {0x558EBA, 0xD9F4FD, 0x81AACD, 0xE1F6FE}),
    Panel("SW/2", "1", "SW/2", "SH/2-1",              {0xEFEFEF, 0xD5D5D6, 0xEAEAEA, 0xC1C2C3}, {0xDCF4F8, 0xB7E2F9, 0xE4FDFE, 0x99D8FA}, {0xE3F4F8, 0xA8C6DF, 0xECFDFE, 0x98BDD9}, {0xDAEFF8, 0x8EB3D1, 0xE0F5FD, 0x78A5C8}),
    Panel("SW/2", "SH/2-1", "SW/2", "SH/2-1",         {0xE4E5E4, 0xB2B1B4, 0xECECEC, 0xC3C3C6}, {0xDCFDFE, 0x80CFFA, 0xE0FFFC, 0xA1DDFE}, {0xEAFEFE, 0x7EADCF, 0xEDFFFF, 0xA1C3DE}, {0xD9F4FD, 0x558EBA, 0xE1F6FE, 0x81AACD}),
    BandV("0", "0", "2", "SH/2-1",                    {0xFBFBFB, 0xE2E2E2},                     {0xFEFEFE, 0xC4E7FA},                     {0xFEFEFE, 0xC3D9EA},                     {0xF5F8FB, 0xB3CDE2}),
    BandV("0", "SH/2-1", "2", "SH",                   {0xDBDCDC, 0xDDF2F8},                     {0xAAD9F6, 0xAAE4FC},                     {0xA9C9E3, 0xA8CEE3},                     {0x8AB5D4, 0x8FBCD5}),
    BandV("SW-3", "0", "SW", "SH/2-1",                {0xFBFBFB, 0xE2E2E2},                     {0xFEFEFE, 0xC4E7FA},                     {0xFEFEFE, 0xC3D9EA},                     {0xF5F8FB, 0xB3CDE2}),
    BandV("SW-3", "SH/2-1", "SW", "SH",               {0xDBDCDC, 0xDDF2F8},                     {0xAAD9F6, 0xAAE4FC},                     {0xA9C9E3, 0xA8CEE3},                     {0x8AB5D4, 0x8FBCD5}),
    BandH("0", "SH-3", "SW/2", "SH",                  {0xC8C8CA, 0xFFFFFF},                     {0xB5E8FD, 0xE7FFFB},                     {0xB4D5E6, 0xF9FCFD},                     {0x9EC5DB, 0xF9FCFD}),
    BandH("SW/2", "SH-3", "SW", "SH",                 {0xFFFFFF, 0xC8C8CA},                     {0xE7FFFB, 0xB5E8FD},                     {0xF9FCFD, 0xB4D5E6},                     {0xF9FCFD, 0x9EC5DB}),
    BandH("0", "1", "SW/2", "2",                      {0xC8C8CA, 0xFFFFFF},                     {0xB5E8FD, 0xE7FFFB},                     {0xB4D5E6, 0xF9FCFD},                     {0x9EC5DB, 0xF9FCFD}),
    BandH("SW/2", "1", "SW", "2",                     {0xFFFFFF, 0xC8C8CA},                     {0xE7FFFB, 0xB5E8FD},                     {0xF9FCFD, 0xB4D5E6},                     {0xF9FCFD, 0x9EC5DB}),
    Outline("0", "0", "SW-1", "SH-1",                 {0x636363},                               {0x2057AA},                               {0x2057AA},                               {0x2057AA}),
};

// Disabled gets its own table, and the other four looks share kLooks. Each look takes the colour
// column at the position it is listed here, the same order as the header above kLooks (base,
// hover, focus, pressed), so these arguments and the columns must stay in step.
constexpr LookTable kTables[] = {
    Table(kDisabled, Look::Disabled),
    Table(kLooks, Look::Base, Look::Hover, Look::Focus, Look::Pressed),
};

// Being constexpr, the theme and every coordinate string in its tables are built at compile time.
// Each string goes through Expr's consteval parser, so a malformed expression, such as an
// unbalanced parenthesis, an unknown letter or more than 24 operations, stops the build instead of
// drawing wrongly.
constexpr Theme kSilver{"Silver", kTables};
}  // namespace

// Returns the single namespace-scope object, which has static storage, so the reference stays
// valid for the whole program and every call yields the same theme.
const Theme& SilverTheme() { return kSilver; }

}  // namespace wl::controls::themes

// Theme 8: cream shading to a warmer cream under an olive-green border;
// orange-brown edge lines on hover, green ones on focus, a darker cream face
// with sand-coloured edge lines when pressed.
#include "controls/lumen_button/themes/flat_face.h"

namespace wl::controls::themes {
namespace {
using namespace table;
using flat_face::Edge;

constexpr Step kBase[] = {
    BandV("0", "0", "SW", "SH", {0xFEFFF2, 0xF3EEDB}),  // face
    Outline("0", "0", "SW-1", "SH-1", {0x376206}),      // border
};

//                                 hover       focus
constexpr Step kHoverFocus[] = {
    Edge(1,                        {0xFCC595}, {0xC2D18F}),
    Edge(2,                        {0xE8AA76}, {0xA0C767}),
    Edge(3,                        {0xCF7225}, {0xA8A766}),
    Edge(4,                        {0xE7A66F}, {0xA1C668}),
    Edge(5,                        {0xEDBE96}, {0xB1CB80}),
    Edge(6,                        {0xE7A66F}, {0x9BC45F}),
    Edge(7,                        {0xE3914F}, {0x90C154}),
    Edge(8,                        {0xE7AB77}, {0x98C35D}),
};

constexpr Step kPressed[] = {
    BandV("0", "0", "SW", "SH", {0xEEE6D2, 0xECE4CE}),
    Outline("0", "0", "SW-1", "SH-1", {0x376206}),
    Edge(1, {0xDFCDB4}),
    Edge(2, {0xE3D4BF}),
    Edge(3, {0xF8F4E4}),
    Edge(4, {0xEEE5CF}),
    Edge(5, {0xE7D9C3}),
    Edge(6, {0xE8DCC6}),
    Edge(7, {0xF2ECD8}),
    Edge(8, {0xEDE4CF}),
};

constexpr LookTable kTables[] = {
    Table(flat_face::kDisabled, Look::Disabled),
    Table(kBase, Look::Base),
    Table(kHoverFocus, Look::Hover, Look::Focus),
    Table(kPressed, Look::Pressed),
};

constexpr Theme kOlive{"Olive", kTables};
}  // namespace

const Theme& OliveTheme() { return kOlive; }

}  // namespace wl::controls::themes

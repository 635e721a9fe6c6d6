// Theme 9: white shading to lavender under a dark blue border; theme 7's
// orange edge lines on hover, blue ones with white sides of the inner ring on
// focus, and when pressed the gradient reversed (lavender at the top) with
// only the outer ring, all white.
#include "controls/lumen_button/themes/flat_face.h"

namespace wl::controls::themes {
namespace {
using namespace table;
using flat_face::Edge;

constexpr Step kBase[] = {
    BandV("0", "0", "SW", "SH", {0xFFFFFF, 0xC6C5D7}),  // face
    Outline("0", "0", "SW-1", "SH-1", {0x003C74}),      // border
};

//                                 hover       focus
constexpr Step kHoverFocus[] = {
    Edge(1,                        {0xFFF0CF}, {0xCEE7FF}),
    Edge(2,                        {0xFAC358}, {0xA0BEEC}),
    Edge(3,                        {0xE59700}, {0x6982EE}),
    Edge(4,                        {0xFCCA69}, {0x9CBBEB}),
    Edge(5,                        {0xFDD889}, {0xBCD4F6}),
    Edge(6,                        {0xFBC860}, {0xFFFFFF}),
    Edge(7,                        {0xF8B330}, {0x89ADE4}),
    Edge(8,                        {0xFAC761}, {0xFFFFFF}),
};

constexpr Step kPressed[] = {
    BandV("0", "0", "SW", "SH", {0xACABBD, 0xFFFFFF}),
    Outline("0", "0", "SW-1", "SH-1", {0x003C74}),
    Edge(1, {0xFFFFFF}),
    Edge(2, {0xFFFFFF}),
    Edge(3, {0xFFFFFF}),
    Edge(4, {0xFFFFFF}),
};

constexpr LookTable kTables[] = {
    Table(flat_face::kDisabled, Look::Disabled),
    Table(kBase, Look::Base),
    Table(kHoverFocus, Look::Hover, Look::Focus),
    Table(kPressed, Look::Pressed),
};

constexpr Theme kLavender{"Lavender", kTables};
}  // namespace

const Theme& LavenderTheme() { return kLavender; }

}  // namespace wl::controls::themes

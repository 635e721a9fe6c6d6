// Theme 7: near-white shading to a light grey under a dark blue border;
// orange edge lines on hover, blue ones on focus, a darker grey face with
// grey edge lines when pressed.
#include "controls/lumen_button/themes/flat_face.h"

namespace wl::controls::themes {
namespace {
using namespace table;
using flat_face::Edge;

constexpr Step kBase[] = {
    BandV("0", "0", "SW", "SH", {0xFCFCFB, 0xF0F0EA}),  // face
    Outline("0", "0", "SW-1", "SH-1", {0x003C74}),      // border
};

//                                 hover       focus
constexpr Step kHoverFocus[] = {
    Edge(1,                        {0xFFF0CF}, {0xCEE7FF}),
    Edge(2,                        {0xFAC358}, {0x9CBBEA}),
    Edge(3,                        {0xE59700}, {0x6982EE}),
    Edge(4,                        {0xFCCA69}, {0x9CBBEB}),
    Edge(5,                        {0xFDD889}, {0xBCD4F6}),
    Edge(6,                        {0xFBC860}, {0x9DBCEB}),
    Edge(7,                        {0xF8B330}, {0x89ADE4}),
    Edge(8,                        {0xFAC761}, {0x9DBBEB}),
};

constexpr Step kPressed[] = {
    BandV("0", "0", "SW", "SH", {0xE5E4DD, 0xE2E2DA}),
    Outline("0", "0", "SW-1", "SH-1", {0x003C74}),
    Edge(1, {0xD1CCC1}),
    Edge(2, {0xD7D4CB}),
    Edge(3, {0xF2F1EE}),
    Edge(4, {0xE4E3DB}),
    Edge(5, {0xDCD8CF}),
    Edge(6, {0xDDDBD3}),
    Edge(7, {0xEAE9E3}),
    Edge(8, {0xE3E2DB}),
};

constexpr LookTable kTables[] = {
    Table(flat_face::kDisabled, Look::Disabled),
    Table(kBase, Look::Base),
    Table(kHoverFocus, Look::Hover, Look::Focus),
    Table(kPressed, Look::Pressed),
};

constexpr Theme kCream{"Cream", kTables};
}  // namespace

const Theme& CreamTheme() { return kCream; }

}  // namespace wl::controls::themes

#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace wl::controls {

// The button's properties as the host's property browser shows them: each
// property's name with its description, and the names of the values of the
// enumerated properties. The texts are the control's own; hosts and tools
// show them as they are.
struct PropertyEntry {
  std::string_view name;
  std::string_view description;
};

struct ValueName {
  std::int32_t value;
  std::string_view name;
};

inline constexpr std::array<PropertyEntry, 19> kPropertyTable{{
    {"CaptionAlignment", "Button Caption Alignment."},
    {"IconAlignment", "Button Icon Alignment."},
    {"Caption", "Button Caption."},
    {"IconSource", "Icon Picture Source/Path.Example(C:\\my.ico)"},
    {"ForeColor", "Button Caption ForeColour."},
    {"CaptionDisableColor", "Button Disabled Caption colour."},
    {"CaptionEffectColor", "If You Apply Caption Effect(Shadow,Engraved,etc).This Colour used in Effect."},
    {"CaptionEffect", "Caption Text Effects (Shadow,Engraved,Outline,Embossed.etc)."},
    {"CaptionOffsetX", "Caption Offset X."},
    {"CaptionOffsetY", "Caption Offset Y."},
    {"ShadowOffsetX", "If You apply Shadow in Captioneffects.Shadow Offset X."},
    {"ShadowOffsetY", "If You apply Shadow in Captioneffects.Shadow Offset Y."},
    {"Theme", "Button Themes Styles."},
    {"FocusDottedRect", "Create Button Focus Dotted Rect."},
    {"Enabled", "Button Enabled/Disable."},
    {"Font", "Button Caption Font."},
    {"Icon", "Button Icon."},
    {"TransparencyICO", "For Icon Picture Transparncy Value."},
    {"RoundedValue", "Button Border Rounded Value."},
}};

// CaptionAlignment; any other value puts the caption at the surface's origin.
inline constexpr std::array<ValueName, 9> kCaptionAlignmentNames{{
    {1, "TopLeft"},
    {2, "MiddleLeft"},
    {3, "BottomLeft"},
    {4, "TopCentre"},
    {5, "MiddleCentre"},
    {6, "BottomCentre"},
    {7, "TopRight"},
    {8, "MiddleRight"},
    {9, "BottomRight"},
}};

// CaptionEffect; any other value prints no caption in the enabled looks.
inline constexpr std::array<ValueName, 5> kCaptionEffectNames{{
    {1, "EffectNone"},
    {2, "EffectEmbossed"},
    {3, "EffectEngraved"},
    {4, "EffectOutline"},
    {5, "EffectShadow"},
}};

// IconAlignment; any other value takes the icon's fitted size as its position.
inline constexpr std::array<ValueName, 2> kIconAlignmentNames{{
    {1, "IconLeft"},
    {2, "IconRight"},
}};

// The description of the named property; nothing for a name that is none.
constexpr std::optional<std::string_view> PropertyDescription(std::string_view property) {
  for (const PropertyEntry& entry : kPropertyTable) {
    if (entry.name == property) return entry.description;
  }
  return std::nullopt;
}

}  // namespace wl::controls

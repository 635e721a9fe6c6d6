// render_button: draws one LumenButton, in the state a host brings about
// through the control's notifications, into an uncompressed 32-bit BMP file.
#include <QGuiApplication>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "button_render.h"
#include "controls/lumen_button/property_table.h"
#include "image.h"

namespace {

using wl::controls::testing::ButtonSpec;

// The fixed help is split into three parts so that the generated value lists for --effect, --align
// and --icon-alignment go between them.
constexpr const char* kHelpIntro = R"(Usage: render_button [options] --out FILE

Draws one button into FILE, an uncompressed 32-bit BMP (40-byte header,
bottom-up rows, blue-green-red-alpha, alpha 255). The control is created with
a new instance's values, gets the properties below, receives a paint request
and then, as a host would send them: a hover poll with the cursor over it
(--hover), the focus (--focus) and a left button press (--pressed), each of
which redraws it over what it already shows. A disabled control (--enabled 0)
gets its theme set again while disabled, as a load of stored properties does,
so its caption has the theme's disabled colour; it ignores the flags. The
whole surface is written, including the pixels outside the rounded window
region.

Options (defaults in brackets):
  --theme N          theme 1 Steel, 2 Onyx, 3 Sky, 4 Amber, 5 Silver, 6 Pearl,
                     7 Cream, 8 Olive, 9 Lavender; others draw no face [1]
  --width W          surface width in pixels [89]
  --height H         surface height in pixels [25]
  --caption TEXT     caption, UTF-8 [empty]
  --enabled 0|1      Enabled [1]
  --hover 0|1        the cursor is over the button [0]
  --focus 0|1        the button has the focus [0]
  --pressed 0|1      the left button is held on it [0]
  --rounded N        RoundedValue, corner size [5]
  --dotted 0|1       FocusDottedRect [1]
)";

constexpr const char* kHelpFont = R"(  --font NAME        caption font face [Arial]
  --size PT          font size in points (1 pt = 4/3 pixel) [12]
  --bold 0|1         bold font [1]
  --forecolor RRGGBB caption colour of the enabled looks [000000]
  --icon FILE        draw the picture FILE as the icon (Icon on, IconSource)
                     [no icon]
)";

constexpr const char* kHelpEnd = R"(  --icon-opacity N   TransparencyICO, opacity in percent, 0 to 100 [100]
  --out FILE         the BMP file to write (required)
  --help             this text
)";

// The option text starts at column 21 after a two-space indent and the padded option name. Lines
// wrap so that none passes 79 characters.
constexpr std::size_t kOptionColumn = 21;
constexpr std::size_t kHelpWidth = 79;

// The text's words, a number kept together with the word after it ("3 Sky").
std::vector<std::string> HelpWords(std::string_view text) {
  std::vector<std::string> words;
  bool joinNext = false;
  // The text is split at single spaces, so two spaces in a row yield an empty word.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string word(text.substr(start, end - start));
    start = end + 1;
    if (joinNext) {
      words.back() += " " + word;
    } else {
      words.push_back(word);
    }
    // A word made only of digits joins the next word, so "3 Sky" never wraps between the number
    // and the name. For example, "1 EffectNone, 2 EffectRaised" gives "1 EffectNone," and "2
    // EffectRaised".
    joinNext = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
  return words;
}

// One option of the help: its name, then from the text column on the words
// of the text, wrapped at the help's width.
std::string OptionHelp(std::string_view option, std::string_view text) {
  const std::string indent(kOptionColumn, ' ');
  // The name is padded with spaces and cut to the column width. "  --icon-alignment N" has 20
  // characters and gets one space.
  std::string help = ("  " + std::string(option) + indent).substr(0, kOptionColumn);
  std::size_t lineStart = 0;
  bool lineHasWords = false;
  for (const std::string& word : HelpWords(text)) {
    // A word moves to a new, indented line when the current line plus a blank plus the word would
    // pass 79 characters. The first word on a line is always placed, even when it is too long.
    if (lineHasWords && help.size() - lineStart + 1 + word.size() > kHelpWidth) {
      help += '\n';
      lineStart = help.size();
      help += indent;
      lineHasWords = false;
    }
    if (lineHasWords) help += ' ';
    help += word;
    lineHasWords = true;
  }
  return help + '\n';
}

// "1 TopLeft, 2 MiddleLeft, ...": the values with the control's names for them.
std::string ValueNames(std::span<const wl::controls::ValueName> names) {
  std::string list;
  for (const auto& [value, name] : names) {
    if (!list.empty()) list += ", ";
    list += std::to_string(value) + " " + std::string(name);
  }
  return list;
}

std::string Help() {
  using namespace wl::controls;
  // The generated lists use the control's own name tables, which the help test checks against this
  // output.
  return kHelpIntro +
         OptionHelp("--effect N", "CaptionEffect: " + ValueNames(kCaptionEffectNames) +
                                      "; others print no caption [1]") +
         OptionHelp("--align N", "CaptionAlignment: " + ValueNames(kCaptionAlignmentNames) +
                                     "; others at the surface's origin [5]") +
         kHelpFont +
         OptionHelp("--icon-alignment N", "IconAlignment: " + ValueNames(kIconAlignmentNames) +
                                              "; others at the fitted size as position [1]") +
         kHelpEnd;
}

std::optional<std::int32_t> ParseInt(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, so "12px" and an empty text are rejected. A value outside the
  // int32 range sets an error and is also rejected.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<bool> ParseFlag(std::string_view text) {
  if (text == "0") return false;
  if (text == "1") return true;
  return std::nullopt;
}

std::optional<double> ParseSize(std::string_view text) {
  try {
    std::size_t used = 0;
    // std::stod throws when nothing converts or the value is out of range. The catch turns that
    // into nullopt.
    const double value = std::stod(std::string(text), &used);
    // The size must use every character and lie strictly between 0 and 1000. NaN fails the
    // comparison and is rejected.
    if (used != text.size() || !(value > 0 && value < 1000)) return std::nullopt;
    return value;
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<wl::gdi::Colour> ParseRgb(std::string_view text) {
  std::uint32_t rgb = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rgb, 16);
  // Exactly six hex digits are required. For example, "FF8000" gives red 255, green 128 and blue
  // 0.
  if (text.size() != 6 || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return wl::gdi::MakeColour(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                             static_cast<std::uint8_t>(rgb));
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "render_button: %s (see --help)\n", message.c_str());
  // Exit status 2 marks a usage error, apart from 1, which marks a file that could not be written.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // An explicit platform setting is respected. Otherwise Qt's offscreen platform lets the program
  // draw without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  ButtonSpec spec;
  std::string out;
  // These maps bind each option name to the field of spec it fills, so all whole-number options
  // and all 0/1 options share one parsing path.
  const std::map<std::string_view, std::int32_t*> numbers{
      {"--theme", &spec.theme},     {"--width", &spec.width},   {"--height", &spec.height},
      {"--rounded", &spec.rounded}, {"--effect", &spec.effect}, {"--align", &spec.align}};
  const std::map<std::string_view, bool*> flags{{"--enabled", &spec.enabled}, {"--hover", &spec.hover},
                                                {"--focus", &spec.focus},     {"--pressed", &spec.pressed},
                                                {"--dotted", &spec.dotted},   {"--bold", &spec.bold}};

  // Options are read in pairs, name then value, except --help. --help prints and exits 0 wherever
  // it appears, but an error in an earlier option stops the program first.
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      std::fputs(Help().c_str(), stdout);
      return 0;
    }
    // The last argument cannot be an option that needs a value.
    if (i + 1 >= argc) return Fail("missing value after " + std::string(option));
    const std::string_view value = argv[++i];
    if (const auto number = numbers.find(option); number != numbers.end()) {
      const auto parsed = ParseInt(value);
      if (!parsed) return Fail("not a whole number: " + std::string(value));
      *number->second = *parsed;
    } else if (const auto flag = flags.find(option); flag != flags.end()) {
      const auto parsed = ParseFlag(value);
      if (!parsed) return Fail(std::string(option) + " takes 0 or 1");
      *flag->second = *parsed;
    } else if (option == "--caption") {
      spec.caption = value;
    } else if (option == "--font") {
      spec.font = value;
    } else if (option == "--size") {
      const auto parsed = ParseSize(value);
      if (!parsed) return Fail("not a font size: " + std::string(value));
      spec.size = *parsed;
    } else if (option == "--forecolor") {
      const auto parsed = ParseRgb(value);
      if (!parsed) return Fail("not a colour RRGGBB: " + std::string(value));
      spec.foreColour = parsed;
    } else if (option == "--icon") {
      spec.iconFile = value;
    } else if (option == "--icon-alignment") {
      const auto parsed = ParseInt(value);
      if (!parsed) return Fail("not a whole number: " + std::string(value));
      spec.iconAlignment = *parsed;
    } else if (option == "--icon-opacity") {
      const auto parsed = ParseInt(value);
      // Opacity outside 0 to 100 is rejected here, unlike the control, which would store 100 and
      // show a message.
      if (!parsed || *parsed < 0 || *parsed > 100) return Fail("--icon-opacity takes 0 to 100");
      spec.iconOpacity = static_cast<std::int16_t>(*parsed);
    } else if (option == "--out") {
      out = value;
    } else {
      return Fail("unknown option " + std::string(option));
    }
  }
  if (out.empty()) return Fail("--out FILE is required");
  // The surface must be between 1 and 16384 pixels on each side.
  if (spec.width < 1 || spec.height < 1 || spec.width > 16384 || spec.height > 16384) {
    return Fail("width and height must be 1 to 16384");
  }

  // The Qt application is created only after parsing, so bad arguments exit before Qt starts. It
  // must exist before RenderButton draws.
  QGuiApplication app(argc, argv);
  const wl::controls::testing::Image image = wl::controls::testing::RenderButton(spec);
  if (!wl::controls::testing::WriteBmp32(out, image)) {
    std::fprintf(stderr, "render_button: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

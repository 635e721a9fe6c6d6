#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace wl::gdi {

// The standard font object: a face, a size in points, bold and a character
// set. Shared by reference (a button and its surface hold the same object).
struct StdFont {
  std::string Name = "Tahoma";  // UTF-8
  double Size = 8.25;           // points; 1 pt = 4/3 pixel
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;
  std::int16_t Weight = 400;
  std::int16_t Charset = 0;

  friend bool operator==(const StdFont&, const StdFont&) = default;
};

using FontRef = std::shared_ptr<StdFont>;

inline FontRef MakeFont(std::string name, double size, bool bold = false, std::int16_t charset = 0) {
  auto font = std::make_shared<StdFont>();
  font->Name = std::move(name);
  font->Size = size;
  font->Bold = bold;
  font->Weight = bold ? 700 : 400;
  font->Charset = charset;
  return font;
}

}  // namespace wl::gdi

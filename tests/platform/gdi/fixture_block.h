#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wl::gdi::fixtures {

// One block of a reference-pixel file: the header line's family and keys,
// the expected result and the pixel (or mask) lines, top row first.
class FixtureBlock {
 public:
  std::string header;  // the whole "case ..." line
  std::string family;
  std::map<std::string, std::string> keys;
  std::optional<std::int64_t> result;
  std::vector<std::string> lines;

  bool Has(const std::string& key) const { return keys.count(key) != 0; }
  // The key's value; throws std::runtime_error naming the key when missing.
  const std::string& Text(const std::string& key) const;
  std::int64_t Int(const std::string& key) const;
  // "AARRGGBB" as a number.
  std::uint32_t Hex(const std::string& key) const;
  // The pixel words of the lines: lines.size() rows of W words.
  std::vector<std::vector<std::uint32_t>> Pixels() const;

  // Reads every block of a file; throws std::runtime_error on malformed text.
  static std::vector<FixtureBlock> ReadFile(const std::filesystem::path& path);
};

std::uint32_t ParseHex(const std::string& text);
std::vector<std::string> SplitList(const std::string& text, char separator);

}  // namespace wl::gdi::fixtures

/*
 * Reads fixture files made of blocks separated by blank lines. Each block opens with a "case" line
 * giving a family name and key=value pairs, may have a "result=" line, and keeps all its other
 * lines as text, which Pixels reads as rows of hex words. Malformed input and lookups of missing
 * keys throw std::runtime_error naming the text at fault.
 */
#include "fixture_block.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace wl::gdi::fixtures {

// std::stoul throws when no hex digit leads the text, and the used-count check also rejects
// trailing characters, so "12g" fails.
std::uint32_t ParseHex(const std::string& text) {
  std::size_t used = 0;
  const unsigned long value = std::stoul(text, &used, 16);
  if (used != text.size()) throw std::runtime_error("not a hex number: " + text);
  return static_cast<std::uint32_t>(value);
}

// Empty parts between adjacent separators are kept, so "a  b" split on spaces gives "a", "", "b".
// Pixels skips those empty words.
std::vector<std::string> SplitList(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

const std::string& FixtureBlock::Text(const std::string& key) const {
  auto it = keys.find(key);
  if (it == keys.end()) throw std::runtime_error("missing key " + key);
  return it->second;
}

std::int64_t FixtureBlock::Int(const std::string& key) const { return std::stoll(Text(key)); }

std::uint32_t FixtureBlock::Hex(const std::string& key) const { return ParseHex(Text(key)); }

std::vector<std::vector<std::uint32_t>> FixtureBlock::Pixels() const {
  std::vector<std::vector<std::uint32_t>> rows;
  for (const std::string& line : lines) {
    std::vector<std::uint32_t> row;
    for (const std::string& word : SplitList(line, ' ')) {
      if (!word.empty()) row.push_back(ParseHex(word));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<FixtureBlock> FixtureBlock::ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::vector<FixtureBlock> blocks;
  std::string line;
  FixtureBlock* current = nullptr;
  while (std::getline(in, line)) {
    // A trailing CR is stripped so that files with CRLF line ends parse the same way.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A blank line closes the current block, so any text after it needs a new case line.
    if (line.empty()) {
      current = nullptr;
      continue;
    }
    if (line.rfind("case ", 0) == 0) {
      blocks.emplace_back();
      // current is taken anew after each emplace_back, because growing the vector can move the
      // blocks already in it.
      current = &blocks.back();
      current->header = line;
      std::istringstream words(line.substr(5));
      words >> current->family;
      std::string pair;
      while (words >> pair) {
        const auto eq = pair.find('=');
        if (eq == std::string::npos) throw std::runtime_error("bad key in: " + line);
        // Only the first '=' splits a pair, so a value may contain '='. A repeated key keeps its
        // last value.
        current->keys[pair.substr(0, eq)] = pair.substr(eq + 1);
      }
      continue;
    }
    if (current == nullptr) throw std::runtime_error("text outside a block: " + line);
    // A result= line counts only if it comes before any text line and no result has been set yet;
    // otherwise it is kept as an ordinary text line.
    if (line.rfind("result=", 0) == 0 && !current->result && current->lines.empty()) {
      current->result = std::stoll(line.substr(7));
    } else {
      current->lines.push_back(line);
    }
  }
  return blocks;
}

}  // namespace wl::gdi::fixtures

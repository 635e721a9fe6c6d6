/*
 * Checks how MemoryPropertyBag stores properties: keys match without regard to case and are kept
 * in lower case, entries stay in the order of their first write, WriteProperty leaves out or
 * removes a value equal to its default, and Set stores without that check.
 */
#include "platform/ui/memory_property_bag.h"

#include <gtest/gtest.h>

namespace wl::ui {
namespace {

// Collects the keys in the order Entries gives them, so the tests can compare both the stored
// spelling and the order of first writes.
std::vector<std::string> Keys(const MemoryPropertyBag& bag) {
  std::vector<std::string> keys;
  for (const auto& entry : bag.Entries()) keys.push_back(entry.first);
  return keys;
}

TEST(MemoryPropertyBag, KeysMatchWithoutRegardToCase) {
  MemoryPropertyBag bag;
  bag.WriteProperty("CaptionEffectColor", std::int32_t{16777215}, std::int32_t{13158600});
  EXPECT_TRUE(bag.Contains("captioneffectcolor"));
  EXPECT_EQ(std::get<std::int32_t>(bag.ReadProperty("CAPTIONEFFECTCOLOR", std::int32_t{0})), 16777215);
  EXPECT_EQ(Keys(bag), (std::vector<std::string>{"captioneffectcolor"}));
  EXPECT_EQ(std::get<std::string>(bag.ReadProperty("Caption", std::string("none"))), "none");
}

TEST(MemoryPropertyBag, ValuesEqualToTheirDefaultAreLeftOut) {
  MemoryPropertyBag bag;
  bag.WriteProperty("Caption", std::string(""), std::string(""));
  bag.WriteProperty("Theme", std::int32_t{1}, std::int32_t{1});
  bag.WriteProperty("Enabled", true, true);
  bag.WriteProperty("FocusDottedRect", true, std::int32_t{-1});  // True is -1
  bag.WriteProperty("Font", gdi::MakeFont("Tahoma", 8.25), gdi::MakeFont("Tahoma", 8.25));
  EXPECT_TRUE(bag.Entries().empty());

  // Each of these differs from its default, so all three are stored; the lower-case keys come back
  // in write order.
  bag.WriteProperty("Font", gdi::MakeFont("Arial", 12, true), gdi::MakeFont("Tahoma", 8.25));
  bag.WriteProperty("caption", std::string("Exit"), std::string(""));
  bag.WriteProperty("Icon", true, false);
  EXPECT_EQ(Keys(bag), (std::vector<std::string>{"font", "caption", "icon"}));
}

TEST(MemoryPropertyBag, RewritingKeepsTheFirstPositionAndADefaultRemoves) {
  MemoryPropertyBag bag;
  bag.WriteProperty("Caption", std::string("A"), std::string(""));
  bag.WriteProperty("Theme", std::int32_t{3}, std::int32_t{1});
  bag.WriteProperty("CAPTION", std::string("B"), std::string(""));
  EXPECT_EQ(Keys(bag), (std::vector<std::string>{"caption", "theme"}));
  EXPECT_EQ(std::get<std::string>(bag.ReadProperty("caption", std::string())), "B");
  // Writing the default for a stored key removes that entry instead of keeping it.
  bag.WriteProperty("Theme", std::int32_t{1}, std::int32_t{1});
  EXPECT_EQ(Keys(bag), (std::vector<std::string>{"caption"}));
  bag.Set("Theme", std::int32_t{1});  // unconditional
  EXPECT_EQ(Keys(bag), (std::vector<std::string>{"caption", "theme"}));
}

}  // namespace
}  // namespace wl::ui

// Tests of ASCII case-insensitive comparison.
#include "lib/base/text.h"

#include <gtest/gtest.h>

namespace plovet::base {
namespace {

TEST(EqualFold, FoldsAsciiLettersOnly) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool equal;
  };
  const Case cases[] = {
      {"", "", true},
      {"Host", "host", true},
      {"SEC-WEBSOCKET-KEY", "sec-websocket-key", true},
      {"Bearer", "bearer ", false},
      {"abc", "abd", false},
      // '@' and '`', '[' and '{' sit 32 apart like the letters but are not letters.
      {"@[", "`{", false},
      // Latin-1 and UTF-8 bytes are compared as they are: "\xC4" is not "\xE4".
      {"\xC4", "\xE4", false},
      {"\xC3\x84", "\xC3\xA4", false},
      {"\xC3\x84", "\xC3\x84", true},
      {std::string_view("a\0b", 3), std::string_view("A\0B", 3), true},
      {std::string_view("a\0b", 3), "a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.a << "\" vs \"" << c.b << '"');
    EXPECT_EQ(EqualFold(c.a, c.b), c.equal);
    EXPECT_EQ(EqualFold(c.b, c.a), c.equal);
  }
}

}  // namespace
}  // namespace plovet::base

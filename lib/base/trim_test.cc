// Tests of white-space trimming.
#include "lib/base/trim.h"

#include <vector>

#include <gtest/gtest.h>

namespace plovet::base {
namespace {

TEST(TrimSpace, TrimsUnicodeWhiteSpaceOnly) {
  struct Case {
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {" \t\n\v\f\rname\r\n", "name"},
      {"\xc2\xa0\xe3\x80\x80name\xe2\x80\xa8\xc2\x85", "name"},
      {"\xe2\x80\x80inner  space\xe2\x80\x8a", "inner  space"},
      // Zero-width space and BOM are not white space; invalid bytes are kept.
      {"\xe2\x80\x8bname", "\xe2\x80\x8bname"},
      {"\xef\xbb\xbfname", "\xef\xbb\xbfname"},
      {"\x85name\xa0", "\x85name\xa0"},
      {" caf\xc3\xa9 ", "caf\xc3\xa9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimSpace(c.in), c.want) << c.in;
  }
}

TEST(Split, KeepsEmptyPieces) {
  EXPECT_EQ(Split("a,,b", ','), (std::vector<std::string_view>{"a", "", "b"}));
  EXPECT_EQ(Split("", ','), (std::vector<std::string_view>{""}));
  EXPECT_EQ(Split("a,", ','), (std::vector<std::string_view>{"a", ""}));
}

}  // namespace
}  // namespace plovet::base

// Tests of Go-style quoting.
#include "lib/base/quote.h"

#include <gtest/gtest.h>

#include "lib/base/utf8.h"

namespace plovet::base {
namespace {

// Pins the output of Quote over a table of inputs, and the step sizes of DecodeRune on which the
// loop in Quote depends. Each row pairs raw input bytes with the full expected text, quotes
// included.
TEST(Quote, EscapesLikeGo) {
  struct Case {
    std::string in;
    std::string want;
  };
  // The row with a NUL passes its length of 5, because a string built from the bare literal would
  // end at the NUL and lose the x.
  const Case cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {std::string("nul\0x", 5), R"("nul\x00x")"},
      {"\x1b[0m\x7f", R"("\x1b[0m\x7f")"},
      {"caf\xc3\xa9 \xe2\x98\xba \xf0\x9f\x98\x80",
       "\"caf\xc3\xa9 \xe2\x98\xba \xf0\x9f\x98\x80\""},
      // Invalid UTF-8: stray, truncated, overlong, surrogate.
      {"\xff", R"("\xff")"},
      {"a\xe2\x98", R"("a\xe2\x98")"},
      {"\xc0\xaf", R"("\xc0\xaf")"},
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},
      // Unprintable runes: no-break space, soft hyphen, line separator, BOM, a private-use plane.
      {"\xc2\xa0", R"("\u00a0")"},
      {"\xc2\xad", R"("\u00ad")"},
      {"\xe2\x80\xa8", R"("\u2028")"},
      {"\xef\xbb\xbf", R"("\ufeff")"},
      {"\xf3\xb0\x80\x80", R"("\U000f0000")"},
      {"'single'", R"("'single'")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Quote(c.in), c.want) << c.want;
  }
}

TEST(DecodeRune, StepsOneByteThroughGarbage) {
  // A complete three-byte euro sign at offsets 0 to 2, then the first two bytes of another at 3
  // and 4, which makes 5 the end.
  const std::string s = "\xe2\x82\xac\xe2\x82";
  EXPECT_EQ(DecodeRune(s, 0).rune, U'\u20ac');
  EXPECT_EQ(DecodeRune(s, 0).size, 3U);
  EXPECT_EQ(DecodeRune(s, 3).rune, kRuneError);
  EXPECT_EQ(DecodeRune(s, 3).size, 1U);
  // At the end the size is 0, so a loop that advances by it must check its bound first, as Quote
  // does.
  EXPECT_EQ(DecodeRune(s, 5).size, 0U);
  EXPECT_FALSE(ValidUtf8(s));
  EXPECT_TRUE(ValidUtf8("\xef\xbf\xbd ok"));
}

}  // namespace
}  // namespace plovet::base

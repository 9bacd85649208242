// Display width, truncation and wrapping.
#include "lib/tui/width.h"

#include <gtest/gtest.h>

namespace plovet::tui {
namespace {

TEST(StringWidth, CountsCellsAndSkipsEscapes) {
  struct Case {
    const char* name;
    std::string_view text;
    int width;
  } cases[] = {
      {"ascii", "hello", 5},
      {"empty", "", 0},
      {"cjk wide", "日本語", 6},
      {"full-width forms", "ＡＢ", 4},
      {"emoji", "🚀ok", 4},
      {"combining mark", "e\u0301", 1},
      {"zero-width joiner", "a\u200Db", 2},
      {"ambiguous circle counts one", "● ✓ ✗ ○", 7},
      {"braille spinner frame", "⠋", 1},
      {"sgr colour", "\x1b[1;38;5;82mgo\x1b[0m", 2},
      {"osc hyperlink", "\x1b]8;;https://x.test\x1b\\link\x1b]8;;\x1b\\", 4},
      {"osc ended by bel", "\x1b]0;title\aab", 2},
      {"widest line", "ab\nabcd\nx", 4},
      {"control bytes take nothing", "a\tb\x01", 2},
      {"invalid utf-8 is one cell", "a\xff", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StringWidth(c.text), c.width);
  }
}

TEST(Truncate, CutsByCellsKeepingEscapes) {
  EXPECT_EQ(Truncate("hello", 5, "…"), "hello");
  EXPECT_EQ(Truncate("hello world", 8, "…"), "hello w…");
  EXPECT_EQ(Truncate("日本語", 5, ""), "日本");  // a wide character never splits
  EXPECT_EQ(Truncate("\x1b[1mbold text\x1b[0m", 4, ""), "\x1b[1mbold\x1b[0m");
  EXPECT_EQ(Truncate("abc", 0, ""), "");
}

TEST(Wrap, BreaksBetweenWordsAndInsideLongWords) {
  struct Case {
    const char* name;
    std::string_view text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"fits", "one two", 10, {"one two"}},
      {"word boundary", "one two three", 8, {"one two", "three"}},
      {"blanks at the break dropped", "aaaa    bbbb", 5, {"aaaa", "bbbb"}},
      {"long word split", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"line feeds kept", "a\n\nb", 5, {"a", "", "b"}},
      {"indent kept", "  ab cd", 5, {"  ab", "cd"}},
      {"wide characters", "日本語日本", 4, {"日本", "語日", "本"}},
      {"escapes take no cell", "\x1b[1mab\x1b[0m cd", 2, {"\x1b[1mab\x1b[0m", "cd"}},
      {"style carried over the break",
       "\x1b[1mab cd\x1b[0m ef",
       2,
       {"\x1b[1mab\x1b[0m", "\x1b[1mcd\x1b[0m", "ef"}},
      {"no width", "one two", 0, {"one two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Wrap(c.text, c.width), c.lines);
  }
}

}  // namespace
}  // namespace plovet::tui

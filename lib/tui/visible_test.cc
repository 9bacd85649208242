// Control characters of outside text are shown, not sent to the terminal.
#include "lib/tui/visible.h"

#include <gtest/gtest.h>

namespace plovet::tui {
namespace {

TEST(VisibleControls, ShowsControlsAndKeepsStyles) {
  struct Case {
    const char* name;
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"plain text", "héllo ✓ 日本", "héllo ✓ 日本"},
      {"line feeds and tabs stay", "a\nb\tc", "a\nb\tc"},
      {"OSC title", "x\x1b]0;pwned\x07y", "x\\x1b]0;pwned\\ay"},
      {"OSC 52 clipboard ended by ST", "\x1b]52;c;aGk=\x1b\\", "\\x1b]52;c;aGk=\\x1b\\"},
      {"cursor and screen commands", "\x1b[2J\x1b[H\x1b[1A", "\\x1b[2J\\x1b[H\\x1b[1A"},
      {"carriage return and DEL", "ok\rbad\x7f", "ok\\rbad\\x7f"},
      {"C1 control as UTF-8",
       "a\xc2\x9b"
       "31mb",
       "a\\u009b31mb"},
      {"C1 byte in invalid UTF-8",
       "a\x9b"
       "31mb",
       "a\\x9b31mb"},
      {"NUL and BEL", std::string("a\0b\x07", 4), "a\\x00b\\a"},
      {"colours stay", "\x1b[1;38;5;82mok\x1b[0m \x1b[38:2::1:2:3mx\x1b[m",
       "\x1b[1;38;5;82mok\x1b[0m \x1b[38:2::1:2:3mx\x1b[m"},
      {"an unfinished SGR is no SGR", "\x1b[31", "\\x1b[31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string got = VisibleControls(c.in);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(VisibleControls(got), got) << "idempotent";
  }
}

TEST(VisibleControlsKeepLinks, KeepsOnlyWellFormedLinks) {
  const std::string link = "\x1b]8;;https://a.test/x\x1b\\a.test\x1b]8;;\x1b\\";
  EXPECT_EQ(VisibleControlsKeepLinks(link), link);
  EXPECT_EQ(VisibleControlsKeepLinks("\x1b]8;;http://a b\x1b\\"), "\\x1b]8;;http://a b\\x1b\\");
  EXPECT_EQ(VisibleControlsKeepLinks("\x1b]0;title\x07"), "\\x1b]0;title\\a");
  EXPECT_EQ(VisibleControls(link).find('\x1b'), std::string::npos);
}

TEST(StripControls, RemovesEveryControlAndMendsBadUTF8) {
  EXPECT_EQ(StripControls("a\x1b]8;;http://evil\x1b\\b\r\n\tc\xc2\x9b"), "a]8;;http://evil\\b\tc");
  EXPECT_EQ(StripControls("x\xffy 日本"), "x\uFFFDy 日本");
}

}  // namespace
}  // namespace plovet::tui

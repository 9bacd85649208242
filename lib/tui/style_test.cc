// Colour encoding per profile, style layout, and terminal detection.
#include "lib/tui/style.h"

#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "lib/tui/pty_harness.h"
#include "lib/tui/renderer.h"
#include "lib/tui/terminal.h"

namespace plovet::tui {
namespace {

constexpr Renderer kDark256{ColorProfile::kAnsi256, true};
constexpr Renderer kLight256{ColorProfile::kAnsi256, false};
constexpr Renderer kPlainStyle{ColorProfile::kNone, true};

EnvLookup Env(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](std::string_view name) {
    auto it = vars.find(std::string(name));
    return it == vars.end() ? std::string() : it->second;
  };
}

TEST(Color, EncodesForEachProfile) {
  struct Case {
    const char* name;
    Color color;
    ColorProfile profile;
    bool background;
    std::string sgr;
  } cases[] = {
      {"ansi fg", Color::Ansi(1), ColorProfile::kAnsi256, false, "31"},
      {"bright ansi bg", Color::Ansi(9), ColorProfile::kAnsi, true, "101"},
      {"palette index", Color::Index(82), ColorProfile::kAnsi256, false, "38;5;82"},
      {"palette index on true colour", Color::Index(82), ColorProfile::kTrueColor, false,
       "38;5;82"},
      {"palette index down to ansi", Color::Index(196), ColorProfile::kAnsi, false, "91"},
      {"grey down to ansi", Color::Index(240), ColorProfile::kAnsi, false, "90"},
      {"rgb", Color::Rgb(1, 2, 3), ColorProfile::kTrueColor, true, "48;2;1;2;3"},
      {"rgb down to 256 cube", Color::Rgb(255, 0, 0), ColorProfile::kAnsi256, false, "38;5;196"},
      {"rgb down to 256 grey", Color::Rgb(128, 128, 128), ColorProfile::kAnsi256, false,
       "38;5;244"},
      {"rgb down to ansi", Color::Rgb(0, 250, 0), ColorProfile::kAnsi, false, "92"},
      {"none profile", Color::Index(82), ColorProfile::kNone, false, ""},
      {"monochrome profile", Color::Index(82), ColorProfile::kMonochrome, false, ""},
      {"no colour", Color(), ColorProfile::kTrueColor, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.color.Sgr(c.profile, c.background), c.sgr);
  }
}

TEST(Color, ParsesIndexAndHex) {
  EXPECT_EQ(Color::Parse("196"), Color::Index(196));
  EXPECT_EQ(Color::Parse("9"), Color::Ansi(9));
  EXPECT_EQ(Color::Parse("#ff8000"), Color::Rgb(255, 128, 0));
  EXPECT_EQ(Color::Parse("#f80"), Color::Rgb(255, 136, 0));
  for (const char* bad : {"", "256", "-1", "12a", "#ff80", "#gg0000", "red"}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(Color::Parse(bad).empty());
  }
}

TEST(Style, RendersAttributesAndAdaptiveColourByteExact) {
  const Style sign = Style().Foreground(Adaptive(34, 82)).Bold();
  EXPECT_EQ(sign.Render("$", kDark256), "\x1b[1;38;5;82m$\x1b[0m");
  EXPECT_EQ(sign.Render("$", kLight256), "\x1b[1;38;5;34m$\x1b[0m");
  EXPECT_EQ(sign.Render("$", kPlainStyle), "$");
  EXPECT_EQ(sign.Render("$", {ColorProfile::kMonochrome, true}), "\x1b[1m$\x1b[0m");
  EXPECT_EQ(Style().Foreground(Adaptive(99, 183)).Underline().Render("u", kDark256),
            "\x1b[4;38;5;183mu\x1b[0m");
  EXPECT_EQ(Style().Render("plain", kDark256), "plain");
  // Each line is styled on its own, so a border or a prefix never carries the colour.
  EXPECT_EQ(Style().Faint().Render("a\nb", kDark256), "\x1b[2ma\x1b[0m\n\x1b[2mb\x1b[0m");
}

TEST(Style, PadsToWidthOutsideTheColouredText) {
  const Style key = Style().Foreground(Adaptive(240, 245)).Width(14);
  EXPECT_EQ(key.Render("Name:", kPlainStyle), "Name:         ");
  EXPECT_EQ(key.Render("Name:", kDark256), "\x1b[38;5;245mName:\x1b[0m         ");
  // Longer than the width: wrapped, every line padded.
  EXPECT_EQ(key.Render("Organization name:", kPlainStyle), "Organization  \nname:         ");
  EXPECT_EQ(Style().Width(6).AlignHorizontal(Align::kRight).Render("ab", kPlainStyle), "    ab");
  EXPECT_EQ(Style().Width(6).AlignHorizontal(Align::kCenter).Render("ab", kPlainStyle), "  ab  ");
  // With a background, the blanks carry it too.
  EXPECT_EQ(Style().Background(Color::Index(62)).Width(3).Render("a", kDark256),
            "\x1b[48;5;62ma\x1b[0m\x1b[48;5;62m  \x1b[0m");
}

TEST(Style, DrawsBordersPaddingAndMargins) {
  EXPECT_EQ(Style().Border(RoundedBorder()).Padding(0, 1).Render("hi\nthere", kPlainStyle),
            "╭───────╮\n"
            "│ hi    │\n"
            "│ there │\n"
            "╰───────╯");
  const Style card = Style()
                         .Border(NormalBorder(), {.top = false, .right = false, .bottom = false})
                         .BorderForeground(Adaptive(240, 245))
                         .PaddingLeft(1)
                         .Width(8);
  EXPECT_EQ(card.Render("a\nbc", kPlainStyle), "│ a      \n│ bc     ");
  EXPECT_EQ(card.Render("a", kDark256), "\x1b[38;5;245m│\x1b[0m a      ");
  EXPECT_EQ(Style().Margin(1, 0, 0, 2).Padding(1, 0, 0, 0).Render("x", kPlainStyle), "\n   \n  x");
  EXPECT_EQ(Style().Height(3).Render("x", kPlainStyle), "x\n \n ");
}

TEST(DetectColorProfile, FollowsTerminalAndEnvironment) {
  testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  struct Case {
    const char* name;
    bool terminal;
    std::map<std::string, std::string> env;
    ColorProfile want;
  } cases[] = {
      {"pipe", false, {{"TERM", "xterm-256color"}}, ColorProfile::kNone},
      {"no TERM", true, {}, ColorProfile::kNone},
      {"dumb", true, {{"TERM", "dumb"}}, ColorProfile::kNone},
      {"NO_COLOR on a terminal",
       true,
       {{"TERM", "xterm-256color"}, {"NO_COLOR", "1"}},
       ColorProfile::kMonochrome},
      {"empty NO_COLOR ignored",
       true,
       {{"TERM", "xterm-256color"}, {"NO_COLOR", ""}},
       ColorProfile::kAnsi256},
      {"truecolor",
       true,
       {{"TERM", "xterm"}, {"COLORTERM", "truecolor"}},
       ColorProfile::kTrueColor},
      {"256", true, {{"TERM", "screen-256color"}}, ColorProfile::kAnsi256},
      {"16", true, {{"TERM", "xterm"}}, ColorProfile::kAnsi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DetectColorProfile(c.terminal ? pty.slave() : p[1], Env(c.env)), c.want);
  }
  ::close(p[0]);
  ::close(p[1]);
}

TEST(DetectRenderer, NeverReadsTheTerminal) {
  // Keys typed ahead stay for whoever reads next, and nothing is asked of the terminal, so no
  // late answer can turn up as input.
  testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.Type("y\n");
  const termios before = pty.Attr();
  const Renderer r = DetectRenderer(pty.slave(), Env({{"TERM", "xterm-256color"}}));
  EXPECT_EQ(r.profile, ColorProfile::kAnsi256);
  EXPECT_TRUE(r.dark_background);
  EXPECT_TRUE(testing::SameTermios(before, pty.Attr()));
  char line[8] = {};
  ASSERT_TRUE(WaitReadable(pty.slave(), std::chrono::seconds(5)));
  EXPECT_EQ(::read(pty.slave(), line, sizeof line), 2);
  EXPECT_EQ(std::string(line), "y\n");
  EXPECT_EQ(pty.Output().find("\x1b]11;"), std::string::npos) << "no colour query written";

  EXPECT_FALSE(
      DetectRenderer(pty.slave(), Env({{"TERM", "xterm"}, {"COLORFGBG", "0;15"}})).dark_background);
}

TEST(DetectDarkBackground, ReadsColorFgBgElseDark) {
  EXPECT_FALSE(DetectDarkBackground(Env({{"COLORFGBG", "0;default;7"}})));
  EXPECT_FALSE(DetectDarkBackground(Env({{"COLORFGBG", "0;15"}})));
  EXPECT_TRUE(DetectDarkBackground(Env({{"COLORFGBG", "15;0"}})));
  EXPECT_TRUE(DetectDarkBackground(Env({{"COLORFGBG", "15;8"}})));
  EXPECT_TRUE(DetectDarkBackground(Env({})));
  EXPECT_TRUE(DetectDarkBackground(Env({{"COLORFGBG", "garbage"}})));
}

TEST(DefaultRenderer, CanBeReplaced) {
  SetDefaultRenderer(kLight256);
  EXPECT_EQ(Style().Foreground(Adaptive(34, 82)).Render("x"), "\x1b[38;5;34mx\x1b[0m");
  SetDefaultRenderer(kPlainStyle);
  EXPECT_EQ(Style().Foreground(Adaptive(34, 82)).Render("x"), "x");
}

}  // namespace
}  // namespace plovet::tui

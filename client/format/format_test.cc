#include "client/format/format.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "lib/tui/pty_harness.h"

namespace plovet::format {
namespace {

constexpr tui::Renderer kPlainRenderer{tui::ColorProfile::kNone, true};
constexpr tui::Renderer kDark256{tui::ColorProfile::kAnsi256, true};
constexpr tui::Renderer kLight256{tui::ColorProfile::kAnsi256, false};

using FileOut = tui::testing::FileCapture;

TEST(ShouldUseColor, FollowsNoColorThenForceColorThenTheDevice) {
  FileOut file;
  const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(devnull, 0);
  struct Case {
    const char* name;
    base::MapEnv env;
    int fd;
    bool want;
  } cases[] = {
      {"both set: NO_COLOR wins", {{"NO_COLOR", "1"}, {"FORCE_COLOR", "1"}}, devnull, false},
      {"empty NO_COLOR is unset", {{"NO_COLOR", ""}}, devnull, true},
      {"FORCE_COLOR on a file", {{"FORCE_COLOR", "1"}}, file.fd(), true},
      {"empty FORCE_COLOR on a file", {{"FORCE_COLOR", ""}}, file.fd(), false},
      {"null device is a character device", {}, devnull, true},
      {"closed descriptor", {}, 987, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShouldUseColor({.env = &c.env, .fd = c.fd}), c.want);
  }
  EXPECT_FALSE(IsTerminal({.fd = 987}));
  EXPECT_FALSE(IsTerminal({.fd = file.fd()}));
  EXPECT_TRUE(IsTerminal({.fd = devnull}));
  ::close(devnull);
}

TEST(Colorize, WritesFixedCodesOnlyWithColour) {
  const base::MapEnv on{{"FORCE_COLOR", "1"}};
  const base::MapEnv off{{"NO_COLOR", "1"}};
  const Output c{.env = &on};
  const Output p{.env = &off};
  struct Case {
    std::string (*f)(std::string_view, const Output&);
    const char* want;
  } cases[] = {
      {Bold, "\x1b[1mx\x1b[0m"},     {Subtle, "\x1b[2mx\x1b[0m"},  {Error, "\x1b[91mx\x1b[0m"},
      {Success, "\x1b[92mx\x1b[0m"}, {Plovet, "\x1b[92mx\x1b[0m"}, {Command, "\x1b[93mx\x1b[0m"},
      {Info, "\x1b[94mx\x1b[0m"},    {URL, "\x1b[95mx\x1b[0m"},    {Org, "\x1b[96mx\x1b[0m"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.want + 2);
    EXPECT_EQ(k.f("x", c), k.want);
    EXPECT_EQ(k.f("x", p), "x");
  }
  EXPECT_EQ(Context("acme", "About to destroy plovet web", c),
            "\x1b[96macme\x1b[0m: About to destroy plovet web");
  EXPECT_EQ(ContextPlovet("acme", "Connecting to", "web", c),
            "\x1b[96macme\x1b[0m: Connecting to \x1b[92mweb\x1b[0m");
  EXPECT_EQ(ContextPlovet("acme", "Connecting to", "web", p), "acme: Connecting to web");
}

TEST(Colorize, ForcedColourLeavesStylesToTheRenderer) {
  const base::MapEnv on{{"FORCE_COLOR", "1"}};
  const Output out{.env = &on, .renderer = kPlainRenderer};
  EXPECT_EQ(Org("x", out), "\x1b[96mx\x1b[0m");
  EXPECT_EQ(Hint("x", out), "  x");
  EXPECT_EQ(Done("ok", out), "✓ ok");
}

TEST(Step, LaysOutIconBlankText) {
  const Output out{.renderer = kPlainRenderer};
  EXPECT_EQ(Step(StepKind::kPending, "a", out), "○ a");
  EXPECT_EQ(Waiting("a", out), "● a");
  EXPECT_EQ(Done("a", out), "✓ a");
  EXPECT_EQ(Fail("a", out), "✗ a");
  EXPECT_EQ(Step(static_cast<StepKind>(7), "x", out), "  x");
  EXPECT_EQ(StepIcon(static_cast<StepKind>(-1), {.renderer = kDark256}), " ");
}

TEST(Step, ErrorKindColoursTheTextAndDoneOnlyTheIcon) {
  const Output dark{.renderer = kDark256};
  EXPECT_EQ(Fail("boom", dark), "\x1b[38;5;196m✗\x1b[0m \x1b[38;5;196mboom\x1b[0m");
  EXPECT_EQ(Done("ok", dark), "\x1b[38;5;82m✓\x1b[0m ok");
  EXPECT_EQ(Waiting("w", {.renderer = kLight256}), "\x1b[38;5;27m●\x1b[0m w");
  EXPECT_EQ(Hint("h", dark), "\x1b[38;5;245m  h\x1b[0m");
  EXPECT_EQ(Value("v", {.renderer = kLight256}), "\x1b[38;5;33mv\x1b[0m");
  EXPECT_EQ(URLValue("u", dark), "\x1b[4;38;5;183mu\x1b[0m");
  EXPECT_EQ(CommentLine("# c", dark), "\x1b[38;5;240m# c\x1b[0m");
  EXPECT_EQ(CommandLine("plovet ls", dark),
            "\x1b[1;38;5;82m$\x1b[0m \x1b[38;5;252mplovet ls\x1b[0m");
  EXPECT_EQ(AccentStyle().Render("a", kDark256), "\x1b[38;5;87ma\x1b[0m");
  EXPECT_EQ(MutedStyle().Render("a", kLight256), "\x1b[38;5;240ma\x1b[0m");
  EXPECT_EQ(SubtleStyle().Render("a", kLight256), "\x1b[38;5;245ma\x1b[0m");
}

// Messages from the service and names from files are outside text: none of their control
// characters reach the terminal, while the colours this package adds stay.
TEST(Step, ShowsControlCharactersOfOutsideText) {
  const std::string hostile =
      "denied\x1b]0;owned\x07\x1b[2J\r\xc2\x9b"
      "31m";
  const std::string shown = "denied\\x1b]0;owned\\a\\x1b[2J\\r\\u009b31m";
  const Output dark{.renderer = kDark256};
  EXPECT_EQ(Fail(hostile, dark), "\x1b[38;5;196m✗\x1b[0m \x1b[38;5;196m" + shown + "\x1b[0m");
  EXPECT_EQ(Done(hostile, {.renderer = kPlainRenderer}), "✓ " + shown);
  const base::MapEnv forced{{"FORCE_COLOR", "1"}};
  EXPECT_EQ(Plovet(hostile, {.env = &forced}), "\x1b[92m" + shown + "\x1b[0m");
  EXPECT_EQ(Done("made " + Plovet("web", {.env = &forced}), {.renderer = kPlainRenderer}),
            "✓ made \x1b[92mweb\x1b[0m");
  EXPECT_EQ(Context("acme", hostile, {.renderer = kPlainRenderer}), "acme: " + shown);
  EXPECT_EQ(KV("k", hostile, {.renderer = kPlainRenderer}), "   k:             " + shown);

  tui::testing::Pty pty(100, 24);
  ASSERT_TRUE(pty.ok());
  const std::string card =
      Card("!", hostile, hostile, {.fd = pty.slave(), .renderer = kPlainRenderer});
  EXPECT_EQ(card.find('\x1b'), std::string::npos) << card;
  EXPECT_NE(card.find(shown), std::string::npos) << card;
}

TEST(KV, PadsTheKeyToFourteenCells) {
  const Output out{.renderer = kPlainRenderer};
  EXPECT_EQ(KV("Name", "web", out), "   Name:          web");
  EXPECT_EQ(KVList({"a", "1", "b"}, out), "   a:             1\n   b:             ");
  EXPECT_EQ(KVList({}, out), "");
  EXPECT_EQ(KV("k", "v", {.renderer = kDark256}),
            "   \x1b[38;5;245mk:\x1b[0m             \x1b[38;5;255mv\x1b[0m");
}

TEST(DetectSectionWidth, ClampsTheTerminalWidth) {
  for (auto [cols, want] : {std::pair{30, 48}, {40, 48}, {100, 96}, {200, 120}}) {
    tui::testing::Pty pty(cols, 24);
    ASSERT_TRUE(pty.ok());
    EXPECT_EQ(DetectSectionWidth({.fd = pty.slave()}), want) << cols;
  }
  // Only the width counts: a terminal that reports no rows (a serial line, some CI runners)
  // still has one.
  tui::testing::Pty no_rows(100, 0);
  ASSERT_TRUE(no_rows.ok());
  EXPECT_EQ(DetectSectionWidth({.fd = no_rows.slave()}), 96);
  tui::testing::Pty no_cols(0, 24);
  ASSERT_TRUE(no_cols.ok());
  EXPECT_EQ(DetectSectionWidth({.fd = no_cols.slave()}), 80);
  FileOut file;
  EXPECT_EQ(DetectSectionWidth({.fd = file.fd()}), 80);
  EXPECT_EQ(ClampInt(5, 48, 120), 48);
}

TEST(Card, DrawsABarAndPaddingBeforeEveryLine) {
  tui::testing::Pty pty(52, 24);  // cards 48 cells wide
  ASSERT_TRUE(pty.ok());
  const Output out{.fd = pty.slave(), .renderer = kPlainRenderer};
  auto line = [&](std::string text) {
    return "│ " + text + std::string(47 - text.size(), ' ');
  };
  EXPECT_EQ(Card("", "", "body", out), line("body"));
  EXPECT_EQ(Card("", "Title", "", out), line("Title"));
  EXPECT_EQ(Card("*", "Title", "one\ntwo", out),
            line("*  Title") + "\n" + line("one") + "\n" + line("two"));
  const std::string styled = Card("", "T", "", {.fd = pty.slave(), .renderer = kDark256});
  EXPECT_TRUE(styled.starts_with("\x1b[38;5;245m│\x1b[0m")) << styled;
  EXPECT_NE(styled.find("\x1b[1;38;5;255mT\x1b[0m"), std::string::npos) << styled;
}

TEST(GetOrgDisplayName, ShortensOnlyDefaultOrganisations) {
  struct Case {
    const char* name;
    const char* url;
    const char* want;
  } cases[] = {
      {"default-local", "http://box.lan:8080/api", "box.lan"},
      {"default-local", "", "default-local"},
      {"default-local", "box.lan", "default-local"},
      {"acme", "http://box.lan:8080/api", "acme"},
      {"default-zam", "https://api.zamrix.com/v1", "zamrix.com"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(GetOrgDisplayName(c.name, c.url), c.want);
  }
  // The service's own host gives its domain, not the API host.
  const std::string service = GetOrgDisplayName("default-x", "https://" PLOVET_DEFAULT_API_HOST);
  EXPECT_NE(service, "default-x");
  EXPECT_FALSE(service.starts_with("api.")) << service;
}

TEST(ClearLines, WritesOnlyToATerminalForPositiveCounts) {
  FileOut file;
  ClearLines(3, {.fd = file.fd()});
  EXPECT_EQ(file.Contents(), "");

  tui::testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  ClearLines(0, {.fd = pty.slave()});
  ClearLines(-1, {.fd = pty.slave()});
  ClearLines(3, {.fd = pty.slave()});
  ASSERT_TRUE(pty.WaitFor("J"));
  EXPECT_EQ(pty.Output(), "\x1b[3A\x1b[J");
}

TEST(SpinnerWithCancel, StoppedBeforeTheFirstTickOnlyClearsTheLine) {
  tui::testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  auto done = std::make_shared<base::Event>();
  done->Fire();
  auto finished =
      SpinnerWithCancel("Waiting for authentication...", done,
                        {.out = {.fd = pty.slave()}, .interval = std::chrono::hours(1)});
  (void)finished->Wait(base::Context::Background());
  ASSERT_TRUE(pty.WaitFor("\x1b[K"));
  EXPECT_EQ(pty.Output(), "\r\x1b[K");
}

TEST(SpinnerWithCancel, CyclesTheFramesOnATerminal) {
  tui::testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  auto done = std::make_shared<base::Event>();
  auto finished = SpinnerWithCancel("msg", done,
                                    {.out = {.fd = pty.slave(), .renderer = kPlainRenderer},
                                     .interval = std::chrono::milliseconds(1)});
  // Eleven frames: the tenth wraps round to the first.
  ASSERT_TRUE(pty.WaitFor("\r⠏ msg\r⠋ msg"));
  done->Fire();
  (void)finished->Wait(base::Context::Background());
  ASSERT_TRUE(pty.WaitFor("\r\x1b[K"));
  const std::string out = pty.Output();
  EXPECT_TRUE(out.starts_with("\r⠋ msg\r⠙ msg\r⠹ msg\r⠸ msg\r⠼ msg\r⠴ msg\r⠦ msg\r⠧ msg\r⠇ msg"))
      << out;
  EXPECT_TRUE(out.ends_with(" msg\r\x1b[K")) << out;
}

TEST(SpinnerWithCancel, PrintsOneStepLineWithoutATerminal) {
  FileOut file;
  auto done = std::make_shared<base::Event>();
  auto finished = SpinnerWithCancel("msg", done,
                                    {.out = {.fd = file.fd(), .renderer = kPlainRenderer},
                                     .interval = std::chrono::milliseconds(1)});
  EXPECT_FALSE(finished->WaitFor(std::chrono::milliseconds(20)));
  done->Fire();
  (void)finished->Wait(base::Context::Background());
  EXPECT_EQ(file.Contents(), "● msg\n");
}

}  // namespace
}  // namespace plovet::format

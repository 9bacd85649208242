#include "client/prompts/prompts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "lib/tui/pty_harness.h"

namespace plovet::prompts {
namespace {

constexpr tui::Renderer kPlain{tui::ColorProfile::kNone, true};

// A pipe whose read end the prompt takes as its input; answers are written up front.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe2(fds_, O_CLOEXEC), 0); }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() {
    for (int fd : fds_)
      if (fd >= 0) ::close(fd);
  }
  [[nodiscard]] int read_fd() const { return fds_[0]; }
  [[nodiscard]] int write_fd() const { return fds_[1]; }
  void Feed(std::string_view s) const {
    EXPECT_EQ(::write(fds_[1], s.data(), s.size()), static_cast<ssize_t>(s.size()));
  }
  void CloseWrite() {
    ::close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

// A regular file that collects what the prompt writes.
using Sink = tui::testing::FileCapture;

struct LineRun {
  Pipe in;
  Sink out;
  base::MapEnv env;
  PromptIO io() const {
    return {.env = &env,
            .in_fd = in.read_fd(),
            .out_fd = out.fd(),
            .renderer = kPlain,
            .handle_signals = false};
  }
};

TEST(ValidatePlovetName, AppliesLengthThenPattern) {
  const std::string too_long(56, 'a');
  const std::string longest(55, 'a');
  constexpr const char* kShort = "plovet name must be at least 3 characters";
  constexpr const char* kLong = "plovet name must be at most 55 characters";
  constexpr const char* kPattern =
      "plovet name must contain only lowercase letters, numbers, and hyphens, and start/end with "
      "a letter or number";
  struct Case {
    std::string name;
    const char* want;  // nullptr: accepted
  } cases[] = {
      {"", nullptr},      {"   ", nullptr},  {"  good-name  ", nullptr}, {"a1b", nullptr},
      {longest, nullptr}, {"ab", kShort},    {" ab ", kShort},           {too_long, kLong},
      {"a_b", kPattern},  {"-ab", kPattern}, {"ab-", kPattern},          {"Abc", kPattern},
      {"a b", kPattern},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const base::Error err = ValidatePlovetName(c.name);
    if (c.want == nullptr) {
      EXPECT_FALSE(err) << err.Message();
    } else {
      EXPECT_EQ(err.Message(), c.want);
    }
  }
}

TEST(GeneratePlovetName, GivesThreeWordsThatValidate) {
  for (int i = 0; i < 50; ++i) {
    const std::string name = GeneratePlovetName();
    EXPECT_FALSE(ValidatePlovetName(name)) << name;
    EXPECT_EQ(std::count(name.begin(), name.end(), '-'), 2) << name;
  }
}

TEST(PromptForConfirmation, RunsLineBasedOnPipesEvenWithForceTTY) {
  LineRun run;
  run.env.Set("FORCE_TTY", "1");
  run.in.Feed("y\n");
  auto yes = PromptForConfirmation("Destroy web?", "This cannot be undone.", run.io());
  ASSERT_TRUE(yes.ok()) << yes.error().Message();
  EXPECT_TRUE(*yes);
  const std::string text = run.out.Contents();
  EXPECT_NE(text.find("Destroy web?"), std::string::npos) << text;
  EXPECT_NE(text.find("This cannot be undone."), std::string::npos) << text;
  EXPECT_NE(text.find("Yes/No [y/N]"), std::string::npos) << text;

  run.in.Feed("\n");
  auto dflt = PromptForConfirmation("t", "d", run.io());
  ASSERT_TRUE(dflt.ok());
  EXPECT_FALSE(*dflt);

  run.in.CloseWrite();
  auto gone = PromptForConfirmation("t", "d", run.io());
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error().Message(), "confirmation cancelled: user aborted");
  EXPECT_TRUE(base::Is(gone.error(), tui::kUserAborted));
}

TEST(PromptForInviteCode, TrimsTheAnswerAndRefusesAnEmptyOne) {
  LineRun run;
  run.in.Feed("  k9m8n7p6  \n\n");
  auto code = PromptForInviteCode(run.io());
  ASSERT_TRUE(code.ok());
  EXPECT_EQ(*code, "k9m8n7p6");
  const std::string text = run.out.Contents();
  EXPECT_NE(text.find("Have you received an invite code for this org?"), std::string::npos);
  EXPECT_NE(text.find("Enter the invite code you received, or leave blank to cancel."),
            std::string::npos);
  EXPECT_NE(text.find("k9m8n7p6q5r4s3t2"), std::string::npos);
  auto empty = PromptForInviteCode(run.io());
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().Message(), "no invite code provided");
  run.in.CloseWrite();
  auto gone = PromptForInviteCode(run.io());
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error().Message(), "invite code entry cancelled: user aborted");
}

TEST(PromptForZamOrganization, LabelsBySlugAndReturnsTheChosenElement) {
  const std::vector<ZamOrganization> orgs = {
      {.id = "1", .slug = "acme", .name = "Acme Inc"},
      {.id = "2", .slug = "solo", .name = "solo"},
      {.id = "3", .slug = "bare", .name = ""},
      {.id = "4", .slug = "acme", .name = "Acme Again"},
  };
  LineRun run;
  run.in.Feed("1\n");
  auto chosen = PromptForZamOrganization(orgs, run.io());
  ASSERT_TRUE(chosen.ok()) << chosen.error().Message();
  EXPECT_EQ(*chosen, &orgs[3]);  // the later "acme" replaces the earlier one
  const std::string text = run.out.Contents();
  EXPECT_NE(text.find("Which Zamrix organization would you like to use?"), std::string::npos);
  EXPECT_NE(text.find("Select an organization to create a Plovet token for."), std::string::npos);
  EXPECT_NE(text.find("1. acme (Acme Inc)\n2. solo\n3. bare\n4. acme (Acme Again)\n"),
            std::string::npos)
      << text;

  run.in.Feed("2\n");
  auto solo = PromptForZamOrganization(orgs, run.io());
  ASSERT_TRUE(solo.ok());
  EXPECT_EQ(*solo, &orgs[1]);

  Sink untouched;
  auto none = PromptForZamOrganization({}, {.in_fd = run.in.read_fd(), .out_fd = untouched.fd()});
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().Message(), "no organizations found");
  EXPECT_EQ(untouched.Contents(), "");

  run.in.CloseWrite();
  auto gone = PromptForZamOrganization(orgs, run.io());
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error().Message(), "organization selection cancelled: user aborted");
}

TEST(SelectURLForAlias, OffersEachURLInOrder) {
  LineRun run;
  run.in.Feed("2\n");
  auto url = SelectURLForAlias("prod", {"https://a.test", "https://b.test"}, run.io());
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(*url, "https://b.test");
  const std::string text = run.out.Contents();
  EXPECT_NE(text.find("Unknown alias: prod"), std::string::npos) << text;  // no colour on a file
  EXPECT_NE(text.find("This alias hasn't been used before. Which API URL should it point to?"),
            std::string::npos);
  EXPECT_NE(text.find("1. https://a.test\n2. https://b.test\n"), std::string::npos);

  Sink untouched;
  auto none = SelectURLForAlias("prod", {}, {.in_fd = run.in.read_fd(), .out_fd = untouched.fd()});
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().Message(), "no URLs configured");
  EXPECT_EQ(untouched.Contents(), "");

  run.in.CloseWrite();
  auto gone = SelectURLForAlias("prod", {"https://a.test"}, run.io());
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error().Message(), "URL selection cancelled: user aborted");
}

TEST(PromptForPlovetNameOrSkip, LineModeUsesTheSuggestionOrTheTypedName) {
  LineRun run;
  run.in.Feed("Bad_Name\nmy-box\n\n   \n");
  auto typed = PromptForPlovetNameOrSkip(run.io());
  ASSERT_TRUE(typed.ok());
  EXPECT_EQ(typed->name, "my-box");
  EXPECT_FALSE(typed->skipped);
  const std::string text = run.out.Contents();
  EXPECT_NE(text.find("Name your plovet"), std::string::npos);
  EXPECT_NE(text.find("enter to use suggestion, esc to skip"), std::string::npos);
  EXPECT_NE(text.find("Error: plovet name must contain only"), std::string::npos) << text;

  auto suggested = PromptForPlovetNameOrSkip(run.io());
  ASSERT_TRUE(suggested.ok());
  EXPECT_FALSE(suggested->name.empty());
  EXPECT_FALSE(ValidatePlovetName(suggested->name));

  // Blanks are a typed value: trimmed to nothing, not replaced by the suggestion.
  auto blanks = PromptForPlovetNameOrSkip(run.io());
  ASSERT_TRUE(blanks.ok());
  EXPECT_EQ(blanks->name, "");
  EXPECT_FALSE(blanks->skipped);

  run.in.CloseWrite();
  auto gone = PromptForPlovetNameOrSkip(run.io());
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error().Message(), "plovet name entry cancelled: user aborted");
}

TEST(PromptForPlovetNameOrSkip, ForceTTYRunsTheFormFullScreenFromAPipe) {
  for (const bool close_after : {false, true}) {
    SCOPED_TRACE(close_after);
    LineRun run;
    run.env.Set("FORCE_TTY", "1");
    run.in.Feed("abc\x1b");
    if (close_after) run.in.CloseWrite();
    auto answer = PromptForPlovetNameOrSkip(run.io());
    ASSERT_TRUE(answer.ok()) << answer.error().Message();
    EXPECT_TRUE(answer->skipped);
    EXPECT_EQ(answer->name, "");
  }
  LineRun run;
  run.env.Set("FORCE_TTY", "1");
  run.in.Feed("abc\r");
  auto typed = PromptForPlovetNameOrSkip(run.io());
  ASSERT_TRUE(typed.ok()) << typed.error().Message();
  EXPECT_EQ(typed->name, "abc");
}

// Runs `prompt` on a pseudo-terminal and types `keys` once `shown` is on the screen (keys typed
// earlier would meet the cooked terminal, which eats ctrl+c); the terminal's settings must be
// the same afterwards.
template <class F>
auto OnPty(tui::testing::Pty& pty, const base::MapEnv& env, std::string_view shown,
           std::string_view keys, F prompt) {
  const termios before = pty.Attr();
  const std::size_t from = pty.Output().size();
  decltype(prompt(PromptIO{})) result = base::New("not run");
  std::thread t([&] {
    result = prompt(PromptIO{.env = &env,
                             .in_fd = pty.slave(),
                             .out_fd = pty.slave(),
                             .renderer = kPlain,
                             .handle_signals = false});
  });
  EXPECT_TRUE(pty.WaitFor(shown, from));
  pty.Type(keys);
  t.join();
  EXPECT_TRUE(tui::testing::SameTermios(before, pty.Attr()));
  return result;
}

TEST(Prompts, RunFullScreenOnATerminal) {
  const base::MapEnv env;
  {
    tui::testing::Pty pty;
    ASSERT_TRUE(pty.ok());
    auto yes = OnPty(pty, env, "Authentication Required", "y",
                     [](const PromptIO& io) { return PromptToAuthenticate(io); });
    ASSERT_TRUE(yes.ok()) << yes.error().Message();
    EXPECT_TRUE(*yes);
    EXPECT_TRUE(pty.WaitFor("Yes, authenticate"));
    EXPECT_TRUE(pty.WaitFor("No, cancel"));
  }
  {
    tui::testing::Pty pty;
    ASSERT_TRUE(pty.ok());
    auto url = OnPty(pty, env, "b.test", "\x1b[B\r", [](const PromptIO& io) {
      return SelectURLForAlias("dev", {"https://a.test", "https://b.test"}, io);
    });
    ASSERT_TRUE(url.ok()) << url.error().Message();
    EXPECT_EQ(*url, "https://b.test");
  }
  {
    tui::testing::Pty pty;
    ASSERT_TRUE(pty.ok());
    auto name = OnPty(pty, env, "Name your plovet", "web-1\r",
                      [](const PromptIO& io) { return PromptForPlovetNameOrSkip(io); });
    ASSERT_TRUE(name.ok()) << name.error().Message();
    EXPECT_EQ(name->name, "web-1");
    EXPECT_FALSE(name->skipped);
    EXPECT_TRUE(pty.WaitFor("esc skip")) << pty.Output();
  }
  {
    tui::testing::Pty pty;
    ASSERT_TRUE(pty.ok());
    auto name = OnPty(pty, env, "Name your plovet", "typed\x1b",
                      [](const PromptIO& io) { return PromptForPlovetNameOrSkip(io); });
    ASSERT_TRUE(name.ok()) << name.error().Message();
    EXPECT_TRUE(name->skipped);
    EXPECT_EQ(name->name, "");
  }
}

TEST(Prompts, CancelOnATerminalKeepsItsSettings) {
  const base::MapEnv env;
  tui::testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  auto confirm = OnPty(pty, env, "No", "\x03",
                       [](const PromptIO& io) { return PromptForConfirmation("t", "d", io); });
  ASSERT_FALSE(confirm.ok());
  EXPECT_EQ(confirm.error().Message(), "confirmation cancelled: user aborted");
  auto org = OnPty(pty, env, "acme", "\x1b", [](const PromptIO& io) {
    static const std::vector<ZamOrganization> orgs = {{.slug = "acme"}};
    return PromptForZamOrganization(orgs, io);
  });
  ASSERT_FALSE(org.ok());
  EXPECT_EQ(org.error().Message(), "organization selection cancelled: user aborted");
}

// Standard input that is a character device but no terminal (/dev/null) still counts as
// interactive; the keys then come from the terminal, and without one the prompt fails.
TEST(Prompts, FullScreenReadsKeysFromTheTerminalWhenInputIsNone) {
  const base::MapEnv env;
  tui::testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(null_fd, 0);
  PromptIO io{.env = &env,
              .in_fd = null_fd,
              .out_fd = pty.slave(),
              .renderer = kPlain,
              .handle_signals = false,
              .tty_path = ::ttyname(pty.slave())};
  static const std::vector<ZamOrganization> orgs = {{.slug = "acme"}, {.slug = "beta"}};
  base::Result<const ZamOrganization*> org = base::New("not run");
  std::thread t([&] { org = PromptForZamOrganization(orgs, io); });
  EXPECT_TRUE(pty.WaitFor("beta"));
  pty.Type("\x1b[B\r");
  t.join();
  ASSERT_TRUE(org.ok()) << org.error().Message();
  EXPECT_EQ((*org)->slug, "beta");

  base::Result<bool> yes = base::New("not run");
  const std::size_t from = pty.Output().size();
  std::thread t2([&] { yes = PromptForConfirmation("Sure?", "d", io); });
  EXPECT_TRUE(pty.WaitFor("Sure?", from));
  pty.Type("y");
  t2.join();
  ASSERT_TRUE(yes.ok()) << yes.error().Message();
  EXPECT_TRUE(*yes);

  io.tty_path = "/nonexistent/tty";
  auto none = PromptForConfirmation("Sure?", "d", io);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().Message(),
            "confirmation cancelled: no terminal to read keys from: open /nonexistent/tty: no "
            "such file or directory");
  ::close(null_fd);
}

TEST(Prompts, AccessibleMakesEveryPromptLineBasedOnATerminal) {
  const base::MapEnv env{{"ACCESSIBLE", "1"}};
  tui::testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  auto yes = OnPty(pty, env, "[y/N]", "yes\n",
                   [](const PromptIO& io) { return PromptToAuthenticate(io); });
  ASSERT_TRUE(yes.ok()) << yes.error().Message();
  EXPECT_TRUE(*yes);
  auto code = OnPty(pty, env, "invite code", "abc\n",
                    [](const PromptIO& io) { return PromptForInviteCode(io); });
  ASSERT_TRUE(code.ok());
  EXPECT_EQ(*code, "abc");
  EXPECT_TRUE(pty.WaitFor("Yes, authenticate/No, cancel [y/N]")) << pty.Output();
}

// The direct select takes its keys the way every prompt does: FORCE_TTY keeps a pipe, a terminal
// to fall back on must be one, and it stays full-screen whatever ACCESSIBLE says.
TEST(RunSelect, ReadsKeysAsEveryPromptDoes) {
  auto select = [] {
    auto s = std::make_unique<tui::Select>();
    s->Title("Select a plovet").Options({{"alpha", "alpha"}, {"beta", "beta"}});
    return s;
  };
  {
    LineRun run;
    run.env.Set("FORCE_TTY", "1");
    run.in.Feed("\x1b[B\r");
    auto s = select();
    ASSERT_FALSE(RunSelect(base::Context::Background(), *s, run.io()));
    EXPECT_EQ(s->GetValue(), "beta");
  }
  {
    LineRun run;
    run.in.Feed("\x1b[B\r");
    PromptIO io = run.io();
    io.tty_path = "/dev/null";  // opens, but is no terminal
    auto s = select();
    base::Error err = RunSelect(base::Context::Background(), *s, io);
    EXPECT_EQ(err.Message(), "no terminal to read keys from: /dev/null is not a terminal");
  }
  const base::MapEnv env{{"ACCESSIBLE", "1"}};
  tui::testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  auto s = select();
  auto chosen = OnPty(pty, env, "beta", "\x1b[B\r", [&](const PromptIO& io) {
    return RunSelect(base::Context::Background(), *s, io);
  });
  EXPECT_FALSE(chosen) << chosen.Message();
  EXPECT_EQ(s->GetValue(), "beta");
  EXPECT_EQ(pty.Output().find("Enter a number"), std::string::npos);
}

TEST(PlovetTheme, ChangesTheStockTheme) {
  const tui::Theme t = PlovetTheme();
  constexpr tui::Renderer kLight{tui::ColorProfile::kAnsi256, false};
  EXPECT_EQ(t.focused.description.Render("d", kLight), "\x1b[38;5;240md\x1b[0m");
  EXPECT_EQ(t.blurred.title.Render("t", kLight).find("38;5;240"), 2U);
  EXPECT_NE(t.focused.title.Prefix(kLight).find('1'), std::string::npos);
  EXPECT_NE(t.focused.selected_option.Prefix(kLight).find("38;5;33"), std::string::npos);
  EXPECT_NE(t.focused.select_selector.Prefix(kLight).find("38;5;34"), std::string::npos);
}

}  // namespace
}  // namespace plovet::prompts

#include "client/plovettrack/resolve.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client/format/api_messages.h"
#include "lib/base/env.h"
#include "lib/tui/pty_harness.h"
#include "lib/tui/style.h"

namespace plovet::plovettrack {
namespace {

using std::chrono::system_clock;

constexpr tui::Renderer kPlain{tui::ColorProfile::kNone, true};

PlovetRecord Rec(std::string org, std::string url, std::int64_t uses, std::int64_t at) {
  return PlovetRecord{
      .organization = std::move(org),
      .url = std::move(url),
      .last_used = base::Time::Utc(system_clock::time_point(std::chrono::seconds(at))),
      .use_count = uses};
}

// "web" is held by alpha (used once) and beta (used three times); "solo" by alpha alone;
// "twin" by alpha at two URLs, the second more recent at equal use, and by beta.
KnownPlovets Snapshot(std::string default_org) {
  KnownPlovets k;
  k.default_org = std::move(default_org);
  k.plovets["web"] = {Rec("alpha", "https://a.test", 1, 100), Rec("beta", "https://b.test", 3, 50)};
  k.plovets["solo"] = {Rec("alpha", "https://a.test", 1, 100)};
  k.plovets["twin"] = {Rec("alpha", "https://a.test", 2, 100), Rec("beta", "https://b.test", 5, 10),
                       Rec("alpha", "https://a2.test", 2, 200)};
  return k;
}

struct Case {
  const char* what;
  std::string default_org;
  std::string plovet;
  std::string_view source;
  std::string org;
  std::string url;
};

// Answers that never reach the prompt, the same with and without a terminal.
const std::vector<Case> kSettled = {
    {"no record", "", "gone", kSourceUnknown, "", ""},
    {"one record", "", "solo", kSourceUnique, "alpha", "https://a.test"},
    {"one record beats another default", "beta", "solo", kSourceUnique, "alpha", "https://a.test"},
    {"default among several", "alpha", "web", kSourceDefault, "alpha", "https://a.test"},
    {"default at two URLs takes the more recent at equal use", "alpha", "twin", kSourceDefault,
     "alpha", "https://a2.test"},
};

void ExpectCase(const Case& c, const Resolution& r) {
  SCOPED_TRACE(c.what);
  EXPECT_EQ(r.source, c.source);
  EXPECT_EQ(r.resolved, !c.org.empty());
  EXPECT_EQ(r.organization, c.org);
  EXPECT_EQ(r.url, c.url);
  EXPECT_FALSE(r.error);
}

TEST(ResolveOrgForPlovet, WithoutATerminalSettlesOrAsksForTheOrgFlag) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const base::MapEnv env;
  const prompts::PromptIO io{
      .env = &env, .in_fd = fds[0], .out_fd = fds[1], .renderer = kPlain, .handle_signals = false};
  const bool tty = format::IsTTY(io.out_fd);
  EXPECT_FALSE(tty);
  for (const Case& c : kSettled)
    ExpectCase(c, ResolveOrgForPlovet(Snapshot(c.default_org), c.plovet, "", tty, io));

  struct Ambiguous {
    std::string default_org;
    std::string plovet;
    std::string names;
  };
  for (const Ambiguous& a : std::vector<Ambiguous>{
           {"", "web", "beta, alpha"},
           {"gamma", "web", "beta, alpha"},  // a default that does not hold the name
           {"", "twin", "beta, alpha, alpha"},
       }) {
    SCOPED_TRACE(a.plovet + " default=" + a.default_org);
    const Resolution r = ResolveOrgForPlovet(Snapshot(a.default_org), a.plovet, "exec", tty, io);
    EXPECT_EQ(r.source, kSourceAmbiguous);
    EXPECT_FALSE(r.resolved);
    EXPECT_TRUE(r.organization.empty() && r.url.empty());
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error.Message(), "plovet '" + a.plovet + "' exists in multiple organizations: " +
                                     a.names + ". Please specify the organization with -o <org>");
  }
  ::close(fds[1]);
  char c = 0;
  EXPECT_EQ(::read(fds[0], &c, 1), 0) << "nothing may be written without a terminal";
  ::close(fds[0]);
}

// Runs the resolution on a pseudo-terminal and types `keys` once `shown` is on the screen.
Resolution OnPty(tui::testing::Pty& pty, const base::MapEnv& env, const KnownPlovets& known,
                 const std::string& plovet, const std::string& operation, std::string_view shown,
                 std::string_view keys) {
  const termios before = pty.Attr();
  const prompts::PromptIO io{.env = &env,
                             .in_fd = pty.slave(),
                             .out_fd = pty.slave(),
                             .renderer = kPlain,
                             .handle_signals = false};
  Resolution r;
  std::thread t(
      [&] { r = ResolveOrgForPlovet(known, plovet, operation, format::IsTTY(io.out_fd), io); });
  EXPECT_TRUE(pty.WaitFor(shown));
  pty.Type(keys);
  t.join();
  EXPECT_TRUE(tui::testing::SameTermios(before, pty.Attr()));
  return r;
}

TEST(ResolveOrgForPlovet, OnATerminalAsksOnlyWhenNothingElseSettlesIt) {
  const base::MapEnv env;
  {
    tui::testing::Pty pty;
    ASSERT_TRUE(pty.ok());
    const prompts::PromptIO io{.env = &env,
                               .in_fd = pty.slave(),
                               .out_fd = pty.slave(),
                               .renderer = kPlain,
                               .handle_signals = false};
    ASSERT_TRUE(format::IsTTY(io.out_fd));
    for (const Case& c : kSettled)
      ExpectCase(c, ResolveOrgForPlovet(Snapshot(c.default_org), c.plovet, "exec", true, io));
    EXPECT_EQ(pty.Output(), "") << "settled answers never draw the prompt";
  }
  {
    // Most used first: beta, then alpha; down and enter picks alpha.
    tui::testing::Pty pty;
    const Resolution r = OnPty(pty, env, Snapshot(""), "web", "exec",
                               "alpha at https://a.test/v1/plovets/web/exec", "\x1b[B\r");
    EXPECT_EQ(r.source, kSourcePrompt);
    EXPECT_TRUE(r.resolved);
    EXPECT_EQ(r.organization, "alpha");
    EXPECT_EQ(r.url, "https://a.test");
    EXPECT_FALSE(r.error);
    const std::string screen = pty.Output();
    EXPECT_NE(screen.find("beta at https://b.test/v1/plovets/web/exec"), std::string::npos);
    EXPECT_NE(screen.find("exists in multiple organizations"), std::string::npos);
    EXPECT_NE(screen.find("Which organization would you like to use?"), std::string::npos);
  }
  {
    // A default that does not hold the name still asks; without an operation the label is the URL.
    tui::testing::Pty pty;
    const Resolution r =
        OnPty(pty, env, Snapshot("gamma"), "twin", "", "alpha at https://a2.test", "\r");
    EXPECT_EQ(r.source, kSourcePrompt);
    EXPECT_EQ(r.organization, "beta");
    EXPECT_EQ(r.url, "https://b.test");
  }
  {
    const base::MapEnv plain{{"NO_COLOR", "1"}};
    tui::testing::Pty pty;
    const Resolution r = OnPty(pty, plain, Snapshot(""), "web", "",
                               "Plovet 'web' exists in multiple organizations", "\x1b");
    EXPECT_EQ(r.source, kSourcePromptError);
    EXPECT_FALSE(r.resolved);
    EXPECT_TRUE(r.organization.empty() && r.url.empty());
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error.Message().rfind("organization selection cancelled: ", 0), 0u)
        << r.error.Message();
    EXPECT_TRUE(base::Is(r.error, tui::kUserAborted));
  }
}

// What is piped into the command is the command's: the choice is read from the terminal.
TEST(PromptForOrgSelection, ReadsKeysFromTheTerminalNotFromPipedInput) {
  const base::MapEnv env;
  tui::testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  int data[2];
  ASSERT_EQ(::pipe(data), 0);
  const std::string piped = "important data\n";
  ASSERT_EQ(::write(data[1], piped.data(), piped.size()), static_cast<ssize_t>(piped.size()));
  ::close(data[1]);
  const std::vector<OrgMatch> matches = {{.organization = "beta", .url = "https://b.test"},
                                         {.organization = "alpha", .url = "https://a.test"}};
  prompts::PromptIO io{.env = &env,
                       .in_fd = data[0],
                       .out_fd = pty.slave(),
                       .renderer = kPlain,
                       .handle_signals = false,
                       .tty_path = ::ttyname(pty.slave())};
  base::Result<OrgOption> got = base::New("not run");
  std::thread t([&] { got = PromptForOrgSelection("web", "", matches, io); });
  EXPECT_TRUE(pty.WaitFor("alpha at https://a.test"));
  pty.Type("\x1b[B\r");
  t.join();
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_EQ(got->name, "alpha");

  // Without a terminal to read from, the prompt fails without touching the input.
  io.tty_path = "/nonexistent/tty";
  got = PromptForOrgSelection("web", "", matches, io);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(),
            "organization selection cancelled: no terminal to read keys from: open "
            "/nonexistent/tty: no such file or directory");

  std::string left(64, '\0');
  const ssize_t n = ::read(data[0], left.data(), left.size());
  EXPECT_EQ(left.substr(0, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), piped)
      << "every byte stays for the command";
  ::close(data[0]);

  // FORCE_TTY keeps the input, keys and all.
  const base::MapEnv forced{{"FORCE_TTY", "1"}};
  int keys[2];
  ASSERT_EQ(::pipe(keys), 0);
  ASSERT_EQ(::write(keys[1], "\x1b[B\r", 4), 4);
  io.env = &forced;
  io.in_fd = keys[0];
  got = PromptForOrgSelection("web", "", matches, io);
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_EQ(got->name, "alpha");
  ::close(keys[0]);
  ::close(keys[1]);
}

TEST(PromptForOrgSelection, ColoursThePlovetNameInTheTitle) {
  const base::MapEnv env;
  tui::testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  const prompts::PromptIO io{.env = &env,
                             .in_fd = pty.slave(),
                             .out_fd = pty.slave(),
                             .renderer = kPlain,
                             .handle_signals = false};
  const std::vector<OrgMatch> matches = {{.organization = "acme", .url = "https://a.test"}};
  base::Result<OrgOption> got = base::New("not run");
  std::thread t([&] { got = PromptForOrgSelection("web", "", matches, io); });
  EXPECT_TRUE(pty.WaitFor("Plovet '\x1b[92mweb\x1b[0m' exists"));
  pty.Type("\r");
  t.join();
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_EQ(got->name, "acme");
  EXPECT_EQ(got->url, "https://a.test");
}

}  // namespace
}  // namespace plovet::plovettrack

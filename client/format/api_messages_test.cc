#include "client/format/api_messages.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "lib/tui/pty_harness.h"
#include "sdk/client.h"

namespace plovet::format {
namespace {

constexpr tui::Renderer kPlain{tui::ColorProfile::kNone, true};

config::Organization MakeOrg(std::string name, std::string url) {
  config::Organization o;
  o.name = std::move(name);
  o.url = std::move(url);
  return o;
}

TEST(GetPlovetsAPIURL, TakesOrganisationThenEnvironmentThenDefault) {
  const base::MapEnv none;
  const base::MapEnv both{{"PLOVET_URL", "https://one.test/"},
                          {"PLOVETS_API_URL", "https://two.test"}};
  const base::MapEnv second{{"PLOVETS_API_URL", "https://two.test:99/x"}};
  const auto with_url = MakeOrg("acme", "https://user:pw@h.test:8443/p?q#f");
  const auto without_url = MakeOrg("acme", "");
  const auto socket = MakeOrg("my org/../x", std::string(kLocalSocketURL));
  const auto bare = MakeOrg("acme", "not a url//");
  const auto v6 = MakeOrg("acme", "http://[::1]:8080/api");
  const auto scheme_less = MakeOrg("acme", "api.example.com/");
  struct Case {
    const char* name;
    const config::Organization* org;
    const base::Env& env;
    std::string want;
  } cases[] = {
      {"org URL reduced, env ignored", &with_url, both, "https://h.test:8443"},
      {"empty org URL uses PLOVET_URL first", &without_url, both, "https://one.test"},
      {"no org, second variable", nullptr, second, "https://two.test:99"},
      {"nothing set", nullptr, none, plovets::DefaultBaseURL()},
      {"socket org, name escaped", &socket, both, "http://localhost/v1/orgs/my%20org%2F..%2Fx"},
      {"unparsable text trimmed", &bare, none, "not a url"},
      {"IPv6 brackets kept", &v6, none, "http://[::1]:8080"},
      {"scheme-less text trimmed, not \"://\"", &scheme_less, none, "api.example.com"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetPlovetsAPIURL(c.org, c.env), c.want);
  }
}

TEST(BuildPlovetProxyURL, JoinsBaseNameAndPath) {
  const base::MapEnv env{{"PLOVET_URL", "http://127.0.0.1:9/"}};
  EXPECT_EQ(*BuildPlovetProxyURL(nullptr, "web", "", env), "http://127.0.0.1:9/v1/plovets/web");
  EXPECT_EQ(*BuildPlovetProxyURL(nullptr, "web", "/a/b?c", env),
            "http://127.0.0.1:9/v1/plovets/web/a/b?c");
  EXPECT_EQ(*BuildPlovetProxyURL(nullptr, "web", "a/b?c", env),
            "http://127.0.0.1:9/v1/plovets/web/a/b?c");
  // A name cannot step out of its own path.
  EXPECT_EQ(*BuildPlovetProxyURL(nullptr, "../x?y#z", "", env),
            "http://127.0.0.1:9/v1/plovets/..%2Fx%3Fy%23z");
  // Names that no escaping keeps one segment never become a URL.
  for (const char* name : {"", ".", ".."}) {
    auto url = BuildPlovetProxyURL(nullptr, name, "/checkpoints/v1", env);
    ASSERT_FALSE(url.ok()) << name;
    EXPECT_EQ(url.error().Message(),
              fmt::format("invalid plovet name \"{}\": must not be empty, \".\" or \"..\"", name));
  }
}

std::shared_ptr<plovets::APIError> Answer(int status, std::string code, std::string message) {
  auto e = std::make_shared<plovets::APIError>();
  e->StatusCode = status;
  e->ErrorCode = std::move(code);
  e->Message = std::move(message);
  return e;
}

TEST(FormatRateLimitError, ListsTheFiguresTheAnswerCarries) {
  const Output out{.renderer = kPlain};
  auto creation = Answer(429, "plovet_creation_rate_limited", "too many");
  EXPECT_EQ(FormatRateLimitError(*creation, out), "✗ too many");
  creation->RetryAfterHeader = 30;
  EXPECT_EQ(FormatRateLimitError(*creation, out), "✗ too many\n  Retry after: 30s");
  creation->Limit = 5;
  creation->WindowSeconds = 3600;
  creation->RetryAfterSeconds = 12;
  EXPECT_EQ(FormatRateLimitError(*creation, out),
            "✗ too many\n  Limit: 5 plovets per 3600s window\n  Retry after: 12s");

  auto concurrent = Answer(429, "concurrent_plovet_limit_exceeded", "busy");
  concurrent->Limit = 3;
  concurrent->CurrentCount = 3;
  EXPECT_EQ(FormatRateLimitError(*concurrent, out),
            "✗ busy\n  Current: 3/3 concurrent plovets\n"
            "  Run 'plovet list' to see active plovets\n"
            "  Run 'plovet destroy <name>' to free up capacity");
  concurrent->CurrentCount = 0;
  EXPECT_EQ(FormatRateLimitError(*concurrent, out),
            "✗ busy\n  Run 'plovet list' to see active plovets\n"
            "  Run 'plovet destroy <name>' to free up capacity");

  EXPECT_EQ(FormatRateLimitError(*Answer(429, "other", "slow down"), out), "✗ slow down");
  // An answer with only a code still says something.
  EXPECT_EQ(FormatRateLimitError(*Answer(429, "plovet_creation_rate_limited", ""), out),
            "✗ plovet_creation_rate_limited");
}

TEST(FormatAPIError, RecognisesOnlyAnUnwrappedRateLimitAnswer) {
  const Output out{.renderer = kPlain};
  const base::Error limited(Answer(429, "x", "slow down"));
  const base::Error missing(Answer(404, "not_found", "no such plovet"));
  EXPECT_NE(IsRateLimitError(limited), nullptr);
  EXPECT_EQ(IsRateLimitError(missing), nullptr);
  EXPECT_EQ(IsRateLimitError(base::Wrap(limited, "create")), nullptr);
  EXPECT_EQ(FormatAPIError(limited, out), "✗ slow down");
  EXPECT_EQ(FormatAPIError(missing, out), "✗ no such plovet");
  EXPECT_EQ(FormatAPIError(base::Wrap(limited, "create"), out), "✗ create: slow down");
}

class Captured {
 public:
  Captured() { EXPECT_EQ(::pipe2(fds_, O_CLOEXEC), 0); }
  Captured(const Captured&) = delete;
  Captured& operator=(const Captured&) = delete;
  ~Captured() {
    for (int fd : fds_)
      if (fd >= 0) ::close(fd);
  }
  [[nodiscard]] int write_fd() const { return fds_[1]; }
  [[nodiscard]] int read_fd() const { return fds_[0]; }
  std::string Take() {
    ::close(fds_[1]);
    fds_[1] = -1;
    std::string s;
    char buf[1024];
    ssize_t n = 0;
    while ((n = ::read(fds_[0], buf, sizeof buf)) > 0)
      s.append(buf, static_cast<std::size_t>(n));
    return s;
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST(PromptUpgradeIfAvailable, PrintsTheURLWithoutATerminal) {
  Captured in, err;
  int calls = 0;
  const BrowserOpener open = [&](const std::string&) {
    ++calls;
    return base::Error();
  };
  const UpgradeOfferIO io{
      .in_fd = in.read_fd(), .err_fd = err.write_fd(), .out = {.renderer = kPlain}};
  EXPECT_FALSE(PromptUpgradeIfAvailable(nullptr, open, io));
  auto answer = Answer(429, "x", "m");
  EXPECT_FALSE(PromptUpgradeIfAvailable(answer.get(), open, io));
  answer->UpgradeAvailable = true;
  EXPECT_FALSE(PromptUpgradeIfAvailable(answer.get(), open, io));
  answer->UpgradeURL = "https://up.test/plans";
  EXPECT_FALSE(PromptUpgradeIfAvailable(answer.get(), open, io));
  answer->UpgradeURL = "file:///etc/passwd";
  EXPECT_FALSE(PromptUpgradeIfAvailable(answer.get(), open, io));
  EXPECT_EQ(err.Take(),
            "\n  Upgrade: " + DefaultUpgradeURL() +
                "\n\n  Upgrade: https://up.test/plans\n\n  Upgrade: " + DefaultUpgradeURL() + "\n");
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(DefaultUpgradeURL().starts_with("https://"));
  EXPECT_TRUE(DefaultUpgradeURL().ends_with("/account"));
}

TEST(PromptUpgradeIfAvailable, OpensThePageAfterEnterOnATerminal) {
  auto answer = Answer(429, "x", "m");
  answer->UpgradeAvailable = true;
  answer->UpgradeURL = "https://up.test/plans";
  struct Case {
    const char* name;
    const char* keys;
    bool give_opener;
    bool opener_fails;
    bool want;
    const char* want_tail;
  } cases[] = {
      {"opened", "\n", true, false, true, "✓ Opened https://up.test/plans\n"},
      {"opener failed", "\n", true, true, false,
       "  Could not open browser. Visit: https://up.test/plans\n"},
      {"input ended", "\x04", true, false, false, ": "},
      {"no opener", "\n", false, false, false, ": "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tui::testing::Pty pty;
    ASSERT_TRUE(pty.ok());
    Captured err;
    std::string opened;
    BrowserOpener open;
    if (c.give_opener) {
      open = [&](const std::string& url) {
        opened = url;
        return c.opener_fails ? base::New("no browser") : base::Error();
      };
    }
    pty.Type(c.keys);
    const bool got = PromptUpgradeIfAvailable(
        answer.get(), open,
        {.in_fd = pty.slave(), .err_fd = err.write_fd(), .out = {.renderer = kPlain}});
    EXPECT_EQ(got, c.want);
    const std::string text = err.Take();
    EXPECT_TRUE(text.starts_with("\n  Press Enter to open upgrade page, or Ctrl+C to exit: "))
        << text;
    EXPECT_TRUE(text.ends_with(c.want_tail)) << text;
    if (c.give_opener && c.keys[0] == '\n') {
      EXPECT_EQ(opened, "https://up.test/plans");
    }
  }
}

TEST(IsTTY, CountsCharacterDevicesOnly) {
  const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  std::FILE* file = std::tmpfile();
  Captured pipe;
  EXPECT_TRUE(IsTTY(devnull));
  EXPECT_FALSE(IsTTY(::fileno(file)));
  EXPECT_FALSE(IsTTY(pipe.write_fd()));
  EXPECT_FALSE(IsTTY(-1));
  ::close(devnull);
  std::fclose(file);
}

}  // namespace
}  // namespace plovet::format

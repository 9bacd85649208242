// The update check against the stand-in's release store, its notice and the version text.
#include "client/release/update_check.h"

#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <sstream>

#include <gtest/gtest.h>

#include "client/config/config.h"
#include "lib/base/atomicfile.h"
#include "lib/base/json.h"
#include "lib/base/timefmt.h"
#include "lib/tui/hostile_text.h"
#include "testing/fakeservice/fake_service.h"
#include "testing/fakeservice/release_store.h"

namespace plovet::release {
namespace {

using std::chrono::hours;
using std::chrono::seconds;

// 2026-03-01T10:00:00Z.
const base::WallClock::TimePoint kNow{seconds(1772359200)};

std::string Stamp(base::WallClock::TimePoint t) {
  return base::FormatRFC3339(base::Time::Utc(t));
}

/// A record in memory that counts its saves.
class FakeRecord final : public CheckRecord {
 public:
  explicit FakeRecord(std::string channel = {}, std::string last = {})
      : channel_(std::move(channel)), last_(std::move(last)) {}
  std::string Channel() override { return channel_; }
  std::string LastVersionCheck() override {
    const std::lock_guard lock(mu_);
    return last_;
  }
  base::Error RecordCheck(const std::string& checked_at,
                          const std::string& latest_version) override {
    const std::lock_guard lock(mu_);
    last_ = checked_at;
    latest_ = latest_version;
    ++saves_;
    return {};
  }
  int Saves() {
    const std::lock_guard lock(mu_);
    return saves_;
  }
  std::string Latest() {
    const std::lock_guard lock(mu_);
    return latest_;
  }

 private:
  std::mutex mu_;
  std::string channel_;
  std::string last_;
  std::string latest_;
  int saves_ = 0;
};

// Waits for the check to end (it always closes its queue) and gives its report, if any.
std::shared_ptr<const UpdateInfo> Report(UpdateQueue& q) {
  auto got = q.RecvFor({}, seconds(20));
  EXPECT_TRUE(got.has_value()) << "the check did not end";
  if (!got || !got->ok()) return nullptr;
  auto info = **got;
  EXPECT_FALSE(q.Recv({}).ok()) << "more than one report";
  return info;
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.Install(svc);
    ASSERT_FALSE(svc.Start());
  }
  UpdateCheckOptions Options(std::shared_ptr<CheckRecord> record) {
    return {
        .record = std::move(record), .env = &env, .clock = &clock, .base_url = store.BaseURL(svc)};
  }

  fakeservice::FakeService svc;
  fakeservice::ReleaseStore store;
  base::MapEnv env;
  base::FakeWallClock clock{kNow};
};

TEST(DisplayVersion, ShowsTheShortCommitOrRevision) {
  EXPECT_EQ(DisplayVersion("1.2.3", "abcdefg", "zzz"), "1.2.3 (abcdefg)");
  EXPECT_EQ(DisplayVersion("1.2.3", "abcdefghijkl", ""), "1.2.3 (abcdefg)");
  EXPECT_EQ(DisplayVersion("1.2.3", "", "0123456789"), "1.2.3 (0123456)");
  EXPECT_EQ(DisplayVersion("dev", "", ""), "dev (unknown)");
  EXPECT_EQ(DisplayVersion("1.0", "abc", ""), "1.0 (abc)");
}

TEST(ShouldCheckVersion, FollowsTheDailyRuleAndTheSwitches) {
  const base::FakeWallClock clock{kNow};
  struct Case {
    std::string name;
    std::string last;
    std::string upgrade_check;
    std::string debug;
    bool want;
  };
  const Case cases[] = {
      {"never checked", "", "", "", true},
      {"an hour ago", Stamp(kNow - hours(1)), "", "", false},
      {"a day and a second ago", Stamp(kNow - hours(24) - seconds(1)), "", "", true},
      {"exactly a day ago", Stamp(kNow - hours(24)), "", "", false},
      {"unparsable", "yesterday", "", "", true},
      {"forced", Stamp(kNow - hours(1)), "true", "", true},
      {"only true counts", Stamp(kNow - hours(1)), "1", "TRUE", false},
      {"debug", Stamp(kNow - hours(1)), "", "true", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRecord record("", c.last);
    base::MapEnv env;
    if (!c.upgrade_check.empty()) env.Set("UPGRADE_CHECK", c.upgrade_check);
    if (!c.debug.empty()) env.Set("PLOVET_VERSION_DEBUG", c.debug);
    EXPECT_EQ(ShouldCheckVersion(record, env, clock), c.want);
  }
}

TEST_F(UpdateCheckTest, ANewerReleaseIsReportedAndRecorded) {
  store.Publish({.version = "1.5.0", .channels = {"beta"}});
  auto record = std::make_shared<FakeRecord>("beta");
  auto q = CheckForUpdatesAsync(Options(record), "1.4.0", "/usr/bin/plovet");
  auto info = Report(*q);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->current_version, "1.4.0");
  EXPECT_EQ(info->latest_version, "1.5.0");
  EXPECT_EQ(info->cmd_path, "/usr/bin/plovet");
  EXPECT_FALSE(info->detailed_info);
  EXPECT_EQ(info->channel_versions, (std::map<std::string, std::string>{{"beta", "1.5.0"}}));
  EXPECT_EQ(info->current_channel, "beta");
  EXPECT_EQ(record->Saves(), 1);
  EXPECT_EQ(record->Latest(), "1.5.0");
  EXPECT_EQ(record->LastVersionCheck(), base::FormatRFC3339(base::Time::Local(kNow)));
}

TEST_F(UpdateCheckTest, OnlyADifferentReleaseIsNewsOutsideDebugMode) {
  store.Publish({.version = "1.5.0"});
  struct Case {
    std::string version;
    bool news;
  };
  // A running version newer than the channel's still differs, so it is reported.
  const Case cases[] = {{"1.5.0", false}, {"dev", false}, {"", false}, {"1.6.0", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    auto record = std::make_shared<FakeRecord>();
    auto info = Report(*CheckForUpdatesAsync(Options(record), c.version, "plovet"));
    EXPECT_EQ(info != nullptr, c.news);
    EXPECT_EQ(record->Saves(), 1) << "every completed check is recorded";
  }
}

TEST_F(UpdateCheckTest, ACheckThatIsNotDueAsksNothing) {
  store.Publish({.version = "1.5.0"});
  auto record = std::make_shared<FakeRecord>("", Stamp(kNow - hours(1)));
  auto q = CheckForUpdatesAsync(Options(record), "1.4.0", "plovet");
  EXPECT_TRUE(q->Closed());
  EXPECT_EQ(Report(*q), nullptr);
  EXPECT_TRUE(svc.Requests().empty());
  EXPECT_EQ(record->Saves(), 0);
}

TEST_F(UpdateCheckTest, AFailedFetchRecordsNothingAndIsShownOnlyInDebugMode) {
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    if (debug) env.Set("PLOVET_VERSION_DEBUG", "true");
    auto record = std::make_shared<FakeRecord>("gone");
    auto info = Report(*CheckForUpdatesAsync(Options(record), "1.4.0", "plovet"));
    EXPECT_EQ(record->Saves(), 0);
    if (!debug) {
      EXPECT_EQ(info, nullptr);
      continue;
    }
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->latest_version, "error: no such channel: gone");
    EXPECT_TRUE(info->detailed_info);
    EXPECT_TRUE(info->channel_versions.empty());
    EXPECT_EQ(info->current_channel, "gone");
    EXPECT_EQ(info->cmd_path, "");
  }
}

// A store whose manifest names a version of any text: the check refuses it (nothing is recorded
// or reported), and the notice of debug mode shows the refusal without obeying it.
TEST_F(UpdateCheckTest, AManifestVersionThatIsNotTheOneAskedForIsRefused) {
  store.SetPointer("release", "9.9.9");
  std::vector<std::string> versions = {"9.9.8", ""};
  for (const auto& h : tui::testing::HostileTexts()) {
    versions.push_back(h.text);
    versions.push_back("9.9.9" + h.text);
  }
  const base::MapEnv term{{"TERM", "xterm"}};
  for (const bool debug : {false, true}) {
    if (debug) env.Set("PLOVET_VERSION_DEBUG", "true");
    for (const std::string& version : versions) {
      SCOPED_TRACE(std::string(debug ? "debug / " : "") + base::JsonDump(base::Json(version)));
      store.SetManifest("9.9.9", R"({"version":)" + base::JsonDump(base::Json(version)) + "}");
      auto record = std::make_shared<FakeRecord>();
      auto queue = CheckForUpdatesAsync(Options(record), "1.0.0", "plovet");
      std::ostringstream err;
      PrintUpdateMessage(queue,
                         {.err = &err, .err_is_terminal = true, .env = &term, .wait = seconds(20)});
      EXPECT_EQ(record->Saves(), 0);
      EXPECT_EQ(tui::testing::TerminalUnsafe(err.str()), "") << err.str();
      if (debug) {
        EXPECT_NE(err.str().find("Selected: error: manifest of version \"9.9.9\" names version "),
                  std::string::npos)
            << err.str();
      } else {
        EXPECT_EQ(err.str(), "");
      }
    }
  }
}

// Whatever reaches a report (a failure's text, a channel from the configuration) is shown on
// the terminal, never obeyed, in every form of the notice.
TEST(FormatUpdateMessage, ShowsOutsideTextWithoutObeyingIt) {
  for (const auto& h : tui::testing::HostileTexts()) {
    for (const bool debug : {false, true}) {
      for (const bool color : {false, true}) {
        SCOPED_TRACE(std::string(h.name) + (debug ? " / debug" : "") + (color ? " / colour" : ""));
        const UpdateInfo info{.current_version = "1.0.0",
                              .latest_version = "2.0.0" + h.text,
                              .cmd_path = "plovet",
                              .detailed_info = debug,
                              .channel_versions = {{"beta" + h.text, "2.0.0" + h.text}},
                              .current_channel = "beta" + h.text};
        const std::string shown = FormatUpdateMessage(info, color);
        EXPECT_EQ(tui::testing::TerminalUnsafe(shown), "") << shown;
      }
    }
  }
}

TEST(FormatUpdateMessage, PrintsTheNoticeBytes) {
  const UpdateInfo plain{.current_version = "1.4.0",
                         .latest_version = "1.5.0",
                         .cmd_path = "plovet",
                         .channel_versions = {{"release", "1.5.0"}},
                         .current_channel = "release"};
  UpdateInfo debug = plain;
  debug.detailed_info = true;
  UpdateInfo dev = debug;
  dev.current_version = "dev";
  UpdateInfo same = debug;
  same.current_version = "1.5.0";
  UpdateInfo failed = debug;
  failed.latest_version = "error: no such channel: beta";
  failed.channel_versions.clear();
  failed.cmd_path.clear();
  struct Case {
    std::string name;
    UpdateInfo info;
    bool color;
    std::string want;
  };
  const Case cases[] = {
      {"plain", plain, false,
       "\nUpgrade available (1.4.0 \u2192 1.5.0)\nRun 'plovet upgrade' to update\n\n"},
      {"plain colour", plain, true,
       "\n\33[33mUpgrade available\33[0m (1.4.0 \u2192 1.5.0)\n"
       "Run '\33[36mplovet upgrade\33[0m' to update\n\n"},
      {"debug upgrade", debug, false,
       "\nVersion check debug:\n  Current: 1.4.0 (channel: release)\n  Found:\n"
       "    release: 1.5.0\n  Selected: 1.5.0\n\nUpgrade available (1.4.0 \u2192 1.5.0)\n"
       "Run 'plovet upgrade' to update\n\n"},
      {"debug dev", dev, true,
       "\nVersion check debug:\n  Current: dev (channel: release)\n  Found:\n"
       "    release: 1.5.0\n  Selected: 1.5.0\n\nRunning development version\n"
       "Run 'plovet upgrade' to install release version\n\n"},
      {"debug up to date", same, false,
       "\nVersion check debug:\n  Current: 1.5.0 (channel: release)\n  Found:\n"
       "    release: 1.5.0\n  Selected: 1.5.0\n\nUp to date\n\n"},
      {"debug up to date colour", same, true,
       "\nVersion check debug:\n  Current: 1.5.0 (channel: release)\n  Found:\n"
       "    release: 1.5.0\n  Selected: 1.5.0\n\n\33[32mUp to date\33[0m\n\n"},
      {"debug error", failed, true,
       "\nVersion check debug:\n  Current: 1.4.0 (channel: release)\n"
       "  Selected: error: no such channel: beta\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatUpdateMessage(c.info, c.color), c.want);
  }
}

TEST(PrintUpdateMessage, PrintsOnlyOnATerminalAndWaitsAtMostItsBound) {
  const auto with_report = [] {
    auto q = std::make_shared<UpdateQueue>(1);
    q->TrySend(std::make_shared<UpdateInfo>(
        UpdateInfo{.current_version = "1.0", .latest_version = "2.0", .cmd_path = "plovet"}));
    q->Close();
    return q;
  };
  struct Case {
    std::string name;
    std::shared_ptr<UpdateQueue> queue;
    bool terminal;
    base::MapEnv env;
    std::string want;
  };
  const std::string colour =
      "\n\33[33mUpgrade available\33[0m (1.0 \u2192 2.0)\nRun '\33[36mplovet upgrade\33[0m' to "
      "update\n\n";
  const std::string plain =
      "\nUpgrade available (1.0 \u2192 2.0)\nRun 'plovet upgrade' to update\n\n";
  auto closed = std::make_shared<UpdateQueue>(1);
  closed->Close();
  const Case cases[] = {
      {"terminal", with_report(), true, {{"TERM", "xterm"}}, colour},
      {"not a terminal", with_report(), false, {}, ""},
      {"no queue", nullptr, true, {}, ""},
      {"closed without a report", closed, true, {}, ""},
      {"dumb terminal", with_report(), true, {{"TERM", "dumb"}}, plain},
      {"NO_COLOR", with_report(), true, {{"NO_COLOR", "1"}}, plain},
      {"empty NO_COLOR", with_report(), true, {{"NO_COLOR", ""}}, colour},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream err;
    PrintUpdateMessage(
        c.queue, {.err = &err, .err_is_terminal = c.terminal, .env = &c.env, .wait = seconds(10)});
    EXPECT_EQ(err.str(), c.want);
  }

  // A check that never reports nor ends: the printer gives up at its bound.
  auto silent = std::make_shared<UpdateQueue>(1);
  std::ostringstream err;
  const base::MapEnv env;
  const auto start = base::Clock::now();
  PrintUpdateMessage(
      silent,
      {.err = &err, .err_is_terminal = true, .env = &env, .wait = std::chrono::milliseconds(50)});
  EXPECT_LT(base::Clock::now() - start, seconds(10));
  EXPECT_EQ(err.str(), "");
  // A report arriving after the bound is not printed either.
  silent->TrySend(std::make_shared<UpdateInfo>());
}

// The Manager-backed record keeps what another process saved between this one's start and the
// check's save.
TEST(ManagerCheckRecord, RecordsOnTopOfWhatIsOnDisk) {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "release-test-XXXXXX").string();
  const std::string home = ::mkdtemp(tmpl.data());
  keyring::Keyring kr({.home_dir = [home]() -> base::Result<std::string> {
    return home;
  }});
  const auto open = [&] {
    auto m = config::Manager::New(
        {.home_dir = [home]() -> base::Result<std::string> { return home; }, .keyring = &kr});
    EXPECT_TRUE(m.ok()) << m.error().Message();
    return m.ok() ? std::move(*m) : nullptr;
  };
  auto mine = open();
  auto other = open();
  ASSERT_TRUE(mine && other);
  ASSERT_FALSE(other->SetCurrentSelection("https://api.example", "acme"));

  auto record = ManagerCheckRecord(*mine);
  ASSERT_FALSE(record->RecordCheck("2026-03-01T10:00:00Z", "1.5.0"));

  auto fresh = open();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->GetLastVersionCheck(), "2026-03-01T10:00:00Z");
  EXPECT_EQ(fresh->GetLatestVersion(), "1.5.0");
  auto sel = fresh->GetCurrentSelection();
  ASSERT_TRUE(sel.has_value());
  EXPECT_EQ(sel->org, "acme");
  EXPECT_EQ(record->LastVersionCheck(), "2026-03-01T10:00:00Z");
  fs::remove_all(home);
}

}  // namespace
}  // namespace plovet::release

#include "client/plovettrack/plovettrack.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "lib/base/atomicfile.h"
#include "lib/base/json.h"

extern char** environ;

namespace plovet::plovettrack {
namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;

class TrackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "XST-2", 1);
    ::tzset();
    std::string tmpl = (fs::temp_directory_path() / "track-XXXXXX").string();
    home = ::mkdtemp(tmpl.data());
    path = home + "/.plovets/known_plovets.json";
    handle = std::make_unique<KnownPlovetsHandle>(path);
    handle->SetClock(&clock);
  }
  void TearDown() override { fs::remove_all(home); }
  static mode_t Mode(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  std::string Text() {
    auto t = base::ReadFile(path);
    return t.ok() ? *t : "<missing>";
  }
  std::string home;
  std::string path;
  base::FakeWallClock clock{system_clock::time_point(std::chrono::seconds(1714559696)) +
                            std::chrono::milliseconds(500)};
  std::unique_ptr<KnownPlovetsHandle> handle;
};

TEST_F(TrackTest, NoFileReadsEmptyAndTheFirstUpdateCreatesIt) {
  bool called = false;
  ASSERT_FALSE(handle->View([&](const KnownPlovets& k) {
    called = true;
    EXPECT_EQ(k.version, "1");
    EXPECT_EQ(k.GetDefaultOrg(), "");
    EXPECT_TRUE(k.GetAllPlovets().empty());
  }));
  EXPECT_TRUE(called);
  EXPECT_FALSE(fs::exists(home + "/.plovets"));

  ASSERT_FALSE(handle->Update([](Tx& tx) { tx.RecordUsage("dev", "acme", "https://a.test"); }));
  EXPECT_EQ(Mode(home + "/.plovets"), 0700);
  EXPECT_EQ(Mode(path), 0600);
}

TEST_F(TrackTest, ChangesAreKeptInTheStoredForm) {
  ASSERT_FALSE(handle->Update([&](Tx& tx) {
    tx.RecordUsage("zeta", "acme", "https://a.test");
    tx.RecordUsage("dev", "acme", "https://a.test");
    tx.RecordUsage("dev", "acme", "https://b.test");
    clock.Set(clock.Now() + std::chrono::seconds(1));
    tx.RecordUsage("dev", "acme", "https://a.test");
    tx.SyncOrg("beta", "https://a.test", {"dev", "gone"});
    tx.SyncOrg("beta", "https://a.test", {"dev"});
    tx.SetDefaultOrg("acme");
    tx.SetDefaultOrg("");
  }));
  EXPECT_EQ(Text(), R"({
  "version": "1",
  "plovets": {
    "dev": [
      {
        "organization": "acme",
        "url": "https://a.test",
        "last_used": "2024-05-01T12:34:57.5+02:00",
        "use_count": 2
      },
      {
        "organization": "acme",
        "url": "https://b.test",
        "last_used": "2024-05-01T12:34:56.5+02:00",
        "use_count": 1
      },
      {
        "organization": "beta",
        "url": "https://a.test",
        "last_used": "0001-01-01T00:00:00Z",
        "use_count": 0
      }
    ],
    "zeta": [
      {
        "organization": "acme",
        "url": "https://a.test",
        "last_used": "2024-05-01T12:34:56.5+02:00",
        "use_count": 1
      }
    ]
  }
})");

  ASSERT_FALSE(handle->Update([](Tx& tx) {
    tx.SyncOrg("acme", "https://a.test", {});
    tx.RemovePlovetFromOrg("dev", "beta", "https://a.test");
    tx.SetDefaultOrg("acme");
  }));
  ASSERT_FALSE(handle->View([](const KnownPlovets& k) {
    EXPECT_EQ(k.GetAllPlovets(), std::vector<std::string>{"dev"});
    EXPECT_EQ(k.GetDefaultOrg(), "acme");
    auto matches = k.FindOrgsForPlovet("dev");
    ASSERT_EQ(matches.size(), 1U);
    EXPECT_EQ(matches[0].url, "https://b.test");
    EXPECT_TRUE(k.FindOrgsForPlovet("zeta").empty());
  }));
}

TEST_F(TrackTest, FindOrgsForPlovetOrdersByUseThenRecency) {
  Tx tx;
  auto at = [](int s) {
    return base::Time::Utc(system_clock::time_point(std::chrono::seconds(s)));
  };
  tx.plovets["dev"] = {{.organization = "a", .last_used = at(10), .use_count = 1},
                       {.organization = "b", .last_used = at(5), .use_count = 3},
                       {.organization = "c", .last_used = at(20), .use_count = 1}};
  auto m = tx.FindOrgsForPlovet("dev");
  ASSERT_EQ(m.size(), 3U);
  EXPECT_EQ(m[0].organization + m[1].organization + m[2].organization, "bca");
}

TEST_F(TrackTest, BrokenFilesAreReportedAndLeftAlone) {
  ASSERT_FALSE(base::MkdirAll(home + "/.plovets", 0700));
  ASSERT_FALSE(base::WriteFile(path, "", 0600));
  // An empty file is what a first writer creates before it holds its lock: no data for a view.
  bool viewed = false;
  ASSERT_FALSE(handle->View([&](const KnownPlovets& k) {
    viewed = true;
    EXPECT_TRUE(k.GetAllPlovets().empty());
  }));
  EXPECT_TRUE(viewed);
  // An empty file is no data for an update.
  ASSERT_FALSE(handle->Update([](Tx& tx) { tx.RecordUsage("dev", "acme", "u"); }));
  EXPECT_TRUE(base::JsonParse(Text()).ok());

  ASSERT_FALSE(base::WriteFile(path, "{broken", 0600));
  base::Error err = handle->View([](const KnownPlovets&) {});
  ASSERT_TRUE(err);
  EXPECT_TRUE(err.Message().starts_with("failed to parse tracking file: ")) << err.Message();
  err = handle->Update([](Tx& tx) { tx.RecordUsage("dev", "acme", "u"); });
  ASSERT_TRUE(err);
  EXPECT_TRUE(err.Message().starts_with("failed to parse tracking file: ")) << err.Message();
  EXPECT_EQ(Text(), "{broken");
}

TEST_F(TrackTest, WaitCoversAWriteRegisteredBeforeItStarts) {
  std::atomic<bool> release{false};
  std::atomic<bool> done{false};
  handle->Go([&] {
    while (!release.load())
      std::this_thread::yield();
    EXPECT_FALSE(handle->Update([](Tx& tx) { tx.RecordUsage("dev", "acme", "u"); }));
    done = true;
  });
  std::thread t([&] { release = true; });
  handle->Wait();
  EXPECT_TRUE(done.load());
  t.join();
}

TEST_F(TrackTest, DestroyingTheHandleWaitsForItsWriters) {
  std::atomic<bool> release{false};
  std::atomic<bool> done{false};
  KnownPlovetsHandle* raw = handle.get();
  raw->Go([raw, &release, &done] {
    while (!release.load())
      std::this_thread::yield();
    EXPECT_FALSE(raw->Update([](Tx& tx) { tx.RecordUsage("dev", "acme", "u"); }));
    done = true;
  });
  std::thread t([&] { release = true; });
  handle.reset();
  EXPECT_TRUE(done.load());
  t.join();
  EXPECT_NE(Text().find("\"dev\""), std::string::npos);
}

TEST_F(TrackTest, ManyProcessesUpdatingAtOnceLoseNothing) {
  constexpr int kProcs = 20;
  constexpr int kUpdates = 10;
  std::vector<pid_t> pids;
  for (int i = 0; i < kProcs; ++i) {
    std::string name = "p" + std::to_string(i);
    std::string updates = std::to_string(kUpdates);
    std::vector<char*> argv = {const_cast<char*>(PLOVETTRACK_HELPER), path.data(), name.data(),
                               updates.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, PLOVETTRACK_HELPER, nullptr, nullptr, argv.data(), environ), 0);
    pids.push_back(pid);
  }
  // While they run, every read of the file (locked or not) sees a whole, valid file.
  int running = kProcs;
  int bad_reads = 0;
  while (running > 0) {
    base::Error err = handle->View([](const KnownPlovets&) {});
    if (err) {
      if (bad_reads++ == 0) ADD_FAILURE() << "view: " << err.Message();
    }
    if (auto raw = base::ReadFile(path); raw.ok() && !raw->empty() && !base::JsonParse(*raw).ok()) {
      if (bad_reads++ == 0) ADD_FAILURE() << "raw read: " << *raw;
    }
    for (pid_t& pid : pids) {
      int status = 0;
      if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        pid = 0;
        --running;
      }
    }
  }
  EXPECT_EQ(bad_reads, 0);
  ASSERT_FALSE(handle->View([&](const KnownPlovets& k) {
    auto shared = k.FindOrgsForPlovet("shared");
    ASSERT_EQ(shared.size(), 1U);
    EXPECT_EQ(shared[0].use_count, kProcs * kUpdates);
    for (int i = 0; i < kProcs; ++i) {
      auto own = k.FindOrgsForPlovet("p" + std::to_string(i));
      ASSERT_EQ(own.size(), 1U);
      EXPECT_EQ(own[0].use_count, kUpdates);
    }
  }));
}

TEST_F(TrackTest, AProcessKilledInsideAnUpdateLeavesTheOldContent) {
  ASSERT_FALSE(handle->Update([](Tx& tx) { tx.RecordUsage("dev", "acme", "u"); }));
  std::string before = Text();
  std::string marker = home + "/in-update";
  std::vector<char*> argv = {const_cast<char*>(PLOVETTRACK_HELPER),
                             path.data(),
                             const_cast<char*>("victim"),
                             const_cast<char*>("hang"),
                             marker.data(),
                             nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, PLOVETTRACK_HELPER, nullptr, nullptr, argv.data(), environ), 0);
  while (!fs::exists(marker))
    std::this_thread::yield();
  ::kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_EQ(Text(), before);
  // The lock died with the process: the next update goes through.
  ASSERT_FALSE(handle->Update([](Tx& tx) { tx.RecordUsage("dev", "acme", "u"); }));
  ASSERT_FALSE(handle->View([](const KnownPlovets& k) {
    EXPECT_EQ(k.FindOrgsForPlovet("dev").at(0).use_count, 2);
    EXPECT_TRUE(k.FindOrgsForPlovet("victim").empty());
  }));
}

}  // namespace
}  // namespace plovet::plovettrack

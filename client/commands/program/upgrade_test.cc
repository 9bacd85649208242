// The self-upgrade against the stand-in's release store, replacing a copy of a small program in a
// temporary folder.
#include "client/commands/program/upgrade.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "client/commands/shared/commands_fixture.h"
#include "client/config/config.h"
#include "client/release/download.h"
#include "lib/base/atomicfile.h"
#include "lib/base/json.h"
#include "lib/base/signals.h"
#include "lib/net/http_client.h"
#include "lib/tui/hostile_text.h"
#include "testing/fakeservice/fake_service.h"
#include "testing/fakeservice/release_store.h"

namespace plovet::commands {
namespace {

namespace fs = std::filesystem;
using fakeservice::FakeService;
using fakeservice::ReleaseStore;

std::string Sha256Hex(std::string_view data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(data.data(), data.size(), md, &len, EVP_sha256(), nullptr);
  return release::HexString(release::Digest(md, md + len));
}

constexpr std::string_view kOldProgram = "#!/bin/sh\necho old\n";

class UpgradeTest : public testing::CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    store.Install(svc);
    ASSERT_FALSE(svc.Start());
    bin_dir = work + "/bin";
    fs::create_directories(bin_dir);
    exe = bin_dir + "/plovet";
    ASSERT_FALSE(base::WriteFile(exe, kOldProgram, 0755));
    opts.config_mgr = mgr.get();
    opts.version = "1.0.0";
    opts.base_url = store.BaseURL(svc);
    opts.exe_override = exe;
    opts.out = &out;
    opts.err = &err;
    opts.env = &env;
    opts.confirm = [this](const std::string& title, const std::string& description) {
      asked.push_back(title + " | " + description);
      return base::Result<bool>(answer);
    };
  }

  // A manifest for `version` with one build for this machine whose providers are `urls`.
  void Manifest(const std::string& version, std::int64_t size, const std::string& hash,
                const std::string& digest, const std::vector<std::string>& urls) {
    std::string providers;
    for (const auto& u : urls)
      providers += (providers.empty() ? "" : ",") + std::string(R"({"url":")") + u + "\"}";
    auto key = release::PlatformName(release::BuildOS(), release::BuildArch());
    ASSERT_TRUE(key.ok());
    store.SetManifest(version, fmt::format(R"({{"version":"{}","platforms":{{"{}":{{"size":{},)"
                                           R"("hash":"{}","digest":"{}","providers":[{}]}}}}}})",
                                           version, *key, size, hash, digest, providers));
  }
  std::string FileURL(const std::string& path) { return store.BaseURL(svc) + "/" + path; }

  std::string Exe() const { return *base::ReadFile(exe); }
  // Names in the executable's folder besides the executable.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(bin_dir))
      if (e.path().filename() != "plovet") names.push_back(e.path().filename().string());
    return names;
  }
  bool SawPath(const std::string& path) const {
    for (const auto& r : svc.Requests())
      if (r.target == path) return true;
    return false;
  }

  FakeService svc;
  ReleaseStore store;
  std::string bin_dir;
  std::string exe;
  std::ostringstream out;
  std::ostringstream err;
  UpgradeOptions opts;
  std::vector<std::string> asked;
  bool answer = true;
};

TEST_F(UpgradeTest, InstallsTheChannelsReleaseAfterConfirmationAndRecordsIt) {
  store.Publish({.version = "1.1.0"});
  ASSERT_FALSE(RunUpgrade({}, opts));
  EXPECT_EQ(out.str(),
            "Checking for updates...\n"
            "Latest client version: 1.1.0\n"
            "Current client version: 1.0.0\n"
            "Downloading 1.1.0...\n"
            "Installing new version...\n"
            "Successfully upgraded to client version 1.1.0\n");
  EXPECT_EQ(asked, std::vector<std::string>{"Upgrade Plovets client? | This will upgrade to 1.1.0 "
                                            "and replace the current binary at " +
                                            exe + "."});
  EXPECT_EQ(Exe(), "#!/bin/sh\necho 'plovet version 1.1.0'\n");
  struct stat st {};
  ASSERT_EQ(::stat(exe.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_TRUE(Leftovers().empty());
  auto reloaded = MustNewManager();
  EXPECT_EQ(reloaded->GetCurrentVersion(), "1.1.0");
  EXPECT_EQ(reloaded->GetChannel(), "release");
  EXPECT_EQ(reloaded->GetLatestVersion(), "1.1.0");
  EXPECT_FALSE(reloaded->GetLastVersionCheck().empty());
}

TEST_F(UpgradeTest, ModesThatInstallNothing) {
  store.Publish({.version = "1.0.0"});
  struct Case {
    std::string name;
    bool check = false;
    std::string version;
    bool answer = true;
    std::string tail;
  };
  const Case cases[] = {
      {"check, up to date", true, "1.0.0", true, "You are running the latest version.\n"},
      {"check, other version", true, "0.9.0", true,
       "An update is available. Run 'plovet upgrade' to install it.\n"},
      {"up to date", false, "1.0.0", true, "Already running the latest version.\n"},
      {"declined", false, "", false, "Upgrade cancelled.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    out.str("");
    asked.clear();
    opts.check_only = c.check;
    opts.version = c.version;
    answer = c.answer;
    ASSERT_FALSE(RunUpgrade({}, opts));
    EXPECT_EQ(out.str(),
              "Checking for updates...\nLatest client version: 1.0.0\n"
              "Current client version: " +
                  (c.version.empty() ? std::string("unknown") : c.version) + "\n" + c.tail);
    EXPECT_EQ(asked.size(), c.name == "declined" ? 1u : 0u);
    EXPECT_EQ(Exe(), kOldProgram);
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_EQ(MustNewManager()->GetLatestVersion(), "1.0.0");
  }
}

TEST_F(UpgradeTest, ForceReinstallsTheSameVersionWithoutAsking) {
  store.Publish({.version = "1.0.0"});
  opts.force = true;
  ASSERT_FALSE(RunUpgrade({}, opts));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(Exe(), "#!/bin/sh\necho 'plovet version 1.0.0'\n");
}

TEST_F(UpgradeTest, NamedVersionReadsNoPointer) {
  store.Publish({.version = "1.2.0", .channels = {}});
  opts.target_version = "1.2.0";
  ASSERT_FALSE(RunUpgrade({}, opts));
  EXPECT_EQ(asked, std::vector<std::string>{"Upgrade Plovets client? | This will download and "
                                            "install 1.2.0, replacing the current binary at " +
                                            exe + "."});
  EXPECT_FALSE(SawPath("/client/latest"));

  opts.target_version = "9.9.9";
  base::Error e = RunUpgrade({}, opts);
  EXPECT_EQ(e.Message(), "version \"9.9.9\" not found");
}

TEST_F(UpgradeTest, BadDownloadsLeaveTheExecutableAndNoTemporaryFile) {
  const std::string good = "#!/bin/sh\necho new\n";
  store.SetFile("b/good", good);
  store.SetFile("b/long", good + "x");
  store.SetFile("b/empty", "");
  const std::string digest = Sha256Hex(good);
  const auto size = static_cast<std::int64_t>(good.size());
  struct Case {
    std::string name;
    std::int64_t size;
    std::string hash;
    std::string digest;
    std::vector<std::string> urls;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"one byte too long",
       size,
       "sha256",
       digest,
       {FileURL("b/long")},
       fmt::format("failed to download from any provider: downloaded {} bytes, expected {}",
                   size + 1, size)},
      {"wrong digest",
       size,
       "sha256",
       std::string(64, '0'),
       {FileURL("b/good")},
       "failed to download from any provider: downloaded file digest " + digest +
           " does not match manifest " + std::string(64, '0')},
      {"no digest",
       0,
       "sha256",
       "",
       {FileURL("b/good")},
       "failed to download from any provider: downloaded file digest " + digest +
           " does not match manifest "},
      {"all providers fail",
       size,
       "sha256",
       digest,
       {FileURL("b/none"), FileURL("b/gone")},
       "failed to download from any provider: failed to download " + FileURL("b/gone") +
           ": HTTP 404"},
      {"empty build",
       -1,
       "sha256",
       Sha256Hex(""),
       {FileURL("b/empty")},
       "failed to download from any provider: downloaded build is empty"},
      {"other hash",
       size,
       "sha512",
       digest,
       {FileURL("b/good")},
       "unsupported hash algorithm \"sha512\""},
      {"no providers",
       size,
       "sha512",
       digest,
       {},
       "no download providers published for this platform"},
  };
  store.SetPointer("release", "2.0.0");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Manifest("2.0.0", c.size, c.hash, c.digest, c.urls);
    base::Error e = RunUpgrade({}, opts);
    EXPECT_EQ(e.Message(), c.want);
    EXPECT_EQ(Exe(), kOldProgram);
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_EQ(MustNewManager()->GetCurrentVersion(), "");
  }

  // A failing provider followed by a good one; the hash name in any case.
  Manifest("2.0.0", size, "SHA256", digest, {FileURL("b/none"), FileURL("b/good")});
  ASSERT_FALSE(RunUpgrade({}, opts));
  EXPECT_EQ(Exe(), good);
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(UpgradeTest, ReplacesTheTargetOfALinkAndKeepsTheLink) {
  store.Publish({.version = "1.1.0"});
  const std::string link = work + "/plovet-link";
  fs::create_symlink(exe, link);
  opts.exe_override = link;
  ASSERT_FALSE(RunUpgrade({}, opts));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(*base::ReadFile(exe), "#!/bin/sh\necho 'plovet version 1.1.0'\n");
}

TEST_F(UpgradeTest, RenameFailureIsReportedOnceAndLeavesNothing) {
  store.Publish({.version = "1.1.0"});
  // A directory with something in it cannot be replaced by a file.
  const std::string target = bin_dir + "/occupied";
  fs::create_directories(target + "/x");
  opts.exe_override = target;
  base::Error e = RunUpgrade({}, opts);
  const std::string msg = e.Message();
  EXPECT_TRUE(
      msg.starts_with("failed to replace executable: rename " + bin_dir + "/.plovet-upgrade-"))
      << msg;
  EXPECT_EQ(msg.find("failed to replace executable", 1), std::string::npos) << msg;
  EXPECT_EQ(Leftovers(), std::vector<std::string>{"occupied"});
}

TEST_F(UpgradeTest, RefusesAStoreThatIsNotHttps) {
  opts.base_url = "http://releases.example/client";
  EXPECT_EQ(RunUpgrade({}, opts).Message(),
            "release store http://releases.example/client is not https");
  EXPECT_TRUE(svc.Requests().empty());
}

TEST_F(UpgradeTest, SetChannelOnlyRecordsTheTrimmedChannel) {
  struct Case {
    std::string value;
    std::string want;
  };
  for (const Case& c : {Case{" beta ", "beta"}, Case{"  \t", ""}}) {
    SCOPED_TRACE(c.value);
    out.str("");
    auto root = std::make_unique<cli::Command>("plovet", "");
    gctx.version = "1.0.0";
    root->AddCommand(NewCmdUpgrade(gctx));
    root->SetStreams({.out = &out, .err = &err});
    ASSERT_FALSE(cli::Execute(*root, base::Context::Background(),
                              {"upgrade", "--set-channel", c.value, "--check"})
                     .error);
    EXPECT_EQ(out.str(), "Tracking the " + c.want + " channel\n");
    EXPECT_EQ(MustNewManager()->GetChannel(), c.want);
  }
  EXPECT_TRUE(svc.Requests().empty());

  UpgradeOptions none;
  none.set_channel = "beta";
  EXPECT_EQ(RunSetChannel(none).Message(), "no configuration available");
}

// A manifest that names another version than the pointer (of any text) is refused before
// anything is shown or installed.
TEST_F(UpgradeTest, AManifestNamingAnotherVersionIsRefused) {
  store.SetPointer("release", "2.0.0");
  opts.force = true;
  std::vector<std::string> versions = {"2.0.1"};
  for (const auto& h : tui::testing::HostileTexts())
    versions.push_back("2.0.0" + h.text);
  for (const std::string& version : versions) {
    SCOPED_TRACE(base::JsonDump(base::Json(version)));
    out.str("");
    store.SetManifest("2.0.0", R"({"version":)" + base::JsonDump(base::Json(version)) + "}");
    base::Error e = RunUpgrade({}, opts);
    EXPECT_TRUE(e.Message().starts_with(R"(manifest of version "2.0.0" names version ")"))
        << e.Message();
    EXPECT_EQ(out.str(), "Checking for updates...\n");
    EXPECT_EQ(tui::testing::TerminalUnsafe(e.Message()), "");
    EXPECT_EQ(Exe(), kOldProgram);
    EXPECT_EQ(MustNewManager()->GetLatestVersion(), "");
  }
}

// The store in memory: the pointer names 2.0.0, whose manifest has one build; the last read of
// the build's body raises SIGINT and ends only once the download's context has ended, as when
// Ctrl-C comes just as the last byte arrived.
class InterruptAtLastByte final : public net::Transport {
 public:
  static constexpr std::string_view kBuild = "#!/bin/sh\necho new\n";
  static constexpr std::string_view kBuildURL = "https://releases.invalid/client/2.0.0/build";
  base::Result<net::Response> RoundTrip(const base::Context&, net::Request& req) override {
    net::Response resp;
    resp.status = 200;
    resp.url = req.url;
    if (req.url.ends_with("/latest")) {
      resp.body = "2.0.0";
    } else if (req.url.ends_with("/2.0.0/manifest.json")) {
      auto key = release::PlatformName(release::BuildOS(), release::BuildArch());
      resp.body = fmt::format(
          R"({{"version":"2.0.0","platforms":{{"{}":{{"size":{},"hash":"sha256","digest":"{}",)"
          R"("providers":[{{"url":"{}"}}]}}}}}})",
          key.ok() ? *key : "", kBuild.size(), Sha256Hex(kBuild), kBuildURL);
    } else {
      resp.stream = std::make_unique<Body>();
    }
    return resp;
  }

 private:
  class Body final : public net::BodyReader {
   public:
    base::Result<std::size_t> Read(const base::Context& ctx, std::span<char> buf) override {
      if (sent_ < kBuild.size()) {
        const std::size_t n = std::min(buf.size(), kBuild.size() - sent_);
        kBuild.copy(buf.data(), n, sent_);
        sent_ += n;
        return n;
      }
      if (!signalled_) {
        signalled_ = true;
        ::kill(::getpid(), SIGINT);
        if (!ctx.WaitFor(std::chrono::seconds(20))) std::fprintf(stderr, "SIGINT never seen\n");
      }
      return base::kEOF;
    }
    void Close() override {}

   private:
    std::size_t sent_ = 0;
    bool signalled_ = false;
  };
};

// An upgrade interrupted after the last byte of the build, before the rename. The signal is
// the process's, so the upgrade runs in a process of its own (the death test's child, which
// starts no thread before the signal hub).
class UpgradeDeathTest : public testing::CommandsTest {
 protected:
  // Ends with 0 when the upgrade left everything as it was, else with 1 and what it found.
  [[noreturn]] void UpgradeInterruptedAfterTheLastByte() {
    base::StartSignalHub();
    // Takes the signal once the upgrade gives it back, so that this process lives on to look at
    // what the upgrade left.
    auto keep = base::NotifySignals({SIGINT});
    const std::string bin = work + "/bin";
    fs::create_directories(bin);
    const std::string exe = bin + "/plovet";
    std::string found;
    if (base::WriteFile(exe, kOldProgram, 0755)) found += "cannot write the program; ";
    std::ostringstream shown;
    UpgradeOptions opts;
    opts.config_mgr = mgr.get();
    opts.version = "1.0.0";
    opts.base_url = "https://releases.invalid/client";
    opts.exe_override = exe;
    opts.out = &shown;
    opts.err = &shown;
    opts.transport = std::make_shared<InterruptAtLastByte>();
    opts.force = true;
    const base::Error e = RunUpgrade({}, opts);
    if (!base::Is(e, base::kCanceled)) found += "result: " + e.Message() + "; ";
    if (*base::ReadFile(exe) != kOldProgram) found += "the program was replaced; ";
    for (const auto& entry : fs::directory_iterator(bin)) {
      if (entry.path().filename() != "plovet") found += "left " + entry.path().string() + "; ";
    }
    if (!MustNewManager()->GetCurrentVersion().empty()) found += "current_version recorded; ";
    std::fprintf(stderr, "%s\n", found.c_str());
    fs::remove_all(home);
    ::_exit(found.empty() ? 0 : 1);
  }
};

TEST_F(UpgradeDeathTest, AnInterruptAfterTheLastByteLeavesTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(UpgradeInterruptedAfterTheLastByte(), ::testing::ExitedWithCode(0), "");
}

TEST(NewCmdUpgrade, FlagsReachTheOptions) {
  GlobalContext gctx;
  gctx.version = "1.0.0";
  UpgradeOptions seen;
  auto root = std::make_unique<cli::Command>("plovet", "");
  root->AddCommand(NewCmdUpgrade(gctx, [&](const base::Context&, UpgradeOptions& o) {
    seen = o;
    return base::Error();
  }));
  std::ostringstream sink;
  root->SetStreams({.out = &sink, .err = &sink});
  ASSERT_FALSE(cli::Execute(*root, base::Context::Background(),
                            {"upgrade", "--check", "--force", "--version", "1.2.3", "--channel",
                             "beta", "ignored"})
                   .error);
  EXPECT_TRUE(seen.check_only);
  EXPECT_TRUE(seen.force);
  EXPECT_EQ(seen.target_version, "1.2.3");
  EXPECT_EQ(seen.target_channel, "beta");
  EXPECT_EQ(seen.version, "1.0.0");
  EXPECT_TRUE(root->FindChild("upgrade")->Flags().Lookup("set-channel")->hidden);
}

}  // namespace
}  // namespace plovet::commands

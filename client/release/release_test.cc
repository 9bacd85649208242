// Channel pointers, manifests and the build choice against the stand-in's release store.
#include "client/release/release.h"

#include <stdlib.h>

#include <filesystem>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "lib/base/atomicfile.h"
#include "lib/base/env.h"
#include "lib/net/http_test_server.h"
#include "testing/fakeservice/fake_service.h"
#include "testing/fakeservice/release_store.h"

namespace plovet::release {
namespace {

using fakeservice::FakeService;
using fakeservice::ReleaseStore;

constexpr std::string_view kGoodManifest = R"({
  "name": "plovet 1.4.2", "version": "1.4.2", "commit": "abc", "released_at": "2025-01-02T00:00:00Z",
  "extra": [1, 2],
  "platforms": {"linux-x86_64": {"size": 5, "hash": "sha256", "digest": "00FFa0",
    "path": "1.4.2/plovet-linux-x86_64",
    "providers": [{"url": "http://mirror.invalid/b1"}, {"url": "http://127.0.0.1:1/b2"}]}}})";

class ReleaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.Install(svc);
    ASSERT_FALSE(svc.Start());
    base = store.BaseURL(svc);
  }
  // The paths the service saw, in order.
  std::vector<std::string> Paths() const {
    std::vector<std::string> out;
    for (const auto& r : svc.Requests())
      out.push_back(r.target);
    return out;
  }

  FakeService svc;
  ReleaseStore store;
  std::string base;
};

TEST_F(ReleaseTest, PointerURLsDropOneTrailingSlashAndNameTheChannel) {
  store.SetPointer("release", "  1.0.0\n");
  store.SetPointer("beta", "1.1.0-beta.1\n");
  struct Case {
    std::string base_suffix;
    std::string channel;
    std::string want_path;
  };
  const Case cases[] = {
      {"", "", "/client/latest"},
      {"/", "release", "/client/latest"},
      {"", "beta", "/client/latest/beta"},
      {"/", "beta", "/client/latest/beta"},
      // Only one slash is dropped.
      {"//", "", "/client//latest"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base_suffix + " " + c.channel);
    svc.ClearRequests();
    auto v = LatestVersionID({}, base + c.base_suffix, c.channel);
    ASSERT_EQ(Paths(), std::vector<std::string>{c.want_path});
    if (c.base_suffix != "//") {
      ASSERT_TRUE(v.ok()) << v.error().Message();
      EXPECT_EQ(*v, c.channel == "beta" ? "1.1.0-beta.1" : "1.0.0");
    }
  }
  EXPECT_EQ(ReleaseURL(base + "/", "1.0.0"), base + "/1.0.0/manifest.json");
  EXPECT_EQ(ReleaseURL(base + "//", "1.0.0"), base + "//1.0.0/manifest.json");
}

TEST_F(ReleaseTest, PointerFailuresHaveTheirOwnMessages) {
  store.SetPointer("blank", " \t\n");
  store.SetPointer("sneaky", "1.2/../../x\n");
  svc.PushResponse("GET", "/client/latest/broken", fakeservice::Response{.status = 500});
  struct Case {
    std::string channel;
    std::string want;
  };
  const Case cases[] = {
      {"beta", "no such channel: beta"},
      {"", "no such channel: "},
      {"broken", "unexpected status code: 500"},
      {"blank", R"(no version published for channel "blank")"},
      {"sneaky", R"(channel "sneaky" names an invalid version "1.2/../../x")"},
      {"../x", R"(invalid channel name "../x")"},
      {"a/b", R"(invalid channel name "a/b")"},
      {"..", R"(invalid channel name "..")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    auto v = LatestVersionID({}, base, c.channel);
    ASSERT_FALSE(v.ok());
    EXPECT_EQ(v.error().Message(), c.want);
  }
  // The refused names never reached the store.
  for (const auto& p : Paths())
    EXPECT_EQ(p.find(".."), std::string::npos) << p;
}

TEST_F(ReleaseTest, FetchTextGivesTheNotFoundSentinel) {
  auto text = FetchText({}, base + "/latest");
  ASSERT_FALSE(text.ok());
  EXPECT_TRUE(base::Is(text.error(), kNotFound));
  EXPECT_EQ(text.error().Message(), "not found");
}

TEST_F(ReleaseTest, ManifestIsDecodedWithItsDigestAndProviders) {
  store.SetManifest("1.4.2", std::string(kGoodManifest));
  auto r = FetchRelease({}, base, "1.4.2");
  ASSERT_TRUE(r.ok()) << r.error().Message();
  EXPECT_EQ(r->name, "plovet 1.4.2");
  EXPECT_EQ(r->version, "1.4.2");
  EXPECT_EQ(r->commit, "abc");
  EXPECT_EQ(r->released_at, "2025-01-02T00:00:00Z");
  auto p = r->Platform("linux", "amd64");
  ASSERT_TRUE(p.ok()) << p.error().Message();
  EXPECT_EQ(p->size, 5);
  EXPECT_EQ(p->hash, "sha256");
  EXPECT_EQ(p->digest, (Digest{0x00, 0xff, 0xa0}));
  EXPECT_EQ(HexString(p->digest), "00ffa0");
  EXPECT_EQ(p->path, "1.4.2/plovet-linux-x86_64");
  ASSERT_EQ(p->providers.size(), 2U);
  EXPECT_EQ(p->providers[0].url, "http://mirror.invalid/b1");
  EXPECT_EQ(p->providers[1].url, "http://127.0.0.1:1/b2");

  auto missing = r->Platform("linux", "arm64");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Message(), "no build published for linux/arm64 (linux-aarch64)");
  auto unsupported = r->Platform("darwin", "amd64");
  ASSERT_FALSE(unsupported.ok());
  EXPECT_EQ(unsupported.error().Message(), "unsupported platform darwin/amd64");
}

TEST_F(ReleaseTest, ManifestFailures) {
  store.SetManifest("num", R"({"version":"num","platforms":{"linux-x86_64":{"digest":12}}})");
  store.SetManifest("odd", R"({"version":"odd","platforms":{"linux-x86_64":{"digest":"abc"}}})");
  store.SetManifest("nothex", R"({"platforms":{"linux-x86_64":{"digest":"zz"}}})");
  store.SetManifest("size", R"({"platforms":{"linux-x86_64":{"size":"5"}}})");
  store.SetManifest("syntax", R"({"version":)");
  store.SetManifest("other", R"({"version":"1.0.0"})");
  store.SetManifest("unnamed", R"({"platforms":{}})");
  svc.PushResponse("GET", "/client/e500/manifest.json", fakeservice::Response{.status = 503});
  struct Case {
    std::string version;
    std::string want_prefix;
  };
  const Case cases[] = {
      {"num", "failed to parse manifest: invalid digest: a number where a hexadecimal string"},
      {"odd", "failed to parse manifest: invalid digest: odd length hex string"},
      {"nothex", "failed to parse manifest: invalid digest: byte \"z\" at offset 0"},
      {"size", "failed to parse manifest: field platforms.size: want a whole number"},
      {"syntax", "failed to parse manifest: unexpected end of JSON input"},
      {"other", R"(manifest of version "other" names version "1.0.0")"},
      {"unnamed", R"(manifest of version "unnamed" names version "")"},
      {"9.9.9", R"(version "9.9.9" not found)"},
      {"e500", "unexpected status code: 503"},
      {"1.0/../x", R"(invalid version "1.0/../x")"},
      {"1.0?x", R"(invalid version "1.0?x")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    auto r = FetchRelease({}, base, c.version);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().Message().starts_with(c.want_prefix)) << r.error().Message();
  }
}

TEST_F(ReleaseTest, LatestReleaseFollowsThePointerToAPublishedBuild) {
  store.Publish({.version = "2.0.0",
                 .builds = {{.platform = "linux-x86_64", .bytes = "hello"}},
                 .channels = {"release", "beta"}});
  auto r = LatestRelease({}, base, "beta");
  ASSERT_TRUE(r.ok()) << r.error().Message();
  EXPECT_EQ(r->version, "2.0.0");
  auto p = r->Platform("linux", "amd64");
  ASSERT_TRUE(p.ok()) << p.error().Message();
  EXPECT_EQ(p->size, 5);
  // sha256("hello")
  EXPECT_EQ(HexString(p->digest),
            "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824");
  ASSERT_EQ(p->providers.size(), 1U);
  EXPECT_EQ(p->providers[0].url, base + "/2.0.0/plovet-linux-x86_64");
  EXPECT_EQ(Paths(),
            (std::vector<std::string>{"/client/latest/beta", "/client/2.0.0/manifest.json"}));
  // The build itself is served where the manifest says.
  EXPECT_EQ(store.Answer("/2.0.0/plovet-linux-x86_64", "").body, "hello");

  // The first error ends it: no manifest is asked for.
  svc.ClearRequests();
  auto none = LatestRelease({}, base, "gamma");
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().Message(), "no such channel: gamma");
  EXPECT_EQ(Paths(), std::vector<std::string>{"/client/latest/gamma"});
}

TEST_F(ReleaseTest, AStoreThatNeverAnswersFailsAtTheFetchDeadline) {
  store.SetPointer("release", "1.0.0");
  store.SetManifest("1.0.0", "{}");
  store.SetDelay(std::chrono::seconds(30));
  const StoreOptions quick{.fetch_timeout = std::chrono::milliseconds(200)};
  auto v = LatestVersionID({}, base, "", quick);
  ASSERT_FALSE(v.ok());
  EXPECT_TRUE(v.error().Message().starts_with("failed to fetch " + base + "/latest: "))
      << v.error().Message();
  EXPECT_TRUE(base::Is(v.error(), base::kDeadlineExceeded)) << v.error().Message();
  auto r = FetchRelease({}, base, "1.0.0", quick);
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error().Message().starts_with("failed to fetch " + base + "/1.0.0/manifest.json: "))
      << r.error().Message();
  svc.Stop();
}

// The stand-in's store filled from a folder and from plovet-fake-service's flags.
// A store that answers without end: the pointer and the manifest each stop at their bound.
TEST(ReleaseStoreAnswers, AreRefusedPastTheirBound) {
  net::testing::TestServer srv([](const net::testing::SeenRequest& r, net::testing::ServerConn& c) {
    c.ReplyEndlessly(200, r.target.ends_with(".json") ? "application/json" : "text/plain");
  });
  auto pointer = LatestVersionID({}, srv.url(), "beta");
  ASSERT_FALSE(pointer.ok());
  EXPECT_EQ(
      pointer.error().Message(),
      "failed to fetch " + srv.url() + "/latest/beta: response body too large: more than 4 KiB");
  auto manifest = FetchRelease({}, srv.url(), "1.2.3");
  ASSERT_FALSE(manifest.ok());
  EXPECT_EQ(manifest.error().Message(),
            "failed to fetch " + srv.url() +
                "/1.2.3/manifest.json: response body too large: more than 4 MiB");
}

TEST(ReleaseStore, LoadsAFolderAndTakesItsFlags) {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "release-store-XXXXXX").string();
  const std::string dir = ::mkdtemp(tmpl.data());
  ASSERT_FALSE(base::MkdirAll(dir + "/channels", 0700));
  ASSERT_FALSE(base::MkdirAll(dir + "/3.0.0", 0700));
  ASSERT_FALSE(base::WriteFile(dir + "/channels/release", "3.0.0\n", 0600));
  ASSERT_FALSE(base::WriteFile(dir + "/channels/beta", "3.1.0\n", 0600));
  ASSERT_FALSE(base::WriteFile(dir + "/3.0.0/manifest.json", R"({"version":"3.0.0"})", 0600));
  ASSERT_FALSE(base::WriteFile(dir + "/3.0.0/plovet", "bin", 0600));
  ASSERT_FALSE(base::WriteFile(dir + "/build", "#!/bin/sh\n", 0600));

  std::string a[] = {"fake",
                     "--port",
                     "0",
                     "--releases",
                     dir,
                     "--release",
                     "4.0.0=" + dir + "/build",
                     "--release-channel",
                     "edge=5.0.0",
                     "--tls"};
  std::vector<char*> argv;
  for (auto& s : a)
    argv.push_back(s.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(argv.size()) - 1;
  auto store = fakeservice::ReleaseStoreFromArgs(argc, argv.data());
  ASSERT_TRUE(store.ok()) << store.error().Message();
  ASSERT_EQ(argc, 4);
  EXPECT_EQ(std::string(argv[1]) + argv[2] + argv[3], "--port0--tls");
  EXPECT_EQ(argv[4], nullptr);

  const auto& s = **store;
  EXPECT_EQ(s.Answer("/latest", "").body, "4.0.0\n") << "--release points the default channel";
  EXPECT_EQ(s.Answer("/latest/beta", "").body, "3.1.0\n");
  EXPECT_EQ(s.Answer("/latest/edge", "").body, "5.0.0\n");
  EXPECT_EQ(s.Answer("/latest/none", "").status, 404);
  EXPECT_EQ(s.Answer("/3.0.0/manifest.json", "").body, R"({"version":"3.0.0"})");
  EXPECT_EQ(s.Answer("/3.0.0/plovet", "").body, "bin");
  Release r;
  ASSERT_FALSE(base::DecodeJson(s.Answer("/4.0.0/manifest.json", "http://h:1").body, r));
  ASSERT_EQ(r.platforms.size(), 1U);
  const auto& build = r.platforms.begin()->second;
  EXPECT_EQ(build.size, 10);
  ASSERT_EQ(build.providers.size(), 1U);
  EXPECT_EQ(build.providers[0].url, "http://h:1/client/4.0.0/plovet-" + r.platforms.begin()->first);
  EXPECT_EQ(s.Answer(build.providers[0].url.substr(17), "").body, "#!/bin/sh\n");

  const std::vector<std::vector<std::string>> bad = {
      {"fake", "--release-channel", "x"}, {"fake", "--release-delay"}, {"fake", "--release", "=f"}};
  for (auto b : bad) {
    std::vector<char*> bv;
    for (auto& w : b)
      bv.push_back(w.data());
    bv.push_back(nullptr);
    int bc = static_cast<int>(b.size());
    EXPECT_FALSE(fakeservice::ReleaseStoreFromArgs(bc, bv.data()).ok()) << b.back();
  }
  fs::remove_all(dir);
}

TEST(PlatformName, CoversTheTable) {
  const std::pair<std::pair<std::string, std::string>, std::string> cases[] = {
      {{"darwin", "arm64"}, "macos-aarch64"},
      {{"linux", "amd64"}, "linux-x86_64"},
      {{"linux", "arm64"}, "linux-aarch64"},
      {{"windows", "amd64"}, "windows-x86_64"},
      {{"windows", "arm64"}, "windows-aarch64"},
      {{"darwin", "amd64"}, ""},
      {{"freebsd", "amd64"}, ""},
  };
  for (const auto& [pair, want] : cases) {
    auto got = PlatformName(pair.first, pair.second);
    if (want.empty()) {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().Message(), "unsupported platform " + pair.first + "/" + pair.second);
    } else {
      ASSERT_TRUE(got.ok()) << pair.first;
      EXPECT_EQ(*got, want);
    }
  }
  // This build asks with its own pair, which the table knows.
  EXPECT_TRUE(PlatformName(BuildOS(), BuildArch()).ok());
}

TEST(ValidStoreName, AcceptsOnlySafeSegments) {
  for (const char* ok : {"1.2.3", "v1.2.3-rc.1+build_7", "beta", "a"}) {
    EXPECT_TRUE(ValidStoreName(ok)) << ok;
  }
  for (const char* bad : {"", ".", "..", "1.2/3", "1.2?x", "1 2", "1%2e", "\xc3\xa9", "a\n"}) {
    EXPECT_FALSE(ValidStoreName(bad)) << bad;
  }
}

TEST(DefaultBaseURL, TestBuildsTakeTheOverride) {
  const base::MapEnv none;
  const std::string built_in = DefaultBaseURL(none);
  EXPECT_TRUE(built_in.starts_with("https://")) << built_in;
  EXPECT_EQ(DefaultBaseURL(base::MapEnv{{"PLOVET_RELEASE_URL", ""}}), built_in);
#if PLOVET_TEST_ENDPOINTS
  EXPECT_EQ(DefaultBaseURL(base::MapEnv{{"PLOVET_RELEASE_URL", "http://127.0.0.1:9/client"}}),
            "http://127.0.0.1:9/client");
#endif
}

}  // namespace
}  // namespace plovet::release

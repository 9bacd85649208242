#include "client/orgresolve/orgresolve.h"

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "client/config/plovet_file.h"
#include "client/config/test_support.h"
#include "sdk/client.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::orgresolve {
namespace {

namespace fs = std::filesystem;

// Sources in resolution order; a case sets up its own source and every later one, so each
// source is shown to win over all that follow it.
enum Level {
  kEnvToken = 1,
  kSocket,
  kFlag,
  kEnvOrg,
  kPlovetFile,
  kPathHistory,
  kSelection,
  kFirst
};

class ResolveOrgTest : public config::fixture::ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    char tmpl[] = "/tmp/orXXXXXX";
    sockdir = ::mkdtemp(tmpl);
    wd = home + "/work/project";
    fs::create_directories(wd);
    m = MustNewManager();
    ASSERT_TRUE(m);
    ASSERT_FALSE(m->AddOrgMetadataOnly("aaa", "https://other.test"));
    for (const char* name : {"bravo", "charlie", "delta", "echo", "foxtrot", "golf"}) {
      ASSERT_FALSE(m->AddOrgMetadataOnly(name, default_url));
    }
    options = {.env = &env, .socket_path = sockdir + "/none.sock", .working_dir = wd};
  }
  void TearDown() override {
    if (service) service->Stop();
    service.reset();
    env = base::MapEnv();
    fs::remove_all(sockdir);
    ConfigTest::TearDown();
  }
  void StartSocket(const std::string& body) {
    options.socket_path = sockdir + "/api.sock";
    service = std::make_unique<fakeservice::FakeService>();
    ASSERT_FALSE(service->StartUnix(options.socket_path));
    service->Handle("GET", "/v1/orgs", [body](const fakeservice::Request&) {
      return fakeservice::JSONResponse(200, body);
    });
  }
  std::string SetUpFrom(int level) {
    std::string spec;
    if (level <= kSelection) CheckOk(m->SetCurrentSelection(default_url, "charlie"));
    if (level <= kPathHistory)
      CheckOk(m->SetPathHistory(home + "/work", default_url, "delta", "p"));
    if (level <= kPlovetFile) CheckOk(config::WritePlovetFile("echo", "p", home + "/work"));
    if (level <= kEnvOrg) env.Set("PLOVET_ORG", "foxtrot");
    if (level <= kFlag) spec = "golf";
    if (level <= kSocket) StartSocket(R"({"orgs": ["hotel", "golf"]})");
    if (level <= kEnvToken) env.Set("PLOVET_TOKEN", "s/o/t/v");
    return spec;
  }
  static void CheckOk(const base::Error& err) { EXPECT_FALSE(err) << err.Message(); }

  const std::string default_url = plovets::DefaultBaseURL();
  std::string sockdir;
  std::string wd;
  std::unique_ptr<config::Manager> m;
  base::MapEnv env;
  ResolveOptions options;
  std::unique_ptr<fakeservice::FakeService> service;
};

TEST_F(ResolveOrgTest, EachSourceWinsOverEveryLaterOne) {
  struct Case {
    int level;
    std::string name;
    std::string url;
  };
  const std::string sock(localsock::kSocketOrgURL);
  const std::vector<Case> cases = {
      {kEnvToken, "", default_url},         {kSocket, "golf", sock},
      {kFlag, "golf", default_url},         {kEnvOrg, "foxtrot", default_url},
      {kPlovetFile, "echo", default_url},   {kPathHistory, "delta", default_url},
      {kSelection, "charlie", default_url}, {kFirst, "bravo", default_url},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    TearDown();
    SetUp();
    std::string spec = SetUpFrom(c.level);
    auto got = ResolveOrg(base::Context::Background(), *m, spec, options);
    ASSERT_TRUE(got.ok()) << got.error().Message();
    EXPECT_EQ(got->name, c.name);
    EXPECT_EQ(got->url, c.url);
    EXPECT_EQ(got->stateless, c.level == kEnvToken);
    EXPECT_EQ(got->manager == nullptr, c.level <= kSocket);
    // Naming an organisation by flag, PLOVET_ORG or .plovet makes it the saved selection.
    if (c.level >= kFlag && c.level <= kPlovetFile) {
      auto reread = MustNewManager();
      auto sel = reread->GetCurrentSelection();
      ASSERT_TRUE(sel.has_value());
      EXPECT_EQ(sel->org, c.name);
    }
  }
}

TEST_F(ResolveOrgTest, FallsThroughSourcesThatDoNotApply) {
  // The socket lists neither the flag's organisation nor, for an alias, the part after ":".
  StartSocket(R"({"orgs": ["hotel"]})");
  ASSERT_FALSE(m->SetURLAlias("prod", default_url));
  auto got = ResolveOrg(base::Context::Background(), *m, "prod:golf", options);
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_EQ(got->name, "golf");
  // With no flag the socket's first organisation wins over PLOVET_ORG.
  env.Set("PLOVET_ORG", "foxtrot");
  got = ResolveOrg(base::Context::Background(), *m, "", options);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->name, "hotel");
  EXPECT_EQ(got->url, localsock::kSocketOrgURL);
  service->Stop();
  env.Unset("PLOVET_ORG");

  // A .plovet organisation missing from the configuration is passed over.
  ASSERT_FALSE(config::WritePlovetFile("nobody", "p", wd));
  ASSERT_FALSE(m->SetPathHistory(wd, default_url, "delta", "p"));
  options.socket_path = sockdir + "/gone.sock";
  got = ResolveOrg(base::Context::Background(), *m, "", options);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->name, "delta");

  // A bare flag name is looked for under the default URL only.
  got = ResolveOrg(base::Context::Background(), *m, "aaa", options);
  ASSERT_FALSE(got.ok());
  EXPECT_NE(got.error().Message().find("not found"), std::string::npos);
}

// The environment URL only says where requests go: the token stays under the keys of the
// configured URL, for login and hand-entered organisations alike, whichever source names them.
TEST_F(ResolveOrgTest, EnvironmentURLLeavesStoredTokensWhereTheyAre) {
  const std::string env_url = "http://127.0.0.1:9";
  ASSERT_FALSE(m->AddOrgWithUser("login-org", "login/tok/x/y", default_url, "u1", "u1@x"));
  ASSERT_FALSE(m->AddOrgGlobal("manual-org", "manual/tok/x/y", "https://manual.test"));
  const std::string login_key = config::CanonicalKeyringKey(default_url, "login-org");
  const std::string manual_key = config::CanonicalKeyringKey("https://manual.test", "manual-org");
  env.Set("PLOVET_URL", env_url);

  struct Case {
    std::string name;
    std::string spec;
    std::string want_token;
  };
  for (const Case& c : std::vector<Case>{
           {"login organisation by name", "login-org", "login/tok/x/y"},
           {"manual organisation by name", "manual-org", "manual/tok/x/y"},
           {"current selection", "", "login/tok/x/y"},
       }) {
    SCOPED_TRACE(c.name);
    auto org = ResolveOrg(base::Context::Background(), *m, c.spec, options);
    ASSERT_TRUE(org.ok()) << org.error().Message();
    EXPECT_EQ(org->url, env_url);
    auto token = org->GetToken(env);
    ASSERT_TRUE(token.ok()) << token.error().Message();
    EXPECT_EQ(*token, c.want_token);
  }
  EXPECT_EQ(backend->Item("plovets-cli:u1", login_key), "login/tok/x/y");
  EXPECT_EQ(backend->Item("plovets-cli:manual-tokens", manual_key), "manual/tok/x/y");
  for (const std::string& call : backend->Calls()) {
    EXPECT_EQ(call.find(env_url), std::string::npos) << call;
  }

  // Without the variable the same tokens are found.
  env.Unset("PLOVET_URL");
  auto orgs = m->GetOrgs();
  EXPECT_EQ(*orgs.at("manual-org").GetToken(env), "manual/tok/x/y");
  EXPECT_EQ(*orgs.at("login-org").GetToken(env), "login/tok/x/y");
}

TEST(ResolveOrg, NothingConfiguredDependsOnTheEnvironmentURL) {
  std::string tmpl = (fs::temp_directory_path() / "or-empty-XXXXXX").string();
  std::string home = ::mkdtemp(tmpl.data());
  auto backend = std::make_shared<config::fixture::FakeBackend>();
  keyring::Keyring kr({.system = backend});
  auto m = config::Manager::New(
      {.home_dir = [home]() -> base::Result<std::string> { return home; }, .keyring = &kr});
  ASSERT_TRUE(m.ok());
  base::MapEnv env;
  ResolveOptions options{.env = &env, .socket_path = home + "/none.sock", .working_dir = home};
  auto got = ResolveOrg(base::Context::Background(), **m, "", options);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(),
            "no organizations configured. Please run 'plovet org auth' first");
  env.Set("PLOVET_URL", "https://env.example.test");
  got = ResolveOrg(base::Context::Background(), **m, "", options);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->name, "default");
  EXPECT_EQ(got->url, "https://env.example.test");
  fs::remove_all(home);
}

}  // namespace
}  // namespace plovet::orgresolve

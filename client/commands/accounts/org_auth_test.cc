// The organisation authentication flow against fake back ends and a real configuration.
#include "client/commands/accounts/org_auth.h"

#include <gtest/gtest.h>

#include "client/commands/accounts/login.h"
#include "client/commands/shared/commands_fixture.h"
#include "client/commands/shared/errors.h"
#include "sdk/client.h"

namespace plovet::commands {
namespace {

class FakeAuth final : public ZamAuthProvider {
 public:
  base::Result<std::vector<ZamOrganization>> FetchOrganizations(const std::string&) override {
    return orgs;
  }
  base::Result<UserIdentity> GetCurrentUser(const base::Context&,
                                            const std::string& token) override {
    seen_token = token;
    return UserIdentity{.id = "u1", .email = "u1@example.test"};
  }
  base::Result<LoginSession> StartLoginSession() override {
    return LoginSession{.url = "https://login.example/approve/s1", .session_id = "s1"};
  }
  base::Result<std::string> WaitForSession(const base::Context& ctx,
                                           const std::string& id) override {
    if (!ctx.Deadline().has_value()) return base::New("the wait has no deadline");
    return "qy6_from_" + id;
  }
  std::vector<ZamOrganization> orgs{{.slug = "alpha"}, {.slug = "beta"}};
  std::string seen_token;
};

class FakeBackend final : public PlovetBackend {
 public:
  Created CreatePlovet(const base::Context&, const std::string&, const std::string&,
                       const std::string&, const std::vector<std::string>&) override {
    return {.error = base::New("unused")};
  }
  base::Result<std::string> CreateToken(const base::Context&, const std::string& platform_token,
                                        const std::string& slug,
                                        const std::string& api_url) override {
    calls.push_back(platform_token + " " + slug + " " + api_url);
    return token;
  }
  base::Error StoreZamToken(const std::string&, const std::string&) override {
    return base::New("disk full");
  }
  std::vector<std::string> calls;
  std::string token = "service-token-0123456789abcdef";
};

class OrgAuthTest : public testing::CommandsTest {
 protected:
  OrgAuthOptions Options(std::string api, std::string org_spec) {
    return OrgAuthOptions{.auth_provider = auth,
                          .config_mgr = mgr.get(),
                          .plovet_backend = backend,
                          .api = std::move(api),
                          .org_spec = std::move(org_spec),
                          .platform_token = "qy6_platform"};
  }
  std::shared_ptr<FakeAuth> auth = std::make_shared<FakeAuth>();
  std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
};

TEST_F(OrgAuthTest, ResolveAPIURLOrAliasFollowsItsOrder) {
  ASSERT_FALSE(mgr->SetURLAlias("stage", "https://stage.example/"));
  struct Case {
    const char* name;
    std::string arg;
    std::map<std::string, std::string> env;
    std::string url;
    std::string source;
    std::string alias;
  };
  const std::vector<Case> cases = {
      {"url keeps no trailing slash",
       " https://a.example// ",
       {},
       "https://a.example",
       kSourceArgURL,
       ""},
      {"known alias", "stage", {}, "https://stage.example", kSourceArgAlias, "stage"},
      {"PLOVET_URL first",
       "",
       {{"PLOVET_URL", " http://p.example/ "}, {"PLOVETS_API_URL", "x"}},
       "http://p.example",
       kSourceEnvPlovetURL,
       ""},
      {"then PLOVETS_API_URL",
       "",
       {{"PLOVETS_API_URL", "http://q.example/"}},
       "http://q.example",
       kSourceEnvPlovetsAPIURL,
       ""},
      {"then the default", "", {}, plovets::DefaultBaseURL(), kSourceDefault, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    base::MapEnv e;
    for (const auto& [k, v] : c.env)
      e.Set(k, v);
    auto r = ResolveAPIURLOrAlias(*mgr, c.arg, e);
    ASSERT_TRUE(r.ok()) << r.error().Message();
    EXPECT_EQ(r->url, c.url);
    EXPECT_EQ(r->source, c.source);
    EXPECT_EQ(r->alias, c.alias);
  }
  auto unknown = ResolveAPIURLOrAlias(*mgr, "nope", env);
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().Message(), "unknown alias: nope");

  AddOrg("acme", "https://sel.example/");
  ASSERT_FALSE(mgr->SetCurrentOrg("acme"));
  auto sel = ResolveAPIURLOrAlias(*mgr, "", env);
  ASSERT_TRUE(sel.ok());
  EXPECT_EQ(sel->url, "https://sel.example");
  EXPECT_EQ(sel->source, kSourceCurrentSelection);
}

TEST_F(OrgAuthTest, CreatesStoresAndSelectsTheFirstOrganizationWithoutATerminal) {
  env.Set("PLOVET_URL", "http://svc.example");
  auto opts = Options("", "");
  ASSERT_FALSE(RunOrgAuth(base::Context::Background(), gctx, opts));
  EXPECT_EQ(auth->seen_token, "qy6_platform");
  ASSERT_EQ(backend->calls, std::vector<std::string>{"qy6_platform alpha http://svc.example"});
  EXPECT_EQ(out_stream.str(),
            "✓ Created token for alpha\n"
            "   API:           http://svc.example\n"
            "   Token:         ****abcdef\n"
            "\nTo create a plovet in this organization:\n"
            "  plovet create -o alpha <plovet-name>\n\n");
  auto current = mgr->GetCurrentOrg();
  ASSERT_TRUE(current.has_value());
  EXPECT_EQ(current->name, "alpha");
  EXPECT_EQ(current->url, "http://svc.example");
  auto stored = current->GetToken(env);
  ASSERT_TRUE(stored.ok());
  EXPECT_EQ(*stored, "service-token-0123456789abcdef");
}

TEST_F(OrgAuthTest, ChoosesAndFailsByTheOrgSpec) {
  ASSERT_FALSE(mgr->SetURLAlias("new", "http://new.example"));
  struct Case {
    const char* name;
    std::string api;
    std::string spec;
    std::string want_slug;  // empty: fails
    std::string want_error;
    bool usage = false;
  };
  const std::vector<Case> cases = {
      {"named slug", "", "beta", "beta", ""},
      {"missing name", "", "gamma", "", "organization 'gamma' not found in your Zamrix account"},
      {"missing name behind an alias takes the first", "", "new:gamma", "alpha", ""},
      {"alias with no name", "", "new:", "alpha", ""},
      {"conflicting aliases", "other", "new:beta", "",
       "conflicting API aliases: positional 'other' vs -o 'new'", true},
      {"the same alias twice", "new", "new:beta", "beta", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend->calls.clear();
    auto opts = Options(c.api, c.spec);
    base::Error err = RunOrgAuth(base::Context::Background(), gctx, opts);
    if (c.want_slug.empty()) {
      ASSERT_TRUE(err);
      EXPECT_EQ(err.Message(), c.want_error);
      std::ostringstream shown;
      EXPECT_EQ(ExitStatusFor(err, nullptr, shown), c.usage ? 2 : 1);
      EXPECT_TRUE(backend->calls.empty());
      continue;
    }
    ASSERT_FALSE(err) << err.Message();
    ASSERT_EQ(backend->calls.size(), 1u);
    EXPECT_EQ(backend->calls[0].substr(0, backend->calls[0].rfind(' ')),
              "qy6_platform " + c.want_slug);
  }
}

TEST_F(OrgAuthTest, AnUnknownPositionalBecomesAnAliasOfTheEnvironmentURL) {
  env.Set("PLOVETS_API_URL", "http://api.example");
  auto opts = Options("stage", "");
  ASSERT_FALSE(RunOrgAuth(base::Context::Background(), gctx, opts));
  EXPECT_EQ(mgr->GetURLForAlias("stage").value_or(""), "http://api.example");
  EXPECT_NE(out_stream.str().find("Saved alias 'stage' for URL http://api.example\n"),
            std::string::npos);
  ASSERT_EQ(backend->calls, std::vector<std::string>{"qy6_platform alpha http://api.example"});

  // Bound now: a second run reuses it without saving again.
  out_stream.str("");
  backend->calls.clear();
  env.Set("PLOVETS_API_URL", "http://elsewhere.example");
  auto again = Options("stage", "beta");
  ASSERT_FALSE(RunOrgAuth(base::Context::Background(), gctx, again));
  EXPECT_EQ(out_stream.str().find("Saved alias"), std::string::npos);
  ASSERT_EQ(backend->calls, std::vector<std::string>{"qy6_platform beta http://api.example"});
}

TEST_F(OrgAuthTest, AURLArgumentLosesItsTrailingSlashesAndMakesNoAlias) {
  auto opts = Options("https://x.example///", "");
  ASSERT_FALSE(RunOrgAuth(base::Context::Background(), gctx, opts));
  ASSERT_EQ(backend->calls, std::vector<std::string>{"qy6_platform alpha https://x.example"});
  EXPECT_TRUE(mgr->GetURLAliases().empty());
}

TEST_F(OrgAuthTest, LoginShowsTheURLOpensItOnceAndGoesOnWhenStoringFails) {
  std::vector<std::string> opened;
  LoginOptions opts{.auth_provider = auth,
                    .config_mgr = mgr.get(),
                    .plovet_backend = backend,
                    .open_browser = [&](const std::string& url) -> base::Error {
                      opened.push_back(url);
                      return base::New("no browser");
                    }};
  ASSERT_FALSE(RunLogin(base::Context::Background(), gctx, opts));
  EXPECT_EQ(opened, std::vector<std::string>{"https://login.example/approve/s1"});
  const std::string shown = out_stream.str();
  EXPECT_NE(shown.find("Opening browser for login...\n  https://login.example/approve/s1\n\n"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("✓ Logged in as u1@example.test\n\n"), std::string::npos) << shown;
  EXPECT_EQ(err_stream.str(), "Warning: Failed to store Zam token: disk full\n");
  // The new platform token went to the organisation step in memory.
  EXPECT_EQ(auth->seen_token, "qy6_from_s1");
  ASSERT_EQ(backend->calls.size(), 1u);
  EXPECT_EQ(backend->calls[0].substr(0, 18), "qy6_from_s1 alpha ");
  EXPECT_EQ(::getenv("ZAM_ACCESS_TOKEN"), nullptr);  // NOLINT(concurrency-mt-unsafe)
}

TEST(MaskToken, ShowsTheLastSixBytesOfLongTokensOnly) {
  EXPECT_EQ(MaskToken("12345678"), "****");
  EXPECT_EQ(MaskToken("1234567890"), "****");
  EXPECT_EQ(MaskToken("12345678901"), "****678901");
  EXPECT_EQ(MaskToken(std::string(34, 'a') + "zyxwvu"), "****zyxwvu");
}

}  // namespace
}  // namespace plovet::commands

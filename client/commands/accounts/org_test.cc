// `org list`, `org set-default`, `org logout` and `org keyring` over a real configuration.
#include "client/commands/accounts/org.h"

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "client/commands/shared/commands_fixture.h"
#include "lib/base/atomicfile.h"

namespace plovet::commands {
namespace {

class OrgTest : public testing::CommandsTest {
 protected:
  base::Error List(std::string api) {
    OrgListOptions opts{
        .config_mgr = mgr.get(), .api = std::move(api), .socket_path = home + "/no-socket"};
    return RunOrgList(base::Context::Background(), gctx, opts);
  }
};

TEST_F(OrgTest, ListGroupsByNormalizedURLAndShowsTheSelectedOne) {
  AddOrg("zeta", "https://a.example/");
  AddOrg("alpha", " https://a.example");
  AddOrg("other", "https://b.example");
  ASSERT_FALSE(mgr->AddOrgWithUser("mine", "user-token-123456", "https://a.example", "u1",
                                   "u1@example.test"));
  ASSERT_FALSE(mgr->SetURLAlias("prod", "https://a.example/"));
  ASSERT_FALSE(mgr->SetURLAlias("main", "https://a.example"));
  backend->Answer();
  // The token of "alpha" cannot be read any more.
  ASSERT_FALSE(mgr->Keyring().Delete(
      "plovets-cli:manual-tokens", "plovets:org:" + std::string(" https://a.example") + ":alpha"));
  ASSERT_FALSE(mgr->SetCurrentSelection("https://b.example", "other"));
  ASSERT_FALSE(List("prod"));
  EXPECT_EQ(out_stream.str(),
            "API endpoints:\n"
            "  - https://a.example (aliases: main, prod) (selected) (3 orgs)\n"
            "  - https://b.example (1 orgs)\n"
            "\nOrganizations for https://a.example:\n"
            "  1. alpha (via manual token) (token not accessible in keyring)\n"
            "  2. mine (via Zamrix login: u1@example.test)\n"
            "  3. zeta (via manual token)\n"
            "\nCurrently selected org: other\n");
}

TEST_F(OrgTest, ListOfAURLWithoutOrganizationsAndAnUnknownAlias) {
  AddOrg("acme", "https://a.example");
  ASSERT_FALSE(List("https://new.example/"));
  EXPECT_NE(out_stream.str().find("  - https://new.example (selected) (0 orgs)\n"),
            std::string::npos);
  EXPECT_NE(out_stream.str().find("\nNo organizations configured for https://new.example.\n"
                                  "Run 'plovet org auth <api-url|alias>' to add one.\n"),
            std::string::npos);

  out_stream.str("");
  base::Error err = List("nosuch");
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Message(), "unknown alias 'nosuch'\nRun 'plovet org auth nosuch' to configure it");
  EXPECT_EQ(out_stream.str(), "");
}

TEST_F(OrgTest, SetDefaultByNameAndBehindAnAlias) {
  AddOrg("b:c", "https://a.example");
  AddOrg("acme", "https://b.example");
  ASSERT_FALSE(mgr->SetURLAlias("a", "https://a.example"));

  OrgSetDefaultOptions opts{.config_mgr = mgr.get(), .tracker = gctx.tracker, .org_spec = "a:b:c"};
  ASSERT_FALSE(RunOrgSetDefault(gctx, opts));
  EXPECT_EQ(out_stream.str(), "✓ Set default organization to b:c\n");
  EXPECT_EQ(mgr->GetCurrentSelection()->org, "b:c");

  opts.org_spec = "acme";
  ASSERT_FALSE(RunOrgSetDefault(gctx, opts));
  EXPECT_EQ(mgr->GetCurrentSelection()->url, "https://b.example");
  std::string tracked_default;
  ASSERT_FALSE(gctx.tracker->View(
      [&](const plovettrack::KnownPlovets& k) { tracked_default = k.GetDefaultOrg(); }));
  EXPECT_EQ(tracked_default, "acme");

  struct Case {
    std::string spec;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {"x:acme", "unknown alias 'x'\nRun 'plovet org auth -o x:acme' to configure this alias"},
           {"a:acme", "organization 'acme' not found under URL https://a.example"},
           {"nope",
            "organization 'nope' not found\nRun 'plovet org list' to see available "
            "organizations"}}) {
    SCOPED_TRACE(c.spec);
    opts.org_spec = c.spec;
    base::Error err = RunOrgSetDefault(gctx, opts);
    ASSERT_TRUE(err);
    EXPECT_EQ(err.Message(), c.error);
  }
}

TEST_F(OrgTest, LogoutRemovesUserAndHandMadeOrganizationsWithTheirTokens) {
  OrgLogoutOptions opts{.config_mgr = mgr.get(), .force = true};
  ASSERT_FALSE(RunOrgLogout(gctx, opts));
  EXPECT_EQ(out_stream.str(), "No API tokens to remove.\n");

  AddOrg("acme", "https://a.example");
  ASSERT_FALSE(mgr->AddOrgWithUser("acme", "user-token-123456", "https://a.example", "u1",
                                   "u1@example.test"));
  ASSERT_FALSE(mgr->AddOrgWithUser("beta", "user-token-654321", "https://a.example", "u1",
                                   "u1@example.test"));
  out_stream.str("");
  ASSERT_FALSE(RunOrgLogout(gctx, opts));
  EXPECT_EQ(out_stream.str(), "✓ Removed all API tokens.\n");
  EXPECT_TRUE(mgr->GetOrgs().empty());
  EXPECT_TRUE(mgr->GetManualOrgs().empty());
  EXPECT_FALSE(backend->Item("plovets-cli:manual-tokens", "plovets:org:https://a.example:acme"));
  EXPECT_FALSE(backend->Item("plovets-cli:u1", "plovets:org:https://a.example:acme"));
  EXPECT_FALSE(backend->Item("plovets-cli:u1", "plovets:org:https://a.example:beta"));
  EXPECT_FALSE(mgr->GetCurrentSelection().has_value());
}

TEST_F(OrgTest, LogoutOfOneNameAtTwoURLsRemovesBoth) {
  ASSERT_FALSE(mgr->AddOrgWithUser("alpha", "user-token-aaaaaa", "https://a.example", "u1",
                                   "u1@example.test"));
  ASSERT_FALSE(mgr->AddOrgWithUser("alpha", "user-token-bbbbbb", "https://b.example", "u1",
                                   "u1@example.test"));
  OrgLogoutOptions opts{.config_mgr = mgr.get(), .force = true};
  base::Error err = RunOrgLogout(gctx, opts);
  ASSERT_FALSE(err) << err.Message();
  EXPECT_EQ(out_stream.str(), "✓ Removed all API tokens.\n");
  EXPECT_TRUE(mgr->GetUserOrgs().empty());
  EXPECT_FALSE(backend->Item("plovets-cli:u1", "plovets:org:https://a.example:alpha"));
  EXPECT_FALSE(backend->Item("plovets-cli:u1", "plovets:org:https://b.example:alpha"));
}

// Tokens moved to another key form since their entries were written (by auth migrate, by the
// lookup) are removed where they stand now; an organisation with no token stored anywhere is
// removed without being counted as a removed token.
TEST_F(OrgTest, LogoutRemovesTokensUnderEveryKeyFormAndReportsOnlyWhatWent) {
  const std::string url = "https://a.example";
  ASSERT_FALSE(mgr->Update([&](config::Config& global, config::Config*) -> base::Error {
    config::URLConfig& u = global.urls[url];
    u.url = url;
    config::OrgConfig& beta = u.orgs["beta"];
    beta.name = "beta";
    beta.keyring_key = "beta";  // as version-0 files recorded it
    beta.plovets["beta"].name = "beta";
    return {};
  }));
  backend->Put("plovets-cli:manual-tokens", "beta", "tok-beta");
  ASSERT_EQ(mgr->MigrateTokenKeys().size(), 1U);
  ASSERT_TRUE(backend->Item("plovets-cli:manual-tokens", "plovets:org:https://a.example:beta"));

  ASSERT_FALSE(mgr->AddOrgWithUser("gamma", "unused", url, "u1", "u1@example.test"));
  ASSERT_FALSE(backend->Delete("plovets-cli:u1", "plovets:org:https://a.example:gamma"));
  backend->Put("plovets-cli", "plovets:org:gamma", "tok-gamma");
  auto gamma = mgr->FindOrgAtURL(url, "gamma");
  ASSERT_TRUE(gamma.ok());
  auto token = gamma->GetToken(env);
  ASSERT_TRUE(token.ok()) << token.error().Message();
  ASSERT_TRUE(backend->Item("plovets-cli", "plovets:org:https://a.example:gamma"));
  ASSERT_FALSE(mgr->AddOrgMetadataOnly("delta", url));

  OrgLogoutOptions opts{.config_mgr = mgr.get(), .force = true};
  base::Error err = RunOrgLogout(gctx, opts);
  ASSERT_FALSE(err) << err.Message();
  EXPECT_EQ(out_stream.str(),
            "✓ Removed 2 API token(s).\n"
            "No API token was stored for delta; removed from the configuration only.\n");
  EXPECT_EQ(backend->Size(), 0U);
  EXPECT_TRUE(mgr->GetOrgs().empty());
}

// A keyring that does not answer may still hold the tokens: logout says so, fails, and keeps
// those organisations configured so that it can be run again.
TEST_F(OrgTest, LogoutWhileTheKeyringDoesNotAnswerFailsAndKeepsTheOrganizations) {
  AddOrg("acme", "https://a.example");
  ASSERT_FALSE(mgr->AddOrgWithUser("beta", "user-token-654321", "https://a.example", "u1",
                                   "u1@example.test"));
  backend->FailWith(
      base::WithCause("system keyring did not answer within 10s", keyring::kSystemTimedOut));
  OrgLogoutOptions opts{.config_mgr = mgr.get(), .force = true};
  base::Error err = RunOrgLogout(gctx, opts);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Message(),
            "the API token(s) of acme, beta could not be removed from the system keyring (system "
            "keyring did not answer within 10s); they stay configured: run 'plovet org logout' "
            "again once the keyring answers");
  EXPECT_EQ(out_stream.str(), "");
  EXPECT_EQ(mgr->GetOrgs().size(), 2U);

  backend->Answer();
  keyring::Keyring fresh({.system = backend});
  auto again = config::Manager::New(
      {.home_dir = [h = home]() -> base::Result<std::string> { return h; }, .keyring = &fresh});
  ASSERT_TRUE(again.ok());
  OrgLogoutOptions retry{.config_mgr = again->get(), .force = true};
  ASSERT_FALSE(RunOrgLogout(gctx, retry));
  EXPECT_EQ(out_stream.str(), "✓ Removed all API tokens.\n");
  EXPECT_EQ(backend->Size(), 0U);
}

// Tokens an older version kept in the configuration files are moved into the keyring where the
// lookup finds them and where logout deletes them: afterwards no file under the home holds one.
TEST_F(OrgTest, MigratedTokensAreFoundAndLogoutLeavesNoneOnDisk) {
  backend->FailWith(base::New(
      "keyring locked"));  // no system keyring: the file store under the home holds the tokens
  keyring::Keyring disk({.system = backend, .home_dir = [h = home]() -> base::Result<std::string> {
                           return h;
                         }});
  const std::string url = "https://a.example";
  const std::map<std::string, std::string> tokens = {
      {"acme", "acme/org_1/tok_1/acme-secret-value"},
      {"beta", "beta/org_2/tok_2/beta-secret-value"},
      {"gamma", "gamma/org_3/tok_3/gamma-secret-value"},
  };
  auto entry = [&](const std::string& name, const std::string& extra) {
    return "\"" + name + "\": {\"name\": \"" + name + "\", " + extra + "\"token\": \"" +
           tokens.at(name) + "\", \"plovets\": {\"" + name + "\": {\"name\": \"" + name + "\"}}}";
  };
  // acme has no recorded key, beta the bare name that version-0 files carried; gamma is the
  // user's.
  WriteConfig("plovets.json",
              R"({"version": "1", "current_user": "u1", "users": [{"id": "u1", "email": )"
              R"("u1@example.test", "config_path": "", "token_path": ""}], "urls": {")" +
                  url + R"(": {"url": ")" + url + R"(", "orgs": {)" + entry("acme", "") + ", " +
                  entry("beta", R"("keyring_key": "beta", )") + "}}}}");
  ASSERT_FALSE(base::MkdirAll(config_dir + "/users", 0700));
  ASSERT_FALSE(base::WriteFile(UserPath("u1"),
                               R"({"version": "1", "urls": {")" + url + R"(": {"url": ")" + url +
                                   R"(", "orgs": {)" + entry("gamma", "") + "}}}}",
                               0600));
  // The version-0 file that an earlier start brought forward, its tokens still in it.
  WriteConfig("config.json", R"({"orgs": {"acme": {"name": "acme", "url": ")" + url +
                                 R"(", "token": ")" + tokens.at("acme") + R"("}}})");
  auto m =
      config::Manager::New({.home_dir = [h = home]() -> base::Result<std::string> { return h; },
                            .keyring = &disk,
                            .clock = &wall_clock,
                            .out = &out});
  ASSERT_TRUE(m.ok()) << m.error().Message();
  const auto orgs = (*m)->GetOrgs();
  ASSERT_EQ(orgs.size(), 3U);
  for (const auto& [name, org] : orgs) {
    SCOPED_TRACE(name);
    auto token = org.GetToken(env);
    EXPECT_EQ(token.ok() ? *token : token.error().Message(), tokens.at(name));
  }

  gctx.config_mgr = m->get();
  OrgLogoutOptions opts{.config_mgr = m->get(), .force = true};
  base::Error err = RunOrgLogout(gctx, opts);
  ASSERT_FALSE(err) << err.Message();
  EXPECT_EQ(out_stream.str(), "✓ Removed all API tokens.\n");
  for (const auto& e : std::filesystem::recursive_directory_iterator(home)) {
    if (!e.is_regular_file()) continue;
    const std::string text = config::fixture::ReadText(e.path().string());
    EXPECT_EQ(text.find("-secret-value"), std::string::npos) << e.path() << ": " << text;
  }
}

TEST_F(OrgTest, KeyringSettingIsSavedOnlyWhenItChanges) {
  ASSERT_FALSE(OrgKeyringEnableCommand(gctx, *mgr));
  EXPECT_EQ(out_stream.str(), "Keyring usage is already enabled.\n");
  EXPECT_FALSE(std::filesystem::exists(config_dir + "/plovets.json"));

  ASSERT_FALSE(OrgKeyringDisableCommand(gctx, *mgr));
  EXPECT_TRUE(mgr->IsKeyringDisabled());
  out_stream.str("");
  ASSERT_FALSE(OrgKeyringStatusCommand(gctx, *mgr));
  EXPECT_EQ(out_stream.str().substr(0, 24), "Keyring usage: DISABLED\n");
  EXPECT_EQ(out_stream.str().find("config.json"), std::string::npos);
  out_stream.str("");
  ASSERT_FALSE(OrgKeyringDisableCommand(gctx, *mgr));
  EXPECT_EQ(out_stream.str(), "Keyring usage is already disabled.\n");
  ASSERT_FALSE(OrgKeyringEnableCommand(gctx, *mgr));
  EXPECT_FALSE(mgr->IsKeyringDisabled());
}

}  // namespace
}  // namespace plovet::commands

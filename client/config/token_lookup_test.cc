#include <stdlib.h>

#include <gtest/gtest.h>

#include "client/config/config.h"
#include "client/config/test_support.h"
#include "client/keyring/keyring.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::config {
namespace {

using fixture::ReadText;

constexpr const char* kURL = "https://api.example.test";

class GetTokenTest : public fixture::ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    ::unsetenv("PLOVET_TOKEN");
  }
  void TearDown() override {
    ::unsetenv("PLOVET_TOKEN");
    ConfigTest::TearDown();
  }
  Organization Bare(const std::string& url, const std::string& name) {
    return Organization{.name = name, .url = url, .manager = m.get()};
  }
  std::unique_ptr<Manager> m;
};

TEST_F(GetTokenTest, OwnTokenAndEnvironmentComeBeforeTheKeyring) {
  Organization o{.name = "acme", .url = kURL, .token = "own/token/x/y"};
  ::setenv("PLOVET_TOKEN", "env/token/x/y", 1);
  auto got = o.GetToken();
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, "own/token/x/y");

  // The environment token is returned unchanged even in the legacy form, with no manager.
  ::setenv("PLOVET_TOKEN", "a/b/c", 1);
  o.token.clear();
  got = o.GetToken();
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, "a/b/c");
  EXPECT_TRUE(backend->Calls().empty());

  ::unsetenv("PLOVET_TOKEN");
  got = o.GetToken();
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(), "no token found for organization acme: PLOVET_TOKEN is not set");
}

TEST_F(GetTokenTest, EnvironmentTokenComesFromTheGivenEnvironment) {
  m = MustNewManager();
  ASSERT_FALSE(m->AddOrgGlobal("acme", "stored/token/x/y", kURL));
  Organization o = m->GetOrgs().at("acme");
  base::MapEnv env{{"PLOVET_TOKEN", "injected/token/x/y"}};
  auto got = o.GetToken(env);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, "injected/token/x/y");
  // An environment without it looks in the keyring, whatever the process environment holds.
  ::setenv("PLOVET_TOKEN", "process/token/x/y", 1);
  got = o.GetToken(base::MapEnv{});
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, "stored/token/x/y");
}

TEST_F(GetTokenTest, NoTokenListsEveryPlaceSearchedInOrder) {
  m = MustNewManager();
  ASSERT_FALSE(m->AddUser("u1", "u1@example.test"));
  Organization o = Bare(kURL, "acme");
  o.keyring_key = "acme";
  auto got = o.GetToken();
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(),
            "no token found for organization acme (searched: "
            "plovets-cli:u1/acme, plovets-cli:u1/plovets:org:https://api.example.test:acme, "
            "plovets-cli:u1/plovets:org:acme, "
            "plovets-cli:manual-tokens/plovets:org:https://api.example.test:acme, "
            "plovets-cli:manual-tokens/plovets:org:acme, "
            "plovets-cli/acme, plovets-cli/plovets:org:https://api.example.test:acme, "
            "plovets-cli/plovets:org:acme)");
}

// "not found" sends the user to log in again; a keyring that did not answer may hold the token.
TEST_F(GetTokenTest, AKeyringThatDoesNotAnswerIsNotReportedAsAMissingToken) {
  kr = std::make_unique<keyring::Keyring>(keyring::KeyringOptions{
      .system = backend, .home_dir = [h = home]() -> base::Result<std::string> {
        return h;
      }});
  m = MustNewManager();
  ASSERT_FALSE(m->AddOrgGlobal("acme", "stored/token/x/y", kURL));
  Organization o = m->GetOrgs().at("acme");
  backend->FailWith(
      base::WithCause("system keyring did not answer within 10s", keyring::kSystemTimedOut));

  auto got = o.GetToken(base::MapEnv{});
  ASSERT_FALSE(got.ok());
  EXPECT_TRUE(base::Is(got.error(), keyring::kSystemTimedOut));
  EXPECT_EQ(
      got.error().Message(),
      "could not read the token of organization acme: system keyring did not answer "
      "within 10s (searched: plovets-cli:manual-tokens/plovets:org:https://api.example.test:acme, "
      "plovets-cli:manual-tokens/plovets:org:acme, "
      "plovets-cli/plovets:org:https://api.example.test:acme, plovets-cli/plovets:org:acme)");
  EXPECT_EQ(backend->CallCount("get"), 1);  // one time-out per process

  // Another failure to ask it, or an answer without the item, still reads as not found.
  kr = std::make_unique<keyring::Keyring>(keyring::KeyringOptions{
      .system = backend, .home_dir = [h = home]() -> base::Result<std::string> {
        return h;
      }});
  m = MustNewManager();
  o = m->GetOrgs().at("acme");
  backend->FailWith(base::New("no bus"));
  got = o.GetToken(base::MapEnv{});
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message().rfind("no token found for organization acme (searched: ", 0), 0U)
      << got.error().Message();
}

TEST_F(GetTokenTest, SelectsTheNewestTokenAndBreaksTiesByManualThenOwnUser) {
  m = MustNewManager();
  // Own user's token and a manual one, both stored at the same (fixed) time.
  ASSERT_FALSE(m->AddOrgWithUser("acme", "s/o/user/1", kURL, "u1", "u1@example.test"));
  ASSERT_FALSE(m->AddOrgGlobal("acme", "s/o/manual/1", kURL));
  auto orgs = m->GetUserOrgs();
  ASSERT_EQ(orgs.size(), 1U);
  auto got = orgs[0].GetToken();
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_EQ(*got, "s/o/manual/1");

  // A later user token wins over the manual one.
  wall_clock.Set(fixture::FixedTime() + std::chrono::hours(1));
  ASSERT_FALSE(m->AddOrgWithUser("acme", "s/o/user/2", kURL, "u1", "u1@example.test"));
  got = m->GetUserOrgs()[0].GetToken();
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, "s/o/user/2");

  // Between two users without known times, the organisation's own user wins.
  ASSERT_FALSE(m->AddUser("u2", "u2@example.test"));
  std::string key = CanonicalKeyringKey("https://other.test", "beta");
  backend->Put("plovets-cli:u1", key, "s/o/u1/beta");
  backend->Put("plovets-cli:u2", key, "s/o/u2/beta");
  Organization beta = Bare("https://other.test", "beta");
  for (std::string id : {"u1", "u2"}) {
    beta.user_id = id;
    got = beta.GetToken();
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, "s/o/" + id + "/beta");
  }
}

TEST_F(GetTokenTest, MovesALegacyServiceTokenToTheCanonicalKey) {
  m = MustNewManager();
  ASSERT_FALSE(m->AddOrgMetadataOnly("acme", kURL));
  std::string before = ReadText(GlobalPath());
  backend->Put("plovets-cli", "plovets:org:acme", "s/o/legacy/1");
  Organization o = Bare(kURL, "acme");
  auto got = o.GetToken();
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_EQ(*got, "s/o/legacy/1");
  EXPECT_EQ(backend->Item("plovets-cli", CanonicalKeyringKey(kURL, "acme")), "s/o/legacy/1");
  EXPECT_FALSE(backend->Item("plovets-cli", "plovets:org:acme").has_value());
  EXPECT_EQ(ReadText(GlobalPath()), before);
}

TEST_F(GetTokenTest, LegacyTokenWithoutActiveUserIsReturnedAsItIs) {
  m = MustNewManager();
  backend->Put("plovets-cli", CanonicalKeyringKey(kURL, "acme"), "a/b/c");
  auto got = Bare(kURL, "acme").GetToken();
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, "a/b/c");
}

TEST_F(GetTokenTest, UpgradedTokenIsFoundByTheNextLookup) {
  fakeservice::FakeService service;
  ASSERT_FALSE(service.Start());
  service.SetIssuedToken("acme/org1/tok1/value");
  m = MustNewManager();
  ASSERT_FALSE(m->AddUser("u1", "u1@example.test"));
  ASSERT_FALSE(base::MkdirAll(config_dir + "/zam-tokens", 0700));
  ASSERT_FALSE(base::WriteFile(config_dir + "/zam-tokens/u1", "zam-platform", 0600));
  // A manual organisation whose stored token is still of the legacy form.
  ASSERT_FALSE(m->AddOrgGlobal("acme", "acme/org1/old", service.BaseURL()));
  Organization o = m->GetManualOrgs().at(0);

  auto got = o.GetToken();
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_EQ(*got, "acme/org1/tok1/value");
  auto requests = service.Requests();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].Path(), "/v1/organizations/acme/tokens");
  EXPECT_EQ(requests[0].Header("Authorization"), "ZamV1 zam-platform");

  got = o.GetToken();
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, "acme/org1/tok1/value");
  EXPECT_EQ(service.Requests().size(), 1U);
  service.Stop();
}

}  // namespace
}  // namespace plovet::config

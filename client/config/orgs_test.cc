// Tests of the organisation operations of the Manager.
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/config/test_support.h"

namespace plovet::config {
namespace {

using fixture::ReadText;
using fixture::Replace;
using fixture::Testdata;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// The user u1 has acme at two URLs and gamma; the global file has acme and beta at its own URL
// and acme at one of the user's URLs.
constexpr const char* kGlobal = R"({"version": "1",
  "current_selection": {"url": "https://b.test", "org": "acme"},
  "url_aliases": {"prod": "https://a.test", "glob": "https://g.test"},
  "users": [{"id": "u1", "email": "a@x"}], "current_user": "u1",
  "urls": {
    "https://g.test": {"url": "https://g.test", "orgs": {
      "acme": {"name": "acme", "keyring_key": "plovets:org:https://g.test:acme",
               "plovets": {"acme": {"name": "acme"}}},
      "beta": {"name": "beta", "keyring_key": "beta", "user_id": "old",
               "plovets": {"beta": {"name": "beta"}}}}},
    "https://a.test": {"url": "https://a.test", "orgs": {
      "acme": {"name": "acme", "keyring_key": "k-global", "plovets": {"acme": {"name": "acme"}}}}}}})";
constexpr const char* kUser = R"({"version": "1", "urls": {
    "https://a.test": {"url": "https://a.test", "orgs": {
      "acme": {"name": "acme", "keyring_key": "k-a", "plovets": {"acme": {"name": "acme"}}},
      "gamma": {"name": "gamma", "keyring_key": "k-g",
                "plovets": {"gamma": {"name": "gamma"}, "dev": {"name": "dev"}}}}},
    "https://b.test": {"url": "https://b.test", "orgs": {
      "acme": {"name": "acme", "keyring_key": "k-b", "plovets": {"acme": {"name": "acme"}}}}}}})";

// Fixture for tests that need organisations in both files. A test about a first login or a first
// save calls MustNewManager directly and starts without these files.
class OrgsTest : public fixture::ConfigTest {
 protected:
  // Both files are written before the Manager is made, so it starts from their content. The users
  // directory is created before the file that goes into it.
  std::unique_ptr<Manager> WithFixture() {
    WriteConfig("plovets.json", kGlobal);
    fs::create_directories(config_dir + "/users");
    EXPECT_FALSE(base::WriteFile(UserPath("u1"), kUser, 0600));
    return MustNewManager();
  }
};

// GetOrgs gives one entry for each name, so the two files together yield acme, beta and gamma. An
// entry from the user's file is reported as "login" with that user's id and email, one from the
// global file as "manual".
TEST_F(OrgsTest, ListingPrefersTheUsersOrganisations) {
  auto m = WithFixture();
  auto orgs = m->GetOrgs();
  ASSERT_EQ(orgs.size(), 3U);
  EXPECT_EQ(orgs["acme"].token_source, "login");
  EXPECT_EQ(orgs["acme"].user_id, "u1");
  EXPECT_EQ(orgs["acme"].user_email, "a@x");
  EXPECT_EQ(orgs["acme"].manager, m.get());
  EXPECT_EQ(orgs["beta"].token_source, "manual");
  // The global file stores the user_id "old" for beta, but a manual organisation is listed without
  // a user.
  EXPECT_EQ(orgs["beta"].user_id, "");
  EXPECT_EQ(orgs["beta"].KeyringKey(), "beta");

  auto user = m->GetUserOrgs();
  ASSERT_EQ(user.size(), 3U);  // acme twice, gamma once
  EXPECT_EQ(std::count_if(user.begin(), user.end(), [](auto& o) { return o.name == "acme"; }), 2);
  // Manual entries are counted for each URL and are not hidden by the user's: acme and beta at
  // g.test, and acme at a.test although the user's file has that pair too.
  EXPECT_EQ(m->GetManualOrgs().size(), 3U);

  // The selection names b.test, and only the user's file has that URL, so k-b is the one possible
  // key.
  auto current = m->GetCurrentOrg();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->url, "https://b.test");
  EXPECT_EQ(current->KeyringKey(), "k-b");
  EXPECT_EQ(current->token_source, "login");
}

// Each case gives the text to look up and either the URL and key of the match or, when err is set,
// the exact message. The same Manager serves all cases, as lookups leave the selection alone.
TEST_F(OrgsTest, FindingByNameAliasAndURL) {
  auto m = WithFixture();
  struct Case {
    std::string text, url, key, err;
  };
  const std::vector<Case> cases = {
      // Several matches: the one at the selection's URL.
      {"acme", "https://b.test", "k-b", ""},
      {"beta", "https://g.test", "beta", ""},
      {"prod:acme", "https://a.test", "k-a", ""},
      {"glob:acme", "https://g.test", "plovets:org:https://g.test:acme", ""},
      {"nope:acme", "", "", "unknown alias: nope"},
      {"prod:beta", "", "", "organization beta not found under URL https://a.test (alias: prod)"},
      {"prod:", "", "", "organization  not found under URL https://a.test (alias: prod)"},
      {"zeta", "", "", "organization zeta not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto got = m->FindOrgWithAlias(c.text);
    if (!c.err.empty()) {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().Message(), c.err);
      continue;
    }
    ASSERT_TRUE(got.ok()) << got.error().Message();
    EXPECT_EQ(got->url, c.url);
    EXPECT_EQ(got->org.url, c.url);
    EXPECT_EQ(got->org.KeyringKey(), c.key);
    // A lookup leaves token_source empty, unlike GetOrgs and GetCurrentOrg. The field matters
    // because KeyringService depends on it.
    EXPECT_EQ(got->org.token_source, "");
  }

  // Without a selection the user's first match comes before any global one.
  ASSERT_FALSE(m->SetCurrentSelection("https://elsewhere", "x"));
  // The selection now points at a URL that neither file has, so it favours none of the four acme
  // entries. The user's file has acme at a.test and b.test, and the a.test one is taken.
  EXPECT_EQ(m->FindOrgWithAlias("acme")->org.KeyringKey(), "k-a");

  // With the URL given, the selection plays no part. The user's entry again hides the global one
  // and carries the user's id, although the file stores none in it, while beta's stored "old" is
  // dropped.
  EXPECT_EQ(m->FindOrgAtURL("https://a.test", "acme")->KeyringKey(), "k-a");
  EXPECT_EQ(m->FindOrgAtURL("https://a.test", "acme")->user_id, "u1");
  EXPECT_EQ(m->FindOrgAtURL("https://g.test", "beta")->user_id, "");
  // An unknown URL and an unknown name under a known URL give different messages.
  EXPECT_EQ(m->FindOrgAtURL("https://z.test", "acme").error().Message(),
            "URL https://z.test not found in config");
  EXPECT_EQ(m->FindOrgAtURL("https://g.test", "zeta").error().Message(),
            "organization zeta not found under URL https://g.test");
}

// Only a name is passed, so the URL of the selection comes from the entry found: gamma exists in
// the user's file alone, beta in the global file alone. The selection is saved in the global file.
TEST_F(OrgsTest, SettingTheCurrentOrganisationSearchesTheUserFirst) {
  auto m = WithFixture();
  ASSERT_FALSE(m->SetCurrentOrg("gamma"));
  EXPECT_EQ(*m->GetCurrentSelection(), (CurrentSelection{"https://a.test", "gamma"}));
  ASSERT_FALSE(m->SetCurrentOrg("beta"));
  EXPECT_EQ(*m->GetCurrentSelection(), (CurrentSelection{"https://g.test", "beta"}));
  EXPECT_THAT(ReadText(GlobalPath()), HasSubstr("\"org\": \"beta\""));
  EXPECT_EQ(m->SetCurrentOrg("zeta").Message(), "organization zeta not found");
}

TEST_F(OrgsTest, LoginWritesTheGoldenFilesAndStoresTheToken) {
  auto m = MustNewManager();
  ASSERT_FALSE(m->AddOrgWithUser("acme", "tok-1", "https://api.example.test", "u1", "a@b.c"));
  // The golden file has @HOME@ where the test's home directory belongs, since that path is not
  // fixed.
  EXPECT_EQ(ReadText(GlobalPath()), Replace(Testdata("login_global.json"), "@HOME@", home));
  EXPECT_EQ(ReadText(UserPath("u1")), Testdata("login_user.json"));
  EXPECT_EQ(backend->Item("plovets-cli:u1", "plovets:org:https://api.example.test:acme"), "tok-1");

  // Again, later: one entry with the second time, still one plovet entry.
  wall_clock.Advance(std::chrono::seconds(1));
  ASSERT_FALSE(m->AddOrgWithUser("acme", "tok-2", "https://api.example.test", "u1", "a@b.c"));
  // Comparing the whole file shows that the second login changed the time and nothing else:
  // 12:34:56.1 became 12:34:57.1. A duplicate entry would make the texts differ.
  EXPECT_EQ(ReadText(UserPath("u1")),
            Replace(Testdata("login_user.json"), "12:34:56.1", "12:34:57.1"));
  EXPECT_EQ(backend->Item("plovets-cli:u1", "plovets:org:https://api.example.test:acme"), "tok-2");
  EXPECT_EQ(m->GetOrgs()["acme"].KeyringService(), "plovets-cli:u1");
}

// The test starts without a global file, so its absence afterwards shows that the token is stored
// before anything is saved.
TEST_F(OrgsTest, AKeyringFailureSavesNothing) {
  auto m = MustNewManager();
  backend->FailWith(base::New("keyring locked"));
  base::Error err = m->AddOrgGlobal("acme", "tok", "https://h");
  ASSERT_TRUE(err);
  EXPECT_THAT(err.Message(), ::testing::StartsWith("failed to store token in keyring: "));
  EXPECT_FALSE(fs::exists(GlobalPath()));
}

TEST_F(OrgsTest, AKeyringFailureLeavesNoHalfAddedOrganisationInMemory) {
  auto m = WithFixture();
  const auto orgs_before = m->GetOrgs();
  backend->FailWith(base::New("keyring locked"));
  // An Error is true when it holds a failure, so both ways of adding are expected to fail here.
  EXPECT_TRUE(m->AddOrgGlobal("new-manual", "tok", "https://new.test"));
  EXPECT_TRUE(m->AddOrgWithUser("new-login", "tok", "https://new.test", "u2", "u2@x"));
  backend->Answer();

  // The same Manager is asked again rather than a new one, because a reload from disk would hide
  // leftovers in memory.
  auto orgs = m->GetOrgs();
  EXPECT_EQ(orgs.size(), orgs_before.size());
  EXPECT_FALSE(orgs.contains("new-manual"));
  EXPECT_FALSE(orgs.contains("new-login"));
  // The failed login was for u2; neither the user nor the switch to it may remain.
  EXPECT_EQ(m->GetActiveUser()->id, "u1");
  EXPECT_FALSE(m->GetUser("u2"));
  // The next save of anything else writes neither.
  ASSERT_FALSE(m->Save());
  EXPECT_EQ(fixture::ReadText(GlobalPath()).find("new-"), std::string::npos);
  EXPECT_EQ(fixture::ReadText(UserPath("u1")).find("new-"), std::string::npos);
  EXPECT_FALSE(fs::exists(UserPath("u2")));
}

TEST_F(OrgsTest, ManualTokensGoToTheGlobalFile) {
  auto m = WithFixture();
  // beta is already in the global file with the key "beta". Adding it again replaces that key by
  // the form plovets:org:<url>:<name>, under which the token is stored.
  ASSERT_FALSE(m->AddOrgGlobal("beta", "tok-b", "https://g.test"));
  EXPECT_EQ(backend->Item("plovets-cli:manual-tokens", "plovets:org:https://g.test:beta"), "tok-b");
  auto beta = m->FindOrgAtURL("https://g.test", "beta");
  EXPECT_EQ(beta->KeyringKey(), "plovets:org:https://g.test:beta");
  const std::string global = ReadText(GlobalPath());
  // In the fixture beta's is the only user_id in the global file, so the whole text can be
  // searched for it.
  EXPECT_THAT(global, ::testing::Not(HasSubstr("\"user_id\"")));  // cleared
  EXPECT_THAT(global, HasSubstr("\"token_added_at\": \"2024-05-01T12:34:56.123456789+02:00\""));

  Organization manual = m->GetOrgs()["beta"];
  EXPECT_EQ(manual.KeyringService(), "plovets-cli:manual-tokens");
  // token_source chooses the keyring service: "manual" gives the service for manual tokens, and an
  // empty source gives the plain name without a suffix.
  manual.token_source = "";
  EXPECT_EQ(manual.KeyringService(), "plovets-cli");
}

TEST_F(OrgsTest, MetadataOnlyAddsToTheLoadedFileUnlessPresent) {
  auto m = WithFixture();
  struct stat before {};
  ASSERT_EQ(::stat(GlobalPath().c_str(), &before), 0);
  ASSERT_FALSE(m->AddOrgMetadataOnly("gamma", "https://a.test"));
  struct stat after {};
  ASSERT_EQ(::stat(GlobalPath().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // already there: nothing saved (a save replaces it)

  // With u1 active the new entry goes to the user's file. No token is passed in, and the time
  // written for it is the zero time of year 1.
  ASSERT_FALSE(m->AddOrgMetadataOnly("delta", "https://d.test"));
  auto delta = m->FindOrgAtURL("https://d.test", "delta");
  ASSERT_TRUE(delta.ok());
  EXPECT_EQ(delta->KeyringKey(), "plovets:org:https://d.test:delta");
  EXPECT_EQ(delta->user_id, "u1");
  EXPECT_THAT(ReadText(UserPath("u1")),
              HasSubstr("\"delta\": {\n              \"name\": \"delta\""));
  EXPECT_THAT(ReadText(UserPath("u1")), HasSubstr("\"token_added_at\": \"0001-01-01T00:00:00Z\""));
}

TEST_F(OrgsTest, RemovingAnOrganisationActsOnTheUsersFileOnly) {
  auto m = WithFixture();
  // beta is in the global file only, so for RemoveOrg it does not exist.
  EXPECT_EQ(m->RemoveOrg("beta").Message(), "organization beta not found");
  ASSERT_FALSE(m->RemoveOrg("acme"));
  // Both of the user's acme entries are gone, the selection with them; b.test emptied.
  EXPECT_FALSE(m->GetCurrentSelection());
  auto user = m->GetUserOrgs();
  ASSERT_EQ(user.size(), 1U);
  EXPECT_EQ(user[0].name, "gamma");
  EXPECT_THAT(ReadText(UserPath("u1")), ::testing::Not(HasSubstr("https://b.test")));
  EXPECT_EQ(m->GetManualOrgs().size(), 3U);

  // Without an active user there is no user's file to act on, and the error says so instead of
  // calling gamma unknown.
  ASSERT_FALSE(m->RemoveUser("u1"));
  EXPECT_EQ(m->RemoveOrg("gamma").Message(), "no active user");
}

}  // namespace
}  // namespace plovet::config

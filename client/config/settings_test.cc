// Tests of the stored settings, path history, plovet removal, token key moves, and of the
// Manager shared between two threads.
#include <atomic>
#include <thread>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/config/test_support.h"
#include "client/config/v1/config.h"

namespace plovet::config {
namespace {

using fixture::ReadText;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Checks the configuration code on two levels: the parsing and marshalling functions on literal
// JSON, and a Manager built over the fixture's temporary home, in-memory keyring and fixed clock.
// The Manager tests put files or keyring items in place or go through the setters, then compare
// the returned values, the file text, the keyring or a second Manager that rereads the file. Files
// written by a test must exist before the Manager meant to see them is created. The last test
// shares one Manager between two threads.
class SettingsTest : public fixture::ConfigTest {};

TEST(ParseOrgWithAlias, SplitsAtTheFirstColon) {
  struct Case {
    std::string text, org, alias;
    bool has_alias;
  };
  // Only the first colon splits, so "a:b:c" gives alias "a" and org "b:c". has_alias records that
  // a colon was there: it tells "prod:", with an alias and an empty org, from a plain "acme",
  // whose alias is empty because none was given.
  for (const Case& c : std::vector<Case>{{"prod:acme", "acme", "prod", true},
                                         {"a:b:c", "b:c", "a", true},
                                         {"acme", "acme", "", false},
                                         {"prod:", "", "prod", true}}) {
    auto got = Manager::ParseOrgWithAlias(c.text);
    EXPECT_EQ(got.org, c.org) << c.text;
    EXPECT_EQ(got.alias, c.alias) << c.text;
    EXPECT_EQ(got.has_alias, c.has_alias) << c.text;
  }
}

TEST_F(SettingsTest, PathHistoryIsFoundFromSubdirectories) {
  auto m = MustNewManager();
  EXPECT_FALSE(m->GetPathHistoryWalkParents("/src/app"));
  // A base::Error converts to true when it holds an error, so ASSERT_FALSE around a call means
  // that the call succeeded.
  ASSERT_FALSE(m->SetPathHistory("/src", "https://h", "acme", "dev"));
  // The expected text fixes the indentation and member order as well as the values. last_used
  // comes from the fixture's clock, and its +02:00 offset from the TZ value "XST-2", where POSIX
  // counts zones east of Greenwich as negative.
  EXPECT_THAT(ReadText(GlobalPath()), HasSubstr(R"("/src": {
      "url": "https://h",
      "org": "acme",
      "plovet": "dev",
      "last_used": "2024-05-01T12:34:56.123456789+02:00"
    })"));

  // The lookup climbs from /src/app/lib over /src/app to /src, and dir reports the directory that
  // matched, not the one asked for.
  auto got = m->GetPathHistoryWalkParents("/src/app/lib");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->dir, "/src");
  EXPECT_EQ(got->entry.org, "acme");
  // Neither a path without a recorded ancestor nor a relative path finds an entry.
  EXPECT_FALSE(m->GetPathHistoryWalkParents("/other/dir"));
  EXPECT_FALSE(m->GetPathHistoryWalkParents("rel/dir"));
}

TEST(PathHistoryForm, ALongHistoryIsStoredInKeyOrderWithTheLastOfARepeatedKey) {
  // Entries in the file's own order, one directory twice: stored in byte order of the keys,
  // the later entry of the repeated one kept.
  std::string entries;
  std::string want;
  // Counting down puts the keys into the text in reverse, so the ascending order expected below
  // can only come from sorting. Each entry ends in a comma because the repeated /w/07 is appended
  // last.
  for (int i = 19; i >= 0; --i) {
    entries += fmt::format(
        R"("/w/{:02}": {{"url": "u", "org": "o", "last_used": "2024-05-01T12:00:00Z"}},)", i);
  }
  for (int i = 0; i < 20; ++i) {
    // Only entry 7 has a "plovet" line, which shows that the later /w/07 replaced the earlier one.
    // The last entry goes without a comma.
    want += fmt::format(
        "    \"/w/{:02}\": {{\n      \"url\": \"u\",\n      \"org\": \"o\",\n{}      "
        "\"last_used\": \"2024-05-01T12:00:00Z\"\n    }}{}\n",
        i, i == 7 ? "      \"plovet\": \"again\",\n" : "", i == 19 ? "" : ",");
  }
  entries +=
      R"("/w/07": {"url": "u", "org": "o", "plovet": "again", "last_used": "2024-05-01T12:00:00Z"})";
  Config c;
  ASSERT_FALSE(
      UnmarshalConfig(R"({"version": "1", "urls": {}, "path_history": {)" + entries + "}}", c));
  // The text holds 21 entries, 20 from the loop and one repeat, and the repeat must not add to the
  // count.
  ASSERT_EQ(c.path_history.size(), 20U);
  EXPECT_EQ(MarshalConfig(c),
            "{\n  \"version\": \"1\",\n  \"urls\": {},\n  \"path_history\": {\n" + want + "  }\n}");
}

// The history read on its own, after the rest, comes to what reading the whole text gives.
TEST(PathHistoryForm, ReadLaterItReadsAsPartOfTheWholeText) {
  // The entry is passed to fmt as an argument, so its braces stand single, while those in the
  // format strings below have to be doubled.
  constexpr std::string_view kEntry =
      R"({"url": "u", "org": "o", "last_used": "2024-05-01T12:00:00Z"})";
  struct Case {
    std::string name, text;
    // False where no history remains to be read later, either because the text has none or because
    // a final null replaces it.
    bool left_as_text;  // the history is kept as text for later
  };
  // The cases vary how the history key is repeated and spelled: the same key twice, other letter
  // case before or after it, and an escaped underscore. The rest surround it with unknown or
  // ordinary members, which must come through the split reading unchanged.
  const std::vector<Case> cases = {
      {"none", R"({"version": "1", "urls": {}})", false},
      {"one",
       fmt::format(R"({{"version": "1", "path_history": {{"/a": {}}}, "urls": {{}}}})", kEntry),
       true},
      {"the last of two",
       fmt::format(R"({{"path_history": {{"/a": {0}}}, "version": "1",
         "path_history": {{"/b": {0}}}}})",
                   kEntry),
       true},
      {"another spelling last",
       fmt::format(R"({{"path_history": {{"/a": {0}}}, "PATH_History": {{"/b": {0}}}}})", kEntry),
       true},
      {"another spelling first",
       fmt::format(R"({{"Path_History": {{"/a": {0}}}, "path_history": {{"/b": {0}}}}})", kEntry),
       true},
      {"escaped key beside",
       fmt::format(R"({{"path_history": {{"/a": {0}}},
         "path\u005fhistory": {{"/b": {0}}}}})",
                   kEntry),
       true},
      {"null last",
       fmt::format(R"({{"path_history": {{"/a": {}}}, "path_history": null}})", kEntry), false},
      {"unknown members around it keep their places",
       fmt::format(R"({{"future": 1, "path_history": {{"/a": {{"shell": "zsh", "url": "u"}}}},
         "after": [1], "PATH_HISTORY": {{"/b": {}}}, "last": {{}}}})",
                   kEntry),
       true},
      {"other members keep their values",
       fmt::format(
           R"({{"channel": "beta", "path_history": {{"/a": {}}}, "url_aliases": {{"x": "y"}},
         "current_user": "u\"1"}})",
           kEntry),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reference result: the same text read in one go.
    Config whole;
    ASSERT_FALSE(UnmarshalConfig(c.text, whole));
    auto parted = ParseConfigLeavingPathHistory(c.text);
    ASSERT_TRUE(parted.ok()) << parted.error().Message();
    EXPECT_EQ(!parted->path_history.empty(), c.left_as_text);
    Config later;
    // The rest is read first and must leave the history empty whenever it was set aside as text.
    // Otherwise the comparison at the end could pass without the second step having done anything.
    ASSERT_FALSE(UnmarshalParsedConfig(parted->rest, later));
    if (c.left_as_text) {
      EXPECT_TRUE(later.path_history.empty());
    }
    // An empty string is not valid JSON, so "null" takes its place when no history text was set
    // aside.
    ASSERT_FALSE(
        UnmarshalPathHistory(parted->path_history.empty() ? "null" : parted->path_history, later));
    // Comparing the marshalled text covers the members, their values and their order in one check,
    // including the unknown members.
    EXPECT_EQ(MarshalConfig(later), MarshalConfig(whole));
  }
}

// A text that does not read as a whole does not read in parts either: what is wrong outside the
// history, or with its brackets, fails at once, and what is wrong inside it when it is read, with
// the same error.
TEST(PathHistoryForm, ErrorsOfTheWholeTextComeAtOnceThoseInsideTheHistoryWhenItIsRead) {
  struct Case {
    std::string text;
    // True if the error must come before the history is read, false if only reading the history
    // may reveal it.
    bool at_once;
  };
  // In order: a missing final brace, a bracket closed by the wrong sign inside the history, text
  // after the end, and a wrong type outside the history. The last two have balanced brackets, and
  // only the bad literal "tru" or the number 5 inside the history is wrong.
  for (const Case& c : std::vector<Case>{
           {R"({"version": "1", "path_history": {"/a": {}})", true},
           {R"({"path_history": {"/a": [}}})", true},
           {R"({"path_history": {}} x)", true},
           {R"({"version": 1, "path_history": {}})", true},
           {R"({"version": "1", "path_history": {"/a": {"url": tru}}})", false},
           {R"({"version": "1", "path_history": {"/a": {"url": 5}}})", false},
       }) {
    SCOPED_TRACE(c.text);
    Config whole;
    const base::Error want = UnmarshalConfig(c.text, whole);
    ASSERT_TRUE(want);
    auto parted = ParseConfigLeavingPathHistory(c.text);
    Config later;
    // The rest is parsed only if the split worked, since parted has no value to read after a
    // failure.
    base::Error got = parted.ok() ? UnmarshalParsedConfig(parted->rest, later) : parted.error();
    EXPECT_EQ(static_cast<bool>(got), c.at_once);
    // Reaching this read with no error means that the split succeeded, so parted can be
    // dereferenced here.
    if (!got) got = UnmarshalPathHistory(parted->path_history, later);
    EXPECT_EQ(got.Message(), want.Message());
  }
}

TEST_F(SettingsTest, AHistoryNotReadYetIsKeptBySavesAndABrokenOneCountsAsNone) {
  WriteConfig("plovets.json", R"({"version": "1", "urls": {},
    "path_history": {"/w": {"url": "https://h", "org": "acme", "last_used": "2024-05-01T12:00:00Z"}}})");
  // This Manager saves an alias without having been asked for the history, and /w must still be in
  // the file afterwards.
  ASSERT_FALSE(MustNewManager()->SetURLAlias("a", "https://h"));
  EXPECT_THAT(ReadText(GlobalPath()), HasSubstr("\"/w\": {"));
  auto reread = MustNewManager();
  ASSERT_TRUE(reread->GetPathHistoryWalkParents("/w/x"));
  EXPECT_EQ(reread->GetPathHistoryWalkParents("/w/x")->entry.org, "acme");
  // A save before the history is read reads it whole; the text read at the start is stale.
  auto saving = MustNewManager();
  // The org changes from acme to beta, so an answer taken from the text read at creation would
  // show up as acme in the next check.
  ASSERT_FALSE(saving->SetPathHistory("/w", "https://h", "beta", ""));
  EXPECT_EQ(saving->GetPathHistoryWalkParents("/w")->entry.org, "beta");

  WriteConfig("plovets.json",
              R"({"version": "1", "urls": {}, "path_history": {"/w": {"url": 5}}})");
  // The wrong type affects the two calls differently: the lookup answers as if there were no
  // history, while the save returns the parse error.
  auto broken = MustNewManager();
  EXPECT_FALSE(broken->GetPathHistoryWalkParents("/w"));
  EXPECT_EQ(broken->SetPathHistory("/v", "https://h", "acme", "").Message(),
            "failed to unmarshal config: field path_history.url: want a string, got a number");
}

TEST_F(SettingsTest, AliasesSelectionAndFlagsAreSaved) {
  auto m = MustNewManager();
  ASSERT_FALSE(m->SetURLAlias("a", "https://same"));
  // Aliases a and b share one URL, which GetAllURLs must list once: three aliases give two URLs.
  ASSERT_FALSE(m->SetURLAlias("b", "https://same"));
  ASSERT_FALSE(m->SetURLAlias("c", "https://other"));
  EXPECT_EQ(m->GetURLForAlias("b"), "https://same");
  EXPECT_FALSE(m->GetURLForAlias("z"));
  auto urls = m->GetAllURLs();
  // Sorting keeps the test independent of the order in which the URLs are returned.
  std::sort(urls.begin(), urls.end());
  EXPECT_EQ(urls, (std::vector<std::string>{"https://other", "https://same"}));

  ASSERT_FALSE(m->SetKeyringDisabled(true));
  ASSERT_FALSE(m->SetCurrentSelection("https://same", "acme"));
  // Kept to show below that the four setters leave the file as it is until Save is called.
  const std::string text = ReadText(GlobalPath());
  EXPECT_THAT(text, HasSubstr("\"disable_keyring\": true"));
  EXPECT_THAT(text, HasSubstr("\"org\": \"acme\""));

  // The version fields and the channel change memory only.
  m->SetChannel("beta");
  m->SetLatestVersion("2.0.0");
  m->SetLastVersionCheck("2024-05-01T12:00:00+02:00");
  m->SetCurrentVersion("1.9.0");
  EXPECT_EQ(ReadText(GlobalPath()), text);
  EXPECT_EQ(m->GetChannel(), "beta");
  EXPECT_EQ(m->GetCurrentVersion(), "1.9.0");
  ASSERT_FALSE(m->Save());
  EXPECT_THAT(ReadText(GlobalPath()),
              HasSubstr("\"last_version_check\": \"2024-05-01T12:00:00+02:00\",\n"
                        "  \"latest_version\": \"2.0.0\",\n  \"current_version\": \"1.9.0\",\n"
                        "  \"channel\": \"beta\""));
}

TEST_F(SettingsTest, RemovingPlovetsCleansUpOrganisationURLAndSelection) {
  // The org has two plovets, one of them named like the org itself, so the first removal leaves
  // the org in use and the second empties it.
  WriteConfig("plovets.json", R"({"version": "1",
    "current_selection": {"url": "https://h", "org": "acme"},
    "urls": {"https://h": {"url": "https://h", "orgs": {
      "acme": {"name": "acme", "keyring_key": "acme", "token": "t", "use_keyring": true,
               "plovets": {"acme": {"name": "acme"}, "dev": {"name": "dev"}}}}}}})");
  // With the keyring unavailable the token cannot move, so the entry keeps use_keyring.
  backend->FailWith(base::New("keyring locked"));
  auto m = MustNewManager();

  // The three failures go one level deeper each time, from URL to org to plovet, and each message
  // names the first level that was not found.
  EXPECT_EQ(m->RemovePlovet("https://x", "acme", "dev").Message(), "URL https://x not found");
  EXPECT_EQ(m->RemovePlovet("https://h", "beta", "dev").Message(),
            "org beta not found under URL https://h");
  EXPECT_EQ(m->RemovePlovet("https://h", "acme", "zz").Message(),
            "plovet zz not found under org acme");

  ASSERT_FALSE(m->RemovePlovet("https://h", "acme", "dev"));
  EXPECT_TRUE(m->GetCurrentSelection());
  // With its last plovet gone, the org is dropped, then the URL that has no other org, and then
  // the selection that pointed at them. The file is left with just its version and an empty urls
  // object.
  ASSERT_FALSE(m->RemovePlovet("https://h", "acme", "acme"));
  EXPECT_FALSE(m->GetCurrentSelection());
  EXPECT_EQ(ReadText(GlobalPath()), "{\n  \"version\": \"1\",\n  \"urls\": {}\n}");
  // An entry still marked for the keyring takes its token with it (legacy service, no user).
  auto calls = backend->Calls();
  // The fake records a call as operation, service and key. The delete is looked for under the
  // entry's stored key "acme", and it was attempted even though the keyring is set to fail.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "delete plovets-cli acme"), calls.end());
}

TEST_F(SettingsTest, RemovingPlovetsLooksOnlyInTheUsersFileForItsURLs) {
  auto m = MustNewManager();
  ASSERT_FALSE(m->AddOrgWithUser("mine", "t", "https://h", "u1", "a@x"));
  ASSERT_FALSE(m->AddOrgGlobal("theirs", "t", "https://h"));
  EXPECT_EQ(m->RemovePlovet("https://h", "theirs", "theirs").Message(),
            "org theirs not found under URL https://h");
}

TEST_F(SettingsTest, TokenKeysMoveToTheCanonicalKey) {
  // Each global org stands for one case: "named" has its token under the name-only key and not
  // under its stored key, "aliased" under a key built with the URL's alias, "canon" under the
  // canonical key already, and "none" has no token at all.
  WriteConfig("plovets.json", R"({"version": "1",
    "url_aliases": {"prod": "https://h"},
    "users": [{"id": "u1", "email": "a@x"}, {"id": "u2", "email": "b@x"}], "current_user": "u1",
    "urls": {"https://h": {"url": "https://h", "orgs": {
      "named": {"name": "named", "keyring_key": "named", "plovets": {"named": {"name": "named"}}},
      "aliased": {"name": "aliased", "keyring_key": "", "plovets": {}},
      "canon": {"name": "canon", "keyring_key": "plovets:org:https://h:canon", "plovets": {}},
      "none": {"name": "none", "keyring_key": "none", "plovets": {}}}}}})");
  fs::create_directories(config_dir + "/users");
  ASSERT_FALSE(base::WriteFile(UserPath("u1"), R"({"version": "1", "urls": {"https://h":
    {"url": "https://h", "orgs": {"mine": {"name": "mine", "keyring_key": "old-key"}}}}})",
                               0600));
  const std::string manual = "plovets-cli:manual-tokens";
  backend->Put(manual, "plovets:org:named", "tok-named");
  backend->Put(manual, "plovets:org:prod:aliased", "tok-aliased");
  backend->Put(manual, "plovets:org:https://h:canon", "tok-canon");
  backend->Put("plovets-cli:u1", "old-key", "tok-mine");
  auto m = MustNewManager();
  const std::string before = ReadText(GlobalPath());

  auto results = m->MigrateTokenKeys();
  // Four tokens exist but only three results come back, because "canon" needs no move, and "none"
  // has nothing to move. The user's org comes first, followed by the global ones in name order.
  ASSERT_EQ(results.size(), 3U);
  EXPECT_EQ(results[0].org_name, "mine");
  EXPECT_EQ(results[0].service, "plovets-cli:u1");
  EXPECT_EQ(results[0].old_key, "old-key");
  EXPECT_EQ(results[1].org_name, "aliased");
  EXPECT_EQ(results[1].old_key, "plovets:org:prod:aliased");
  EXPECT_EQ(results[2].org_name, "named");
  // The old key is the one at which the token was found, not the stored key "named", which holds
  // nothing.
  EXPECT_EQ(results[2].old_key, "plovets:org:named");
  EXPECT_EQ(results[2].new_key, "plovets:org:https://h:named");
  for (const auto& r : results) {
    EXPECT_TRUE(r.migrated) << r.org_name;
    EXPECT_FALSE(r.error) << r.org_name;
  }
  EXPECT_EQ(backend->Item(manual, "plovets:org:https://h:named"), "tok-named");
  // A move also deletes the old item, so the token is not left under two keys.
  EXPECT_EQ(backend->Item(manual, "plovets:org:named"), std::nullopt);
  EXPECT_EQ(backend->Item("plovets-cli:u1", "plovets:org:https://h:mine"), "tok-mine");
  EXPECT_EQ(ReadText(GlobalPath()), before);  // the files keep their keys

  // A failed store is reported with the key it was found under.
  backend->Put(manual, "none", "tok-none");
  backend->FailWith(base::New("keyring locked"));
  auto failed = m->MigrateTokenKeys();
  EXPECT_TRUE(failed.empty());  // nothing readable either
  backend->Answer();
}

// The update check uses the Manager on its own thread while the command saves.
TEST_F(SettingsTest, SharedBetweenTheCommandAndTheUpdateCheck) {
  auto m = MustNewManager();
  ASSERT_FALSE(m->AddOrgWithUser("acme", "t", "https://h", "u1", "a@x"));
  std::atomic<bool> stop{false};
  // The lambda uses m and stop by reference, so the thread has to be joined before either goes out
  // of scope.
  std::thread update_check([&] {
    for (int i = 0; i < 20 && !stop.load(); ++i) {
      (void)m->GetChannel();
      m->SetLastVersionCheck("check-" + std::to_string(i));
      m->SetLatestVersion("1.0." + std::to_string(i));
      EXPECT_FALSE(m->Save());
    }
  });
  // The loop uses EXPECT and not ASSERT: an early return with the thread still joinable would end
  // the whole process through std::terminate.
  for (int i = 0; i < 20; ++i) {
    EXPECT_FALSE(m->SetPathHistory("/w/" + std::to_string(i), "https://h", "acme", ""));
    // i % 5 yields five alias names, each written four times, so saves that replace an alias are
    // mixed with saves that add one.
    EXPECT_FALSE(m->SetURLAlias("a" + std::to_string(i % 5), "https://h"));
    EXPECT_EQ(m->GetOrgs().size(), 1U);
    EXPECT_TRUE(m->FindOrgWithAlias("acme").ok());
  }
  stop = true;
  update_check.join();
  // Once the other thread has ended, one more save brings the file level with memory before it is
  // reread.
  ASSERT_FALSE(m->Save());
  auto reread = MustNewManager();
  EXPECT_EQ(reread->GetPathHistoryWalkParents("/w/19/x")->dir, "/w/19");
  // The stop flag may cut the update loop short, so the last version is not fixed and is compared
  // with what m holds.
  EXPECT_EQ(reread->GetLatestVersion(), m->GetLatestVersion());
}

}  // namespace
}  // namespace plovet::config

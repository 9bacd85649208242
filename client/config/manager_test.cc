// Tests of the Manager's construction, reload, save and users, with golden files.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/config/test_support.h"

namespace plovet::config {
namespace {

using fixture::ModeOf;
using fixture::ReadText;
using fixture::Replace;
using fixture::Testdata;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

class ManagerTest : public fixture::ConfigTest {};

TEST_F(ManagerTest, FreshHomeWritesNothingUntilTheFirstSave) {
  auto m = MustNewManager();
  ASSERT_TRUE(m);
  EXPECT_EQ(ModeOf(config_dir), 0700U);
  EXPECT_FALSE(fs::exists(GlobalPath()));
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(backend->Calls().empty());

  ASSERT_FALSE(m->Save());
  EXPECT_EQ(ReadText(GlobalPath()), Testdata("fresh.json"));
  EXPECT_EQ(ModeOf(GlobalPath()), 0600U);
  for (const auto& e : fs::directory_iterator(config_dir)) {
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos);
  }
}

TEST_F(ManagerTest, StoredFormRoundTripsByteForByte) {
  WriteConfig("plovets.json", Testdata("full.json"));
  auto m = MustNewManager();
  ASSERT_TRUE(m);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(m->GetChannel(), "beta");
  EXPECT_TRUE(m->IsKeyringDisabled());
  EXPECT_EQ(m->GetCurrentSelection()->org, "R&D <eu>");
  auto hist = m->GetPathHistoryWalkParents("/src/a&b/deeper");
  ASSERT_TRUE(hist);
  EXPECT_EQ(hist->entry.plovet, "dev");
  EXPECT_EQ(base::FormatRFC3339Nano(hist->entry.last_used), "2024-05-01T12:34:56Z");

  ASSERT_FALSE(m->Save());
  EXPECT_EQ(ReadText(GlobalPath()), Testdata("full.json"));
  // The current user's file is created by the save, with nothing but the version and urls.
  EXPECT_EQ(ReadText(UserPath("u1")), Testdata("fresh.json"));
}

// A file a newer version wrote keeps what this one does not know, each member in its place,
// through every kind of save: one that changes nothing, ones that change a record holding such
// members, and the update check's.
TEST_F(ManagerTest, UnknownMembersSurviveEverySaveInTheirPlace) {
  const std::string global = Testdata("unknown.json");
  const std::string user = Testdata("unknown_user.json");
  WriteConfig("plovets.json", global);
  ASSERT_FALSE(base::MkdirAll(config_dir + "/users", 0700));
  ASSERT_FALSE(base::WriteFile(UserPath("u1"), user, 0600));
  auto m = MustNewManager();
  ASSERT_TRUE(m);
  ASSERT_FALSE(m->Save());
  EXPECT_EQ(ReadText(GlobalPath()), global);
  EXPECT_EQ(ReadText(UserPath("u1")), user);

  const std::string now = "2024-05-01T12:34:56.123456789+02:00";
  ASSERT_FALSE(m->SetCurrentSelection("https://a.example.test", "gamma"));
  std::string want =
      Replace(global, "\"org\": \"acme\",\n    \"extra\"", "\"org\": \"gamma\",\n    \"extra\"");
  EXPECT_EQ(ReadText(GlobalPath()), want);

  ASSERT_FALSE(m->SetPathHistory("/src", "https://a.example.test", "acme", "dev"));
  want = Replace(want, "\"last_used\": \"2024-05-01T12:34:56Z\"",
                 "\"plovet\": \"dev\",\n      \"last_used\": \"" + now + "\"");
  EXPECT_EQ(ReadText(GlobalPath()), want);

  ASSERT_FALSE(m->Update([](Config& global_config, Config*) -> base::Error {
    global_config.last_version_check = "2024-05-01T12:00:00Z";
    return {};
  }));
  want = Replace(want, "  \"channel\"",
                 "  \"last_version_check\": \"2024-05-01T12:00:00Z\",\n  \"channel\"");
  EXPECT_EQ(ReadText(GlobalPath()), want);

  // The user's organisation is stored again: its entry changes in place.
  ASSERT_FALSE(m->AddOrgWithUser("gamma", "t", "https://a.example.test", "u1", "a@b.c"));
  EXPECT_EQ(ReadText(UserPath("u1")), Replace(user, "2024-05-01T12:34:56Z", now));
  EXPECT_EQ(ReadText(GlobalPath()), want);
}

TEST_F(ManagerTest, OlderSchemaIsBackedUpMigratedAndItsTokensMoved) {
  WriteConfig("plovets.json", Testdata("v0/plovets.json"));
  auto m = MustNewManager();
  ASSERT_TRUE(m);

  const std::string backup = GlobalPath() + ".backup-20240501-123456";
  EXPECT_EQ(out.str(),
            "Configuration version 0 detected. Migrating to version 1...\n"
            "✓ Backup created: " +
                backup +
                "\n"
                "Migrating configuration from version 0 to 1...\n"
                "Migrating v0 → v1...\n"
                "✓ Configuration migrated successfully\n");
  // Every member but the tokens, which the keyring holds now: no copy in clear text outlives a
  // logout.
  EXPECT_EQ(ReadText(backup), Testdata("v0/backup.json"));
  EXPECT_EQ(ModeOf(backup), 0600U);

  // Tokens went where hand-made tokens live, under their canonical keys, which the entries now
  // record; the file no longer holds them.
  EXPECT_EQ(backend->Item("plovets-cli:manual-tokens", "plovets:org:https://api.example.test:acme"),
            "tok-acme");
  EXPECT_EQ(backend->Item("plovets-cli:manual-tokens", "plovets:org:https://api.example.test:beta"),
            "tok-beta");
  EXPECT_FALSE(backend->Item("plovets-cli", "acme"));
  EXPECT_EQ(ReadText(GlobalPath()), Testdata("v0/saved.json"));
  EXPECT_EQ(ModeOf(GlobalPath()), 0600U);
}

// The oldest file, config.json, is brought forward once and left in place; the tokens it holds
// in clear text go from it, as from the backup, once each is safe elsewhere.
TEST_F(ManagerTest, ConfigJsonOfTheOldestVersionKeepsNoTokenThatIsSafeElsewhere) {
  struct Case {
    std::string name;
    base::Error writes, reads;  // how the system keyring fails
    bool stripped;
  };
  const std::vector<Case> cases = {
      {"moved to the keyring", {}, {}, true},
      {"kept by plovets.json, the keyring refusing them", base::New("keyring locked"), {}, true},
      {"moved, but the keyring cannot show it holds them", {}, base::New("keyring locked"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(config_dir);
    backend = std::make_shared<fixture::FakeBackend>();
    kr = MakeKeyring();
    WriteConfig("config.json", Testdata("v0/plovets.json"));
    if (c.writes) backend->FailWith(c.writes);
    if (c.reads) backend->FailReadsWith(c.reads);
    auto m = MustNewManager();
    ASSERT_TRUE(m);
    EXPECT_EQ(ReadText(config_dir + "/config.json"),
              c.stripped ? Testdata("v0/backup.json") : Testdata("v0/plovets.json"));
    if (c.writes) {
      EXPECT_THAT(ReadText(GlobalPath()), HasSubstr("\"token\": \"tok-acme\""));
    }
  }
}

TEST_F(ManagerTest, TokenWhoseMoveFailedIsNeverBlanked) {
  WriteConfig("plovets.json", Testdata("v0/migrated.json"));
  backend->FailWith(base::New("keyring locked"));
  auto m = MustNewManager();
  ASSERT_TRUE(m);
  // Any save while the keyring is unavailable keeps the token as it was read.
  ASSERT_FALSE(m->SetPathHistory("/w", "https://api.example.test", "acme", ""));
  const std::string kept = ReadText(GlobalPath());
  EXPECT_THAT(kept, HasSubstr("\"token\": \"tok-acme\""));
  EXPECT_THAT(kept, HasSubstr("\"use_keyring\": true"));
  EXPECT_THAT(kept, HasSubstr("\"token\": \"tok-beta\""));

  // The next save with a working keyring moves them.
  backend->Answer();
  ASSERT_FALSE(m->Save());
  EXPECT_EQ(backend->Item("plovets-cli:manual-tokens", "plovets:org:https://api.example.test:acme"),
            "tok-acme");
  EXPECT_EQ(backend->Item("plovets-cli:manual-tokens", "plovets:org:https://api.example.test:beta"),
            "tok-beta");
  const std::string saved = ReadText(GlobalPath());
  EXPECT_THAT(saved, ::testing::Not(HasSubstr("token\":")));
  EXPECT_THAT(saved, ::testing::Not(HasSubstr("use_keyring")));
}

TEST_F(ManagerTest, ConstructionErrors) {
  {
    auto m = Manager::New(
        {.home_dir = [] { return base::Result<std::string>(base::New("$HOME is not defined")); },
         .keyring = kr.get(),
         .out = &out});
    ASSERT_FALSE(m.ok());
    EXPECT_EQ(m.error().Message(), "failed to get config directory: $HOME is not defined");
  }
  WriteConfig("plovets.json", R"({"version": "1", "urls": {"u": {"orgs": 5}}})");
  auto bad = NewManager();
  ASSERT_FALSE(bad.ok());
  EXPECT_THAT(
      bad.error().Message(),
      ::testing::StartsWith(
          "failed to unmarshal plovets.json: field urls.orgs: want an object, got a number"));

  WriteConfig("plovets.json", R"({"version": "7"})");
  auto unknown = NewManager();
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().Message(), "failed to migrate config: unknown config version: 7");
}

TEST_F(ManagerTest, MalformedUserFileLeavesNoUserConfigLoaded) {
  WriteConfig("plovets.json", Testdata("full.json"));
  ASSERT_FALSE(base::MkdirAll(config_dir + "/users", 0700));
  ASSERT_FALSE(base::WriteFile(UserPath("u1"), "{not json", 0600));
  auto m = MustNewManager();
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->GetUserOrgs().empty());
  auto orgs = m->GetOrgs();
  ASSERT_EQ(orgs.count("beta"), 1U);
  EXPECT_EQ(orgs["beta"].token_source, "manual");
  // Saving writes the global file only; the broken user file stays as it is.
  ASSERT_FALSE(m->Save());
  EXPECT_EQ(ReadText(UserPath("u1")), "{not json");
}

TEST_F(ManagerTest, LoadReplacesMemoryWithTheFileAndWritesNothingForVersionOne) {
  auto m = MustNewManager();
  ASSERT_TRUE(m);
  ASSERT_FALSE(m->SetURLAlias("prod", "https://a.example.test"));
  ASSERT_FALSE(m->SetURLAlias("dev", "https://d.example.test"));
  const std::string text =
      R"({"version":"1","urls":{},"url_aliases":{"stage":"https://b"},"channel":"edge"})";
  ASSERT_FALSE(base::WriteFile(GlobalPath(), text, 0600));
  ASSERT_FALSE(m->Load());
  EXPECT_EQ(ReadText(GlobalPath()), text);
  EXPECT_EQ(m->GetChannel(), "edge");
  EXPECT_EQ(m->GetURLAliases(), (std::map<std::string, std::string>{{"stage", "https://b"}}));
  EXPECT_EQ(out.str(), "");

  // An older text is migrated in memory and saved, its tokens moved into the keyring.
  ASSERT_FALSE(base::WriteFile(GlobalPath(), Testdata("v0/plovets.json"), 0600));
  ASSERT_FALSE(m->Load());
  EXPECT_EQ(backend->Item("plovets-cli:manual-tokens", "plovets:org:https://api.example.test:acme"),
            "tok-acme");
  EXPECT_THAT(ReadText(GlobalPath()), ::testing::Not(HasSubstr("tok-acme")));
}

// Two processes: a command's Manager loaded before a login in another process saves after it.
TEST_F(ManagerTest, ASaveKeepsWhatAnotherProcessSavedMeanwhile) {
  auto command = MustNewManager();
  auto login = MustNewManager();
  ASSERT_TRUE(command && login);
  command->SetChannel("beta");  // a change of this process not saved yet
  ASSERT_FALSE(login->AddOrgWithUser("acme", "t", "https://h", "u1", "a@x"));
  ASSERT_FALSE(login->SetURLAlias("prod", "https://h"));

  ASSERT_FALSE(command->SetPathHistory("/w", "https://h", "acme", "dev"));
  auto reread = MustNewManager();
  ASSERT_TRUE(reread->GetActiveUser());
  EXPECT_EQ(reread->GetActiveUser()->id, "u1");
  EXPECT_EQ(reread->GetURLForAlias("prod"), "https://h");
  EXPECT_EQ(reread->GetChannel(), "beta");
  ASSERT_TRUE(reread->GetPathHistoryWalkParents("/w"));
  EXPECT_EQ(reread->GetPathHistoryWalkParents("/w")->entry.plovet, "dev");
  EXPECT_EQ(reread->GetUserOrgs().size(), 1U);
  // The saving Manager sees the other's changes too.
  ASSERT_TRUE(command->GetActiveUser());
  EXPECT_EQ(command->GetActiveUser()->id, "u1");
  EXPECT_EQ(command->GetOrgs().count("acme"), 1U);

  // And the login's Manager, saving later, keeps the command's path history.
  ASSERT_FALSE(login->SetCurrentSelection("https://h", "acme"));
  EXPECT_TRUE(MustNewManager()->GetPathHistoryWalkParents("/w"));
}

TEST_F(ManagerTest, UpdateChangesTheFreshFileUnderTheLock) {
  auto m = MustNewManager();
  auto other = MustNewManager();
  ASSERT_FALSE(other->SetURLAlias("prod", "https://h"));
  ASSERT_FALSE(m->Update([](Config& global, Config* user) -> base::Error {
    EXPECT_EQ(user, nullptr);
    EXPECT_EQ(global.url_aliases.count("prod"), 1U);  // reloaded before the change
    global.latest_version = "2.0.0";
    return {};
  }));
  EXPECT_EQ(MustNewManager()->GetLatestVersion(), "2.0.0");
  EXPECT_EQ(MustNewManager()->GetURLForAlias("prod"), "https://h");

  // A change that fails writes nothing and leaves memory as it was.
  const std::string before = ReadText(GlobalPath());
  base::Error err = m->Update([](Config& global, Config*) -> base::Error {
    global.latest_version = "3.0.0";
    return base::New("check failed");
  });
  EXPECT_EQ(err.Message(), "check failed");
  EXPECT_EQ(ReadText(GlobalPath()), before);
  EXPECT_EQ(m->GetLatestVersion(), "2.0.0");
}

// Several processes saving at once each find their change in the result.
TEST_F(ManagerTest, ConcurrentSavesOfSeveralManagersLoseNothing) {
  constexpr int kWriters = 4;
  constexpr int kEach = 10;
  std::vector<std::unique_ptr<Manager>> managers;
  for (int w = 0; w < kWriters; ++w) {
    managers.push_back(MustNewManager());
    ASSERT_TRUE(managers.back());
  }
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      for (int i = 0; i < kEach; ++i) {
        EXPECT_FALSE(managers[static_cast<size_t>(w)]->SetPathHistory(fmt::format("/w{}/{}", w, i),
                                                                      "https://h", "acme", ""));
      }
    });
  }
  for (std::thread& t : threads) {
    t.join();
  }
  auto reread = MustNewManager();
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kEach; ++i) {
      EXPECT_TRUE(reread->GetPathHistoryWalkParents(fmt::format("/w{}/{}", w, i))) << w << " " << i;
    }
  }
}

TEST_F(ManagerTest, AddingUsersWritesBothFilesOnce) {
  auto m = MustNewManager();
  ASSERT_TRUE(m);
  ASSERT_FALSE(m->AddUser("u1", "a@b.c"));
  EXPECT_EQ(m->GetActiveUser()->id, "u1");
  const std::string global = ReadText(GlobalPath());
  EXPECT_THAT(global, HasSubstr("\"current_user\": \"u1\""));
  EXPECT_THAT(global, HasSubstr("\"config_path\": \"" + UserPath("u1") + "\""));
  EXPECT_THAT(global, HasSubstr("\"token_path\": \"" + config_dir +
                                "/users/u1-bb82030dbc2bcaba.token.enc\""));
  EXPECT_EQ(ReadText(UserPath("u1")), Testdata("fresh.json"));
  EXPECT_EQ(ModeOf(config_dir + "/users"), 0700U);
  EXPECT_EQ(ModeOf(UserPath("u1")), 0600U);

  // Adding the same user again changes no file; a second user does not become current.
  struct stat before {};
  ASSERT_EQ(::stat(GlobalPath().c_str(), &before), 0);
  ASSERT_FALSE(m->AddUser("u1", "other@b.c"));
  struct stat after {};
  ASSERT_EQ(::stat(GlobalPath().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // every write replaces the file
  ASSERT_FALSE(m->AddUser("u2", "b@c.d"));
  EXPECT_EQ(m->GetActiveUser()->id, "u1");
  EXPECT_EQ(m->GetAllUsers().size(), 2U);
  EXPECT_EQ(HashUserID("abc"), "ba7816bf8f01cfea");
}

TEST_F(ManagerTest, UserIDsThatWouldLeaveTheUsersDirectoryAreRefused) {
  auto m = MustNewManager();
  ASSERT_TRUE(m);
  for (const std::string& id :
       std::vector<std::string>{"", ".", "..", "../x", "a/b", std::string("a\0b", 3)}) {
    base::Error err = m->AddUser(id, "e@x");
    ASSERT_TRUE(err) << id;
    EXPECT_THAT(err.Message(), ::testing::StartsWith("invalid user ID"));
    EXPECT_TRUE(m->AddOrgWithUser("acme", "t", "https://h", id, "e@x"));
  }
  EXPECT_TRUE(m->GetAllUsers().empty());
  EXPECT_FALSE(fs::exists(GlobalPath()));
  EXPECT_TRUE(backend->Calls().empty());
}

TEST_F(ManagerTest, RemovingAUserDeletesItsTokensAndFile) {
  auto m = MustNewManager();
  ASSERT_TRUE(m);
  ASSERT_FALSE(m->AddOrgWithUser("acme", "t1", "https://h", "u1", "a@x"));
  ASSERT_FALSE(m->AddOrgWithUser("beta", "t2", "https://h", "u2", "b@x"));
  // u2 is now current and loaded; remove u1, neither current nor loaded.
  ASSERT_FALSE(m->RemoveUser("u1"));
  EXPECT_EQ(backend->Item("plovets-cli:u1", "plovets:org:https://h:acme"), std::nullopt);
  EXPECT_FALSE(fs::exists(UserPath("u1")));
  EXPECT_EQ(m->GetActiveUser()->id, "u2");
  EXPECT_EQ(m->GetUserOrgs().size(), 1U);

  ASSERT_FALSE(m->RemoveUser("u2"));
  EXPECT_FALSE(m->GetActiveUser());
  EXPECT_THAT(ReadText(GlobalPath()), ::testing::Not(HasSubstr("current_user")));
  EXPECT_FALSE(fs::exists(UserPath("u2")));
  EXPECT_EQ(m->RemoveUser("u9").Message(), "user u9 not found");
}

TEST(AtomicWriteFile, FailedReplacementKeepsTheOldContentAndLeavesNoTemporary) {
  std::string tmpl = (fs::temp_directory_path() / "atomic-XXXXXX").string();
  std::string dir = ::mkdtemp(tmpl.data());
  // A non-empty directory cannot be renamed over, whoever runs the test.
  fs::create_directories(dir + "/target/inner");
  base::Error err = base::AtomicWriteFile(dir + "/target", "new", 0600);
  EXPECT_TRUE(err);
  EXPECT_TRUE(fs::is_directory(dir + "/target/inner"));
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) {
    ++n;
  }
  EXPECT_EQ(n, 1U);

  ASSERT_FALSE(base::WriteFile(dir + "/f", "old", 0644));
  ASSERT_FALSE(base::AtomicWriteFile(dir + "/f", "new", 0600));
  EXPECT_EQ(ReadText(dir + "/f"), "new");
  EXPECT_EQ(ModeOf(dir + "/f"), 0600U);
  fs::remove_all(dir);
}

// A save whose write fails partway, stopped here by the file size limit after a few bytes as a
// full disk or a killed writer would stop it, leaves the file it replaces whole.
TEST_F(ManagerTest, ASaveCutShortLeavesTheFileWhole) {
  WriteConfig("plovets.json", Testdata("full.json"));
  const std::string before = ReadText(GlobalPath());
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Only what a save needs runs here, and the child leaves through _exit.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{.rlim_cur = 64, .rlim_max = RLIM_INFINITY};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
    auto m = NewManager();
    if (!m.ok()) ::_exit(3);
    base::Error err = (*m)->SetURLAlias("long", "https://" + std::string(4096, 'x'));
    ::_exit(err ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not fail (1) or did not start (2, 3)";
  EXPECT_EQ(ReadText(GlobalPath()), before);
  for (const auto& e : fs::directory_iterator(config_dir)) {
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }
}

}  // namespace
}  // namespace plovet::config

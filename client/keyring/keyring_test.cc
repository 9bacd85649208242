// Tests of the file store and of the fallback rules, with fake system keyrings.
#include "client/keyring/keyring.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/keyring/fake_backend.h"
#include "lib/base/atomicfile.h"
#include "lib/base/log.h"

namespace plovet::keyring {
namespace {

namespace fs = std::filesystem;

// Owns one fresh directory per test and removes the whole tree at scope end, also when an ASSERT
// returns early. Copying and moving are off because two owners would each delete the same path.
struct TempDir {
  std::string path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "keyring-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs the writable buffer of tmpl rather than
    // a constant string. It creates the directory itself, which keeps tests running in parallel
    // apart.
    path = ::mkdtemp(tmpl.data());
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  TempDir(TempDir&&) = delete;
  TempDir& operator=(TempDir&&) = delete;
  ~TempDir() { fs::remove_all(path); }
};

// Masks off the file type bits, so that a directory whose st_mode is 040700 compares equal to
// 0700. When stat fails, the test is marked failed and the zeroed struct gives 0.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// A system keyring that cannot be reached, as when the session bus went away.
std::shared_ptr<FakeBackend> Unreachable() {
  auto b = std::make_shared<FakeBackend>();
  b->FailWith(base::New("no bus"));
  return b;
}

// Builds a home look-up that gives a fixed path and, when asked, counts its calls. The counter is
// held by pointer and must outlive the Keyring that keeps the function; it is atomic because
// several threads may use that Keyring.
HomeDirFunc HomeAt(const std::string& home, std::atomic<int>* calls = nullptr) {
  return [home, calls]() -> base::Result<std::string> {
    if (calls != nullptr) ++*calls;
    return home;
  };
}

TEST(FileKeyring, EntryPathsFollowTheNamingRule) {
  TempDir tmp;
  // The directory is absolute, with no leading "~/", so no home directory is needed and an empty
  // function will do.
  auto store = FileKeyring::New(tmp.path + "/store", {});
  ASSERT_TRUE(store.ok()) << store.error().Message();
  struct Case {
    std::string service, key, want;  // want empty: refused
  };
  const std::vector<Case> cases = {
      {"plovets-cli:u1", "plovets:org:acme", "plovets-cli-u1/plovets-org-acme"},
      {"plovets-cli:manual-tokens", "plovets:org:https://api.example.test:acme",
       "plovets-cli-manual-tokens/plovets-org-https-/api.example.test-acme"},
      {"plovets-cli:u1", "plovets:org:https://h:8443:acme",
       "plovets-cli-u1/plovets-org-https-/h-8443-acme"},
      {"plovets-cli", "acme", "plovets-cli/acme"},
      {"plovets-cli", "/x", "plovets-cli/x"},
      {"a//b", "c", "a/b/c"},
      {"a/../b", "c", "b/c"},
      {"plovets-cli:..", "..", ""},
      {"plovets-cli", "../../etc/passwd", ""},
      {"plovets-cli:u1", "../plovets-cli-manual-tokens/plovets-org-acme", ""},
      {"plovets-cli", std::string("a\0b", 3), ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service + " " + c.key);
    auto path = store->EntryPath(c.service, c.key);
    if (c.want.empty()) {
      ASSERT_FALSE(path.ok()) << *path;
      EXPECT_THAT(path.error().Message(), testing::HasSubstr("outside the keyring directory"));
      // An Error is true when it holds a failure. Set has to refuse the same names as EntryPath,
      // since a check in EntryPath alone would not keep a write inside the store.
      EXPECT_TRUE(store->Set(c.service, c.key, "s"));
    } else {
      ASSERT_TRUE(path.ok()) << path.error().Message();
      EXPECT_EQ(*path, tmp.path + "/store/" + c.want);
    }
  }
}

// The umask of 022 would leave ordinary new directories at 0755 and files at 0644, so the 0700 and
// 0600 found below must come from the store and not from a strict environment.
TEST(FileKeyring, StoresSecretBytesExactlyWithPrivateModes) {
  TempDir tmp;
  ::umask(022);
  auto store = FileKeyring::New("~/.plovets/keyring", HomeAt(tmp.path));
  ASSERT_TRUE(store.ok()) << store.error().Message();
  EXPECT_EQ(store->dir(), tmp.path + "/.plovets/keyring");
  ASSERT_FALSE(store->Set("plovets-cli:u1", "plovets:org:https://h:acme", "first"));
  // Writing the same entry twice goes through replacement of an existing file, and the final
  // newline would be lost if either Set or Get trimmed the secret.
  ASSERT_FALSE(store->Set("plovets-cli:u1", "plovets:org:https://h:acme", "tok\n"));

  auto got = store->Get("plovets-cli:u1", "plovets:org:https://h:acme");
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_EQ(*got, "tok\n");

  const std::string svc = store->dir() + "/plovets-cli-u1";
  EXPECT_EQ(ModeOf(store->dir()), 0700U);
  EXPECT_EQ(ModeOf(svc), 0700U);
  // This level exists only because of the "//" in the key. Directories made for a nested key need
  // the private mode just as the service directory does.
  EXPECT_EQ(ModeOf(svc + "/plovets-org-https-"), 0700U);
  EXPECT_EQ(ModeOf(svc + "/plovets-org-https-/h-acme"), 0600U);
  // Replacing an entry goes by way of a temporary file; one left behind would be a second copy of
  // a secret in clear text.
  for (const auto& e : fs::recursive_directory_iterator(store->dir())) {
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
  }
}

TEST(FileKeyring, MissingEntriesAndDeletes) {
  TempDir tmp;
  auto store = FileKeyring::New(tmp.path + "/k", {});
  ASSERT_TRUE(store.ok());
  auto got = store->Get("svc", "nope");
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(), "keyring entry not found");
  // Is compares the error's identity, not its text, which is what callers rely on to tell "nothing
  // to remove" from a failed removal.
  EXPECT_TRUE(base::Is(store->Delete("svc", "nope"), kNotFound));

  ASSERT_FALSE(store->Set("svc", "key", "v"));
  EXPECT_FALSE(store->Delete("svc", "key"));
  EXPECT_FALSE(store->Get("svc", "key").ok());
  EXPECT_TRUE(base::Is(store->Delete("svc", "key"), kNotFound));
  EXPECT_TRUE(fs::is_directory(tmp.path + "/k/svc"));  // emptied directories stay

  // The leading "~/" forces the home look-up, whose error must come back wrapped with its own text
  // intact.
  auto no_home = FileKeyring::New(
      "~/k", [] { return base::Result<std::string>(base::New("$HOME is not defined")); });
  ASSERT_FALSE(no_home.ok());
  EXPECT_EQ(no_home.error().Message(), "failed to get home directory: $HOME is not defined");
}

TEST(Keyring, WithoutSystemKeyringWarnsOnceAndStoresInFiles) {
  TempDir tmp;
  std::ostringstream warnings;
  Keyring kr({.system = Unreachable(), .home_dir = HomeAt(tmp.path), .warnings = &warnings});
  ASSERT_FALSE(kr.Set("plovets-cli:u1", "plovets:org:acme", "t1"));
  ASSERT_FALSE(kr.Set("plovets-cli:u1", "plovets:org:beta", "t2"));
  // Equality with a single copy of the text proves both that the first Set warned and that the
  // second did not.
  EXPECT_EQ(warnings.str(), kFallbackWarning);
  // Compares with the text written out, so that an accidental change to the constant or its
  // escaped bytes is noticed; the check above would follow such a change.
  EXPECT_EQ(warnings.str(),
            "⚠️  WARNING: No system keyring available. Storing secrets unencrypted in "
            "~/.plovets/keyring/\n");
  EXPECT_TRUE(kr.UsingFallback());

  auto got = kr.Get("plovets-cli:u1", "plovets:org:acme");
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, "t1");
  EXPECT_TRUE(fs::exists(tmp.path + "/.plovets/keyring/plovets-cli-u1/plovets-org-beta"));
  EXPECT_EQ(warnings.str(), kFallbackWarning);  // reading never warns
}

TEST(Keyring, DeleteAlsoRemovesTheFileEntryWheneverTheStoreExists) {
  TempDir tmp;
  const std::string entry = tmp.path + "/.plovets/keyring/svc/key";
  fs::create_directories(tmp.path + "/.plovets/keyring/svc");

  // A store left by an earlier process, with no system keyring: the entry goes.
  ASSERT_FALSE(base::WriteFile(entry, "old", 0600));
  {
    // Each block makes its own Keyring to stand for a new process, because an instance sets up its
    // store at most once and keeps the outcome.
    Keyring kr({.system = Unreachable(), .home_dir = HomeAt(tmp.path)});
    // The unreachable system keyring counts as holding nothing, but the file entry was there and
    // is gone, so the call succeeds.
    EXPECT_FALSE(kr.Delete("svc", "key"));
    EXPECT_FALSE(fs::exists(entry));
    // Nothing left anywhere: nothing was removed, which the caller is told.
    EXPECT_TRUE(base::Is(kr.Delete("svc", "key"), kItemNotFound));
  }
  // A working system keyring that holds the token too: both copies go, and no lookup brings the
  // file's copy back.
  ASSERT_FALSE(base::WriteFile(entry, "old", 0600));
  {
    auto system = std::make_shared<FakeBackend>();
    ASSERT_FALSE(system->Set("svc", "key", "new"));
    Keyring kr({.system = system, .home_dir = HomeAt(tmp.path)});
    EXPECT_FALSE(kr.Delete("svc", "key"));
    EXPECT_FALSE(fs::exists(entry));
    // Get falls back to the file when the system keyring has no item, so a file copy left by
    // Delete would show up here as the deleted secret.
    EXPECT_FALSE(kr.Get("svc", "key").ok());
    // Held by one place only, either of them: removed.
    ASSERT_FALSE(system->Set("svc", "key", "new"));
    EXPECT_FALSE(kr.Delete("svc", "key"));
    ASSERT_FALSE(base::WriteFile(entry, "old", 0600));
    // The system copy went with the previous Delete, so this success rests on the file alone. The
    // next call finds neither and says so.
    EXPECT_FALSE(kr.Delete("svc", "key"));
    EXPECT_TRUE(base::Is(kr.Delete("svc", "key"), kItemNotFound));
  }
  // A store only at the older place is moved first, so its entry cannot return either.
  fs::remove_all(tmp.path + "/.plovets");
  // The newer place has just been removed, which the move requires: it happens only when the
  // target is missing or empty.
  fs::create_directories(tmp.path + "/.plovet/keyring/svc");
  ASSERT_FALSE(base::WriteFile(tmp.path + "/.plovet/keyring/svc/key", "older", 0600));
  {
    Keyring kr({.system = std::make_shared<FakeBackend>(), .home_dir = HomeAt(tmp.path)});
    EXPECT_FALSE(kr.Delete("svc", "key"));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(kr.Get("svc", "key").ok());
  }
  // Without any store, Delete creates none and gives the system keyring's error.
  TempDir bare;
  Keyring kr({.system = Unreachable(), .home_dir = HomeAt(bare.path)});
  // With no store to consult, the failure is passed on as it is. Turning it into kItemNotFound
  // would claim an absence that nobody confirmed.
  EXPECT_EQ(kr.Delete("svc", "key").Message(), "no bus");
  EXPECT_FALSE(fs::exists(bare.path + "/.plovets"));
  EXPECT_FALSE(kr.UsingFallback());
}

TEST(Keyring, MissingSystemItemSetsUpTheFileStoreWithoutWarning) {
  TempDir tmp;
  auto system = std::make_shared<FakeBackend>();
  std::ostringstream warnings;
  Keyring kr({.system = system, .home_dir = HomeAt(tmp.path), .warnings = &warnings});

  ASSERT_FALSE(kr.Set("svc", "key", "v"));
  EXPECT_FALSE(fs::exists(tmp.path + "/.plovets"));  // a working keyring never touches files
  EXPECT_EQ(*kr.Get("svc", "key"), "v");

  // A miss in the system keyring sends Get on to the file store and so creates its directory. No
  // secret is written there, hence no warning.
  auto missing = kr.Get("svc", "other");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Message(), "keyring entry not found");
  EXPECT_TRUE(fs::is_directory(tmp.path + "/.plovets/keyring"));
  EXPECT_TRUE(kr.UsingFallback());
  EXPECT_EQ(warnings.str(), "");

  // The system keyring still comes first once the file store exists.
  ASSERT_FALSE(kr.Set("svc", "later", "w"));
  // Asks the fake directly, since reading through the Keyring would also succeed if the value had
  // gone to a file.
  EXPECT_EQ(*system->Get("svc", "later"), "w");
  EXPECT_FALSE(fs::exists(tmp.path + "/.plovets/keyring/svc"));
}

// The system keyring's item wins whenever it answers with one: a copy in the file store (moved
// in from the older store, or written while the system keyring was away) serves only when the
// system keyring has no such item or cannot be asked.
TEST(Keyring, TheSystemKeyringIsReadFirstAndTheFileStoreOnlyWhenItMisses) {
  TempDir tmp;
  fs::create_directories(tmp.path + "/.plovet/keyring/svc");
  ASSERT_FALSE(base::WriteFile(tmp.path + "/.plovet/keyring/svc/key", "stale", 0600));
  ASSERT_FALSE(base::WriteFile(tmp.path + "/.plovet/keyring/svc/only-file", "from-file", 0600));
  auto system = std::make_shared<FakeBackend>();
  system->Put("svc", "key", "valid");
  Keyring kr({.system = system, .home_dir = HomeAt(tmp.path)});

  EXPECT_EQ(*kr.Get("svc", "key"), "valid");
  // The system keyring lacks this item, so the lookup reaches the file store, with the older
  // directory's entries already moved in.
  EXPECT_EQ(*kr.Get("svc", "only-file"), "from-file");
  system->FailWith(base::New("no bus"));
  // The same key now gives the other value. Having "valid" and "stale" differ is what shows which
  // place answered.
  EXPECT_EQ(*kr.Get("svc", "key"), "stale");
  system->Answer();

  // A write the system keyring takes removes the store's older copy, which is clear text.
  ASSERT_FALSE(kr.Set("svc", "key", "newest"));
  EXPECT_FALSE(fs::exists(tmp.path + "/.plovets/keyring/svc/key"));
  EXPECT_EQ(*kr.Get("svc", "key"), "newest");
}

// A system keyring that did not answer may still hold what Delete was asked to remove.
TEST(Keyring, DeleteFailsWhileTheSystemKeyringDoesNotAnswer) {
  TempDir tmp;
  fs::create_directories(tmp.path + "/.plovets/keyring/svc");
  ASSERT_FALSE(base::WriteFile(tmp.path + "/.plovets/keyring/svc/key", "copy", 0600));
  auto system = std::make_shared<FakeBackend>();
  system->Put("svc", "key", "kept");
  // The error carries its own message with kSystemTimedOut as its cause, so Is finds the sentinel
  // while Message gives the readable text; both are checked below.
  system->FailWith(base::WithCause("system keyring did not answer within 10s", kSystemTimedOut));
  Keyring kr({.system = system, .home_dir = HomeAt(tmp.path)});

  base::Error err = kr.Delete("svc", "key");
  EXPECT_TRUE(base::Is(err, kSystemTimedOut));
  EXPECT_EQ(err.Message(), "system keyring did not answer within 10s");
  EXPECT_FALSE(fs::exists(tmp.path + "/.plovets/keyring/svc/key"));  // the store's copy went
  // Not asked again in this process, and still not reported as removed.
  EXPECT_TRUE(base::Is(kr.Delete("svc", "key"), kSystemTimedOut));
  // Two Delete calls reached the fake once: the second was answered with the kept time-out error.
  EXPECT_EQ(system->CallCount("delete"), 1);
  EXPECT_EQ(system->Item("svc", "key"), "kept");
}

// A missing secret is known to be missing only when every place answered.
TEST(Keyring, AbsenceIsCertainOnlyWhenTheSystemKeyringAnswered) {
  TempDir tmp;
  auto system = std::make_shared<FakeBackend>();
  Keyring kr({.system = system, .home_dir = HomeAt(tmp.path)});
  auto missing = kr.Get("svc", "nope");
  ASSERT_FALSE(missing.ok());
  EXPECT_TRUE(base::Is(missing.error(), kNotFound));
  EXPECT_EQ(missing.error().Message(), "keyring entry not found");

  system->FailWith(base::New("no bus"));
  auto unknown = kr.Get("svc", "nope");
  ASSERT_FALSE(unknown.ok());
  // Both cases read the same to a user, but only the certain one carries kNotFound. Code that acts
  // on absence must test the identity and not the text.
  EXPECT_FALSE(base::Is(unknown.error(), kNotFound));
  EXPECT_EQ(unknown.error().Message(), "keyring entry not found");

  // With no system keyring configured there is no other place where the secret could be, so the
  // absence is certain again.
  Keyring files_only({.home_dir = HomeAt(tmp.path)});
  EXPECT_TRUE(base::Is(files_only.Get("svc", "nope").error(), kNotFound));
}

TEST(Keyring, FailedSetUpIsKeptAndNeverRetried) {
  std::atomic<int> calls{0};
  Keyring kr({.system = Unreachable(), .home_dir = [&]() -> base::Result<std::string> {
                ++calls;
                return base::New("$HOME is not defined");
              }});
  const std::string want =
      "system keyring unavailable and fallback failed: failed to get home directory: $HOME is "
      "not defined";
  EXPECT_EQ(kr.Set("s", "k", "v").Message(), want);
  EXPECT_EQ(kr.Get("s", "k").error().Message(), want);
  // Set and Get need the store and report the kept set-up error. Delete can do without one, so it
  // gives the system keyring's own error and does not look for the home directory again, as the
  // count of 1 confirms.
  EXPECT_EQ(kr.Delete("s", "k").Message(), "no bus");
  EXPECT_EQ(calls.load(), 1);
  EXPECT_FALSE(kr.UsingFallback());
}

// Collects log lines so that a test can count them. The mutex covers both members' access to the
// vector, as lines may be logged from more than one thread.
class LineSink final : public base::LogSink {
 public:
  void Write(std::string_view line) override {
    std::lock_guard lock(mu_);
    // Stores a copy, because the view need not stay valid after Write returns.
    lines_.emplace_back(line);
  }
  // Counts lines, not occurrences: a line that contains the text twice adds one.
  int Count(std::string_view part) {
    std::lock_guard lock(mu_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
      return l.find(part) != std::string::npos;
    }));
  }

 private:
  std::mutex mu_;
  std::vector<std::string> lines_;
};

TEST(Keyring, AfterOneTimeOutTheSystemKeyringIsNotAskedAgain) {
  TempDir tmp;
  auto system = std::make_shared<FakeBackend>();
  system->FailWith(kSystemTimedOut);
  auto sink = std::make_shared<LineSink>();
  base::SetLogSink(sink, base::LogLevel::kDebug);
  Keyring kr({.system = system, .home_dir = HomeAt(tmp.path)});

  ASSERT_FALSE(kr.Set("svc", "a", "1"));
  // The first Set uses up the single time-out and still succeeds through the file store. The four
  // calls that follow must leave this count at 1.
  EXPECT_EQ(system->CallCount(), 1);
  ASSERT_FALSE(kr.Set("svc", "b", "2"));
  EXPECT_EQ(*kr.Get("svc", "a"), "1");
  EXPECT_FALSE(kr.Get("svc", "missing").ok());
  // The store's copy goes, but the system keyring may still hold one.
  EXPECT_TRUE(base::Is(kr.Delete("svc", "b"), kSystemTimedOut));
  EXPECT_FALSE(fs::exists(tmp.path + "/.plovets/keyring/svc/b"));
  EXPECT_EQ(system->CallCount(), 1);
  // The sink is global to the process, so it is taken off before the test ends and later tests do
  // not log into it.
  base::SetLogSink(nullptr);
  EXPECT_EQ(sink->Count("System keyring timed out; not asking it again in this process"), 1);
}

TEST(MigrateKeyringDir, MovesTheOlderStoreOnlyIntoAnEmptyPlace) {
  TempDir tmp;
  const std::string old_dir = tmp.path + "/.plovet/keyring";
  fs::create_directories(old_dir + "/svc");
  ASSERT_FALSE(base::WriteFile(old_dir + "/svc/key", "legacy", 0600));

  // The first fallback set-up moves it.
  Keyring kr({.system = Unreachable(), .home_dir = HomeAt(tmp.path)});
  // Reading is enough to trigger the move: the system failure sets up the store, which takes over
  // the older directory before the entry is looked up.
  EXPECT_EQ(*kr.Get("svc", "key"), "legacy");
  EXPECT_FALSE(fs::exists(old_dir));

  // A store that already holds entries leaves an older one alone.
  TempDir tmp2;
  fs::create_directories(tmp2.path + "/.plovet/keyring/svc");
  // A lone empty subdirectory already makes the newer place non-empty, and the two stores are
  // never merged.
  fs::create_directories(tmp2.path + "/.plovets/keyring/other");
  MigrateKeyringDir(tmp2.path + "/.plovet/keyring", tmp2.path + "/.plovets/keyring");
  EXPECT_TRUE(fs::exists(tmp2.path + "/.plovet/keyring/svc"));
  EXPECT_FALSE(fs::exists(tmp2.path + "/.plovets/keyring/svc"));
}

TEST(Keyring, ConcurrentCallersSetUpTheFileStoreOnce) {
  TempDir tmp;
  std::atomic<int> calls{0};
  std::ostringstream warnings;
  Keyring kr(
      {.system = Unreachable(), .home_dir = HomeAt(tmp.path, &calls), .warnings = &warnings});
  std::vector<std::thread> threads;
  threads.reserve(8);
  // Each thread has its own key, so its Get and Delete cannot be upset by another thread, while
  // all of them race for the one set-up and the one warning.
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&kr, i] {
      EXPECT_FALSE(kr.Set("svc", "k" + std::to_string(i), "v"));
      EXPECT_TRUE(kr.Get("svc", "k" + std::to_string(i)).ok());
      EXPECT_FALSE(kr.Delete("svc", "k" + std::to_string(i)));
    });
  }
  // The string stream is not synchronised for reading, so the threads must have finished before
  // its text is compared. Joining also keeps kr and the directory alive for as long as they are
  // used.
  for (auto& t : threads) {
    t.join();
  }
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(warnings.str(), kFallbackWarning);
}

}  // namespace
}  // namespace plovet::keyring

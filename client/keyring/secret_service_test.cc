// The keyring against a real Secret Service (run through testdata/with-secret-service.sh), and
// with no Secret Service reachable at all.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/keyring/keyring.h"
#include "client/keyring/secret_api.h"
#include "lib/base/atomicfile.h"

namespace plovet::keyring {
namespace {

namespace fs = std::filesystem;

struct TempHome {
  std::string path;
  TempHome() {
    std::string tmpl = (fs::temp_directory_path() / "keyring-home-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;
  TempHome(TempHome&&) = delete;
  TempHome& operator=(TempHome&&) = delete;
  ~TempHome() { fs::remove_all(path); }
  [[nodiscard]] HomeDirFunc Func() const {
    return [p = path]() -> base::Result<std::string> {
      return p;
    };
  }
};

TEST(SecretService, SetGetDeleteRoundTrip) {
  auto backend = NewSecretServiceBackend(std::chrono::seconds(20));
  const std::string service = "plovets-cli:u1";
  const std::string key = "plovets:org:https://api.example.test:acme";

  ASSERT_FALSE(backend->Set(service, key, "first"));
  ASSERT_FALSE(backend->Set(service, key, "tok/with/parts\n"));  // replaces, keeps the bytes
  auto got = backend->Get(service, key);
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_EQ(*got, "tok/with/parts\n");
  // Items are told apart by service as well as key.
  EXPECT_FALSE(backend->Get("plovets-cli:u2", key).ok());

  ASSERT_FALSE(backend->Delete(service, key));
  auto gone = backend->Get(service, key);
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error().Message(), "secret not found in keyring");
  EXPECT_TRUE(base::Is(gone.error(), kItemNotFound));
  EXPECT_TRUE(base::Is(backend->Delete(service, key), kItemNotFound));  // a missing item
}

TEST(SecretService, KeyringUsesTheDaemonAndWritesNoFiles) {
  TempHome home;
  std::ostringstream warnings;
  Keyring kr({.system = NewSecretServiceBackend(std::chrono::seconds(20)),
              .home_dir = home.Func(),
              .warnings = &warnings});
  ASSERT_FALSE(kr.Set("plovets-cli:manual-tokens", "plovets:org:acme", "secret-1"));
  auto got = kr.Get("plovets-cli:manual-tokens", "plovets:org:acme");
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_EQ(*got, "secret-1");
  ASSERT_FALSE(kr.Delete("plovets-cli:manual-tokens", "plovets:org:acme"));
  EXPECT_FALSE(kr.UsingFallback());
  EXPECT_FALSE(fs::exists(home.path + "/.plovets"));
  EXPECT_EQ(warnings.str(), "");

  // A missing item falls through to the (empty) file store.
  auto missing = kr.Get("plovets-cli:manual-tokens", "plovets:org:acme");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Message(), "keyring entry not found");
  EXPECT_TRUE(base::Is(missing.error(), kNotFound));  // the daemon answered: known to be absent
  EXPECT_TRUE(kr.UsingFallback());
}

bool LibraryMapped() {
  auto maps = base::ReadFile("/proc/self/maps");
  return maps.ok() && maps->find("libsecret-1.so") != std::string::npos;
}

// Making a keyring maps nothing; the first call loads the library (and, with it, GLib).
TEST(NoSecretService, TheLibraryIsLoadedOnFirstUse) {
  if (!secret::Loaded()) {
    EXPECT_FALSE(LibraryMapped());
    TempHome home;
    Keyring kr(
        {.system = NewSecretServiceBackend(std::chrono::seconds(20)), .home_dir = home.Func()});
    EXPECT_FALSE(LibraryMapped());
    EXPECT_FALSE(kr.Get("plovets-cli:u1", "plovets:org:acme").ok());
  }
  EXPECT_TRUE(secret::Loaded());
  EXPECT_TRUE(LibraryMapped());
}

TEST(NoSecretService, FallsBackToFilesAndWarnsOnce) {
  TempHome home;
  std::ostringstream warnings;
  Keyring kr({.system = NewSecretServiceBackend(std::chrono::seconds(20)),
              .home_dir = home.Func(),
              .warnings = &warnings});
  EXPECT_TRUE(kr.Delete("plovets-cli:u1", "plovets:org:acme"));  // no store set up yet
  // Without a bus nobody could say whether the item exists.
  auto unknown = kr.Get("plovets-cli:u1", "plovets:org:acme");
  ASSERT_FALSE(unknown.ok());
  EXPECT_FALSE(base::Is(unknown.error(), kNotFound));
  EXPECT_FALSE(base::Is(unknown.error(), kItemNotFound));

  ASSERT_FALSE(kr.Set("plovets-cli:u1", "plovets:org:acme", "t1"));
  ASSERT_FALSE(kr.Set("plovets-cli:u1", "plovets:org:beta", "t2"));
  EXPECT_EQ(warnings.str(), kFallbackWarning);
  EXPECT_TRUE(kr.UsingFallback());
  EXPECT_TRUE(fs::is_regular_file(home.path + "/.plovets/keyring/plovets-cli-u1/plovets-org-acme"));

  auto got = kr.Get("plovets-cli:u1", "plovets:org:acme");
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_EQ(*got, "t1");
  EXPECT_FALSE(kr.Delete("plovets-cli:u1", "plovets:org:acme"));
  EXPECT_FALSE(fs::exists(home.path + "/.plovets/keyring/plovets-cli-u1/plovets-org-acme"));
}

// A bus that accepts connections and never answers: every call ends at its time-out, and the
// keyring falls back to files instead of hanging.
TEST(StuckSecretService, CallsEndAtTheirTimeOut) {
  TempHome home;
  const std::string sock = home.path + "/bus";
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(sock.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, sock.c_str(), sock.size());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(fd, 16), 0);
  // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the first keyring call starts a thread.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + sock).c_str(), 1);

  auto backend = NewSecretServiceBackend(std::chrono::milliseconds(300));
  base::Error err = backend->Set("svc", "key", "v");
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Message(), "system keyring did not answer within 300ms");
  EXPECT_TRUE(base::Is(err, kSystemTimedOut));

  std::ostringstream warnings;
  Keyring kr({.system = backend, .home_dir = home.Func(), .warnings = &warnings});
  ASSERT_FALSE(kr.Set("svc", "key", "v"));
  EXPECT_EQ(*kr.Get("svc", "key"), "v");
  EXPECT_EQ(warnings.str(), kFallbackWarning);
  ::close(fd);
}

// After one call timed out, a lookup's further calls do not wait for the stuck daemon at all.
TEST(StuckSecretService, OneTimeOutPerProcess) {
  TempHome home;
  const std::string sock = home.path + "/bus";
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(sock.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, sock.c_str(), sock.size());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(fd, 16), 0);
  // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the first keyring call starts a thread.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + sock).c_str(), 1);

  const auto timeout = std::chrono::seconds(2);
  Keyring kr({.system = NewSecretServiceBackend(timeout), .home_dir = home.Func()});
  // A bus connection left by an earlier test of this process may fail fast first; call until
  // one call has waited for its time-out.
  bool waited = false;
  for (int i = 0; i < 5 && !waited; ++i) {
    const auto call_start = std::chrono::steady_clock::now();
    EXPECT_FALSE(kr.Get("svc", "first").ok());
    waited = std::chrono::steady_clock::now() - call_start >= timeout;
  }
  ASSERT_TRUE(waited);
  const auto start = std::chrono::steady_clock::now();
  for (const char* key : {"a", "b", "c"}) {
    EXPECT_FALSE(kr.Get("svc", key).ok());
  }
  ASSERT_FALSE(kr.Set("svc", "key", "v"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, timeout);
  ::close(fd);
}

}  // namespace
}  // namespace plovet::keyring

// Tests of the encrypted platform-token store on a temporary home directory.
#include "client/zam/token_store.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "client/keyring/fake_backend.h"
#include "lib/base/atomicfile.h"
#include "macaroon/base64.h"

namespace plovet::zam {
namespace {

namespace fs = std::filesystem;

using FakeKeys = keyring::FakeBackend;

class TokenStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = ::testing::TempDir() + "/zam_store_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(home);
    fs::create_directories(home);
  }
  void TearDown() override { fs::remove_all(home); }

  TokenStore Store(std::function<void()> before_replace = {}) {
    return TokenStore({.keys = keys,
                       .home_dir = [this]() -> base::Result<std::string> { return home; },
                       .before_replace = std::move(before_replace)});
  }
  std::string FileOf(const std::string& user) {
    return home + "/.plovets/users/" + user + "-" + HashUserID(user) + ".token.enc";
  }
  std::string KeyOf(const std::string& user) {
    return keys->Item("plovets-cli:" + user, "zam-encryption-key:" + user).value_or("");
  }

  std::string home;
  std::shared_ptr<FakeKeys> keys = std::make_shared<FakeKeys>();
};

// The value, or the error's text in angle brackets.
std::string Text(const base::Result<std::string>& r) {
  return r.ok() ? *r : "<" + r.error().Message() + ">";
}

std::string Slurp(const std::string& path) {
  return Text(base::ReadFile(path));
}

TEST(HashUserID, IsTheFirstSixteenHexDigitsOfSHA256) {
  EXPECT_EQ(HashUserID("abc"), "ba7816bf8f01cfea");
}

TEST_F(TokenStoreTest, RoundTripsAsNonceCiphertextAndTagWithPrivateModes) {
  const std::string user = "user-with-dash";
  ASSERT_FALSE(Store().Store(user, "qz7_secret-token"));

  const std::string key64 = KeyOf(user);
  ASSERT_EQ(key64.size(), 44U);
  EXPECT_EQ(key64.back(), '=');
  const std::string data = Slurp(FileOf(user));
  ASSERT_EQ(data.size(), 12 + std::string("qz7_secret-token").size() + 16);
  EXPECT_EQ(data.find("qz7_secret"), std::string::npos);

  // Opened independently: nonce first, tag last, no additional data.
  const std::string key = macaroon::Base64Decode(key64).value();
  auto* c = EVP_CIPHER_CTX_new();
  std::string plain(data.size() - 28, '\0');
  int n = 0;
  std::string tag = data.substr(data.size() - 16);
  ASSERT_EQ(EVP_DecryptInit_ex(c, EVP_aes_256_gcm(), nullptr,
                               reinterpret_cast<const unsigned char*>(key.data()),
                               reinterpret_cast<const unsigned char*>(data.data())),
            1);
  EVP_DecryptUpdate(c, reinterpret_cast<unsigned char*>(plain.data()), &n,
                    reinterpret_cast<const unsigned char*>(data.data() + 12),
                    static_cast<int>(plain.size()));
  EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_TAG, 16, tag.data());
  EXPECT_EQ(EVP_DecryptFinal_ex(c, reinterpret_cast<unsigned char*>(plain.data()) + n, &n), 1);
  EVP_CIPHER_CTX_free(c);
  EXPECT_EQ(plain, "qz7_secret-token");

  struct stat st {};
  ASSERT_EQ(::stat(FileOf(user).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600U);
  ASSERT_EQ(::stat((home + "/.plovets/users").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700U);

  EXPECT_EQ(Text(Store().Read(user)), "qz7_secret-token");
  auto any = Store().ReadZamToken();
  ASSERT_TRUE(any.ok());
  EXPECT_EQ(any->token, "qz7_secret-token");
  EXPECT_EQ(any->source, "encrypted storage");

  // A second store keeps the key and replaces the file.
  ASSERT_FALSE(Store().Store(user, "qz7_newer"));
  EXPECT_EQ(KeyOf(user), key64);
  EXPECT_EQ(Text(Store().Read(user)), "qz7_newer");
}

TEST_F(TokenStoreTest, DamagedFilesAndKeysGiveTheirErrors) {
  ASSERT_FALSE(Store().Store("u", "token"));
  std::string data = Slurp(FileOf("u"));
  struct Case {
    std::string name;
    std::string file;
    std::string want;
  };
  std::string flipped = data;
  flipped[14] = static_cast<char>(flipped[14] ^ 1);
  const Case cases[] = {
      {"flipped byte", flipped,
       "failed to decrypt token: failed to decrypt: cipher: message authentication failed"},
      {"5 bytes", data.substr(0, 5), "failed to decrypt token: ciphertext too short"},
      {"20 bytes", data.substr(0, 20),
       "failed to decrypt token: failed to decrypt: cipher: message authentication failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(base::WriteFile(FileOf("u"), c.file, 0600));
    auto read = Store().Read("u");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().Message(), c.want);
  }

  const std::string short_key = macaroon::Base64Encode(std::string(16, 'k'));
  keys->Put("plovets-cli:u", "zam-encryption-key:u", short_key);
  EXPECT_EQ(Store().Read("u").error().Message(),
            "failed to get encryption key: invalid encryption key length: 16");
  EXPECT_EQ(Store().Store("u", "x").Message(),
            "failed to get encryption key: invalid encryption key length: 16");
  EXPECT_EQ(KeyOf("u"), short_key);
}

TEST_F(TokenStoreTest, ReadingNeverCreatesOrReplacesTheKey) {
  ASSERT_FALSE(Store().Store("u", "token"));
  const std::string key = KeyOf("u");
  const std::string file = Slurp(FileOf("u"));
  const int sets = keys->CallCount("set");

  keys->FailReadsWith(base::New("keyring is locked"));
  auto read = Store().Read("u");
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().Message(), "failed to get encryption key: keyring is locked");
  EXPECT_TRUE(base::Is(Store().ReadAny().error(), kErrNoZamToken));
  EXPECT_EQ(keys->CallCount("set"), sets);
  keys->Answer();
  EXPECT_EQ(KeyOf("u"), key);
  EXPECT_EQ(Slurp(FileOf("u")), file);
  EXPECT_EQ(Text(Store().Read("u")), "token");

  // A file without a key stays undecryptable and gets no key.
  ASSERT_FALSE(base::WriteFile(FileOf("keyless"), file, 0600));
  EXPECT_FALSE(Store().Read("keyless").ok());
  EXPECT_EQ(keys->CallCount("set"), sets);
}

// A keyring that cannot be asked is not one without the key: a store then keeps the stored
// token and its key, and makes a key only when no token is stored that an existing key could
// encrypt.
TEST_F(TokenStoreTest, AKeyIsMadeOnlyWhenKnownToBeAbsent) {
  ASSERT_FALSE(Store().Store("u", "old-token"));
  const std::string key = KeyOf("u");
  const std::string file = Slurp(FileOf("u"));
  const int sets = keys->CallCount("set");

  keys->FailReadsWith(base::New("keyring is locked"));
  base::Error err = Store().Store("u", "new-token");
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Message(),
            "failed to get encryption key: the key of the stored token may be in a keyring that "
            "did not answer");
  EXPECT_EQ(keys->CallCount("set"), sets);
  EXPECT_EQ(Slurp(FileOf("u")), file);
  // With no stored token there is nothing an unseen key could open: a key is made.
  ASSERT_FALSE(Store().Store("fresh", "fresh-token"));
  keys->Answer();
  EXPECT_EQ(KeyOf("u"), key);
  EXPECT_EQ(Text(Store().Read("u")), "old-token");
  EXPECT_EQ(Text(Store().Read("fresh")), "fresh-token");

  // A key the keyring says it does not have is made anew, even over a stored token.
  keys->Erase("plovets-cli:u", "zam-encryption-key:u");
  ASSERT_FALSE(Store().Store("u", "new-token"));
  EXPECT_EQ(Text(Store().Read("u")), "new-token");
}

TEST_F(TokenStoreTest, ReadAnyTakesTheFirstFileByNameThatReads) {
  ASSERT_FALSE(Store().Store("b", "token-b"));
  ASSERT_FALSE(Store().Store("c", "token-c"));
  ASSERT_FALSE(Store().Store("a", "token-a"));
  EXPECT_EQ(Text(Store().ReadAny()), "token-a");
  keys->Erase("plovets-cli:a", "zam-encryption-key:a");
  EXPECT_EQ(Text(Store().ReadAny()), "token-b");
}

TEST_F(TokenStoreTest, WithoutTokensNothingIsCreatedAndTheFallbackFileIsRead) {
  EXPECT_TRUE(base::Is(Store().ReadZamToken().error(), kErrNoZamToken));
  EXPECT_TRUE(base::Is(Store().Read("nobody").error(), kErrNoZamToken));
  EXPECT_FALSE(fs::exists(home + "/.plovets"));

  fs::create_directories(home + "/.plovets/users");
  ASSERT_FALSE(base::WriteFile(home + "/.plovets/users/other.json", "{}", 0600));
  EXPECT_TRUE(base::Is(Store().ReadZamToken().error(), kErrNoZamToken));

  fs::create_directories(home + "/.plovets/keyring");
  ASSERT_FALSE(base::WriteFile(home + "/.plovets/keyring/zam-token", "  qy6_fallback \n", 0600));
  auto found = Store().ReadZamToken();
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found->token, "qy6_fallback");
  EXPECT_EQ(found->source, "fallback file");
  EXPECT_EQ(keys->Size(), 0U);
}

TEST_F(TokenStoreTest, DeleteRemovesFileAndKey) {
  ASSERT_FALSE(Store().Store("u", "token"));
  ASSERT_FALSE(Store().Delete("u"));
  EXPECT_FALSE(fs::exists(FileOf("u")));
  EXPECT_EQ(keys->Size(), 0U);

  ASSERT_FALSE(Store().Store("u", "token"));
  fs::remove(FileOf("u"));
  ASSERT_FALSE(Store().Delete("u"));
  EXPECT_EQ(keys->Size(), 0U);
  EXPECT_TRUE(Store().Delete("u").Message().starts_with("failed to remove encryption key: "));
}

TEST_F(TokenStoreTest, UserIDsThatCouldNameAnotherFileAreRefused) {
  for (const std::string& id :
       std::vector<std::string>{"../escape", "a/b", ".", "..", std::string("a\0b", 3)}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(Store().Store(id, "token"));
    EXPECT_FALSE(Store().Read(id).ok());
    EXPECT_TRUE(Store().Delete(id));
  }
  EXPECT_EQ(keys->Size(), 0U);
  EXPECT_FALSE(fs::exists(home + "/.plovets"));
  EXPECT_FALSE(fs::exists(home + "/escape-" + HashUserID("../escape") + ".token.enc"));
}

TEST_F(TokenStoreTest, AKilledSaveLeavesThePreviousTokenReadable) {
  ASSERT_FALSE(Store().Store("u", "old-token"));
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    (void)Store([&] {
      (void)!::write(ready[1], "x", 1);
      ::pause();
    }).Store("u", "new-token");
    ::_exit(0);
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(Text(Store().Read("u")), "old-token");
  EXPECT_EQ(Text(Store().ReadAny()), "old-token");
}

}  // namespace
}  // namespace plovet::zam

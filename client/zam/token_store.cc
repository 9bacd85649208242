// The encrypted platform-token store.
#include "client/zam/token_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "lib/base/atomicfile.h"
#include "lib/base/paths.h"
#include "lib/base/trim.h"
#include "macaroon/base64.h"

namespace plovet::zam {
namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr std::string_view kFileSuffix = ".token.enc";

// The process's keyring as a key store.
class DefaultKeys final : public keyring::Backend {
 public:
  base::Error Set(std::string_view service, std::string_view key,
                  std::string_view secret) override {
    return keyring::Set(service, key, secret);
  }
  base::Result<std::string> Get(std::string_view service, std::string_view key) override {
    return keyring::Get(service, key);
  }
  base::Error Delete(std::string_view service, std::string_view key) override {
    return keyring::Delete(service, key);
  }
};

base::Error CheckUserID(std::string_view user_id) {
  if (user_id == "." || user_id == ".." || user_id.find('/') != std::string_view::npos ||
      user_id.find('\0') != std::string_view::npos) {
    return base::New("invalid platform user ID: it cannot name a file");
  }
  return {};
}

base::Error AuthFailed() {
  return base::New("cipher: message authentication failed");
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

base::Result<std::string> EncryptToken(std::string_view token, std::string_view key) {
  CipherCtx c(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!c || EVP_EncryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1) {
    return base::New("failed to create cipher: OpenSSL error");
  }
  std::string out(kNonceSize + token.size() + kTagSize, '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(out.data());
  if (RAND_bytes(bytes, static_cast<int>(kNonceSize)) != 1) {
    return base::New("failed to generate nonce: no random bytes");
  }
  int n = 0;
  if (EVP_EncryptInit_ex(c.get(), nullptr, nullptr,
                         reinterpret_cast<const unsigned char*>(key.data()), bytes) != 1 ||
      EVP_EncryptUpdate(c.get(), bytes + kNonceSize, &n,
                        reinterpret_cast<const unsigned char*>(token.data()),
                        static_cast<int>(token.size())) != 1 ||
      EVP_EncryptFinal_ex(c.get(), bytes + kNonceSize + n, &n) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                          bytes + kNonceSize + token.size()) != 1) {
    return base::New("failed to create GCM: OpenSSL error");
  }
  return out;
}

base::Result<std::string> DecryptToken(std::string_view data, std::string_view key) {
  if (key.size() != kKeySize) return base::Errorf("invalid encryption key length: {}", key.size());
  if (data.size() < kNonceSize) return base::New("ciphertext too short");
  if (data.size() < kNonceSize + kTagSize) return base::Wrap(AuthFailed(), "failed to decrypt");
  CipherCtx c(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!c || EVP_DecryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1) {
    return base::New("failed to create cipher: OpenSSL error");
  }
  const auto* in = reinterpret_cast<const unsigned char*>(data.data());
  const std::size_t len = data.size() - kNonceSize - kTagSize;
  std::string out(len, '\0');
  auto* plain = reinterpret_cast<unsigned char*>(out.data());
  std::string tag(data.substr(kNonceSize + len));
  int n = 0;
  if (EVP_DecryptInit_ex(c.get(), nullptr, nullptr,
                         reinterpret_cast<const unsigned char*>(key.data()), in) != 1 ||
      EVP_DecryptUpdate(c.get(), plain, &n, in + kNonceSize, static_cast<int>(len)) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) !=
          1 ||
      EVP_DecryptFinal_ex(c.get(), plain + n, &n) != 1) {
    return base::Wrap(AuthFailed(), "failed to decrypt");
  }
  return out;
}

// Replaces `path` through a temporary file in its directory: written, flushed to disk, then
// renamed, so a crash at any point leaves the old file or the new one whole.
base::Error ReplaceFile(const std::string& path, std::string_view data,
                        const std::function<void()>& before_replace) {
  std::string tmp = path + ".tmpXXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return base::FromErrno(errno);
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return base::Wrapf(base::FromErrno(err), "open {}", path);
  };
  if (::fchmod(fd, 0600) != 0) return fail(errno);
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t w = ::write(fd, data.data() + done, data.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return fail(errno);
    done += static_cast<std::size_t>(w);
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return base::FromErrno(err);
  }
  if (before_replace) before_replace();
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return base::FromErrno(err);
  }
  // Make the rename itself durable.
  if (const int dir = ::open(base::DirName(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace

base::Result<std::string> DecodeEncryptionKey(std::string_view text) {
  auto key = macaroon::Base64Decode(text);
  if (!key.ok()) return base::Wrap(key.error(), "failed to decode encryption key");
  if (key->size() != kKeySize) {
    return base::Errorf("invalid encryption key length: {}", key->size());
  }
  return key;
}

base::Result<std::string> OpenTokenFile(std::string_view data, std::string_view key) {
  return DecryptToken(data, key);
}

std::optional<std::string> UserIDOfTokenFile(std::string_view file_name) {
  if (!file_name.ends_with(kFileSuffix)) return std::nullopt;
  const std::string_view stem = file_name.substr(0, file_name.size() - kFileSuffix.size());
  const std::size_t dash = stem.rfind('-');
  if (dash == std::string_view::npos) return std::nullopt;
  return std::string(stem.substr(0, dash));
}

std::string KeyService(std::string_view user_id) {
  return fmt::format("{}:{}", "plovets-cli", user_id);
}
std::string KeyName(std::string_view user_id) {
  return fmt::format("{}:{}", "zam-encryption-key", user_id);
}

std::string HashUserID(std::string_view user_id) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(user_id.data(), user_id.size(), digest, &len, EVP_sha256(), nullptr);
  std::string hex;
  for (unsigned int i = 0; i < 8 && i < len; ++i)
    hex += fmt::format("{:02x}", digest[i]);
  return hex;
}

TokenStore::TokenStore(TokenStoreOptions options) : options_(std::move(options)) {
  if (!options_.keys) options_.keys = std::make_shared<DefaultKeys>();
}

base::Result<std::string> TokenStore::Home() const {
  if (options_.home_dir) return options_.home_dir();
  return base::HomeDir(base::RealEnv());
}

base::Result<std::string> TokenStore::TokenFilePath(std::string_view user_id) const {
  if (base::Error err = CheckUserID(user_id)) return err;
  auto home = Home();
  if (!home.ok()) return base::Wrap(home.error(), "failed to get home directory");
  return fmt::format("{}/.plovets/users/{}-{}{}", *home, user_id, HashUserID(user_id), kFileSuffix);
}

base::Result<std::string> TokenStore::ReadKey(std::string_view user_id) const {
  auto text = options_.keys->Get(KeyService(user_id), KeyName(user_id));
  if (!text.ok()) return text.error();
  if (text->empty()) return base::New("empty encryption key");
  return DecodeEncryptionKey(*text);
}

base::Result<std::string> TokenStore::GetOrCreateKey(std::string_view user_id) const {
  auto text = options_.keys->Get(KeyService(user_id), KeyName(user_id));
  if (text.ok() && !text->empty()) return DecodeEncryptionKey(*text);
  // A new key replaces the old one only when the old one is known to be gone. A keyring that
  // could not be asked (no bus, locked, timed out) may hold the key of the stored token, which a
  // new key would make unreadable; without a stored token there is nothing an unseen key opens.
  const bool absent = text.ok() || base::Is(text.error(), keyring::kNotFound) ||
                      base::Is(text.error(), keyring::kItemNotFound);
  if (!absent) {
    auto path = TokenFilePath(user_id);
    struct stat st {};
    if (!path.ok() || ::lstat(path->c_str(), &st) == 0 || errno != ENOENT) {
      return base::WithCause("the key of the stored token may be in a keyring that did not answer",
                             text.error());
    }
  }
  std::string key(kKeySize, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(kKeySize)) != 1) {
    return base::New("failed to generate encryption key: no random bytes");
  }
  if (base::Error err =
          options_.keys->Set(KeyService(user_id), KeyName(user_id), macaroon::Base64Encode(key))) {
    return base::Wrap(std::move(err), "failed to store encryption key");
  }
  return key;
}

base::Error TokenStore::Store(std::string_view user_id, std::string_view token) const {
  if (base::Error err = CheckUserID(user_id)) return err;
  auto key = GetOrCreateKey(user_id);
  if (!key.ok()) return base::Wrap(key.error(), "failed to get encryption key");
  auto sealed = EncryptToken(token, *key);
  if (!sealed.ok()) return base::Wrap(sealed.error(), "failed to encrypt token");
  auto path = TokenFilePath(user_id);
  if (!path.ok()) return path.error();
  if (base::Error err = base::MkdirAll(base::DirName(*path), 0700)) {
    return base::Wrap(std::move(err), "failed to create users directory");
  }
  if (base::Error err = ReplaceFile(*path, *sealed, options_.before_replace)) {
    return base::Wrap(std::move(err), "failed to write encrypted token");
  }
  return {};
}

base::Result<std::string> TokenStore::Read(std::string_view user_id) const {
  auto path = TokenFilePath(user_id);
  if (!path.ok()) return path.error();
  auto data = base::ReadFile(*path);
  if (!data.ok()) {
    if (base::IsNotExist(data.error())) return base::Error(kErrNoZamToken);
    return base::Wrap(data.error(), "failed to read encrypted token");
  }
  auto key = ReadKey(user_id);
  if (!key.ok()) return base::Wrap(key.error(), "failed to get encryption key");
  auto token = OpenTokenFile(*data, *key);
  if (!token.ok()) return base::Wrap(token.error(), "failed to decrypt token");
  return token;
}

base::Error TokenStore::Delete(std::string_view user_id) const {
  auto path = TokenFilePath(user_id);
  if (!path.ok()) return path.error();
  if (::unlink(path->c_str()) != 0 && errno != ENOENT) {
    return base::Wrap(base::Wrapf(base::FromErrno(errno), "remove {}", *path),
                      "failed to remove encrypted token file");
  }
  if (base::Error err = options_.keys->Delete(KeyService(user_id), KeyName(user_id))) {
    return base::Wrap(std::move(err), "failed to remove encryption key");
  }
  return {};
}

base::Result<std::string> TokenStore::ReadAny() const {
  auto home = Home();
  if (!home.ok()) return base::Wrap(home.error(), "failed to get home directory");
  const std::string dir = *home + "/.plovets/users";
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return base::Error(kErrNoZamToken);
  std::vector<std::string> names;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (it->is_directory(type_ec)) continue;
    names.push_back(it->path().filename().string());
  }
  if (ec) return base::Wrap(base::FromCode(ec), "failed to read users directory");
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const auto user_id = UserIDOfTokenFile(name);
    if (!user_id) continue;
    auto token = Read(*user_id);
    if (token.ok() && !token->empty()) return token;
  }
  return base::Error(kErrNoZamToken);
}

base::Result<StoredToken> TokenStore::ReadZamToken() const {
  if (auto token = ReadAny(); token.ok() && !token->empty()) {
    return StoredToken{.token = *token, .source = kSourceEncrypted};
  }
  if (auto home = Home(); home.ok()) {
    if (auto data = base::ReadFile(*home + "/.plovets/keyring/zam-token"); data.ok()) {
      const std::string_view token = base::TrimSpace(*data);
      if (!token.empty())
        return StoredToken{.token = std::string(token), .source = kSourceFallback};
    }
  }
  return base::Error(kErrNoZamToken);
}

base::Error StoreZamTokenEncrypted(std::string_view user_id, std::string_view token) {
  return TokenStore().Store(user_id, token);
}
base::Result<std::string> ReadZamTokenEncrypted(std::string_view user_id) {
  return TokenStore().Read(user_id);
}
base::Error DeleteZamTokenEncrypted(std::string_view user_id) {
  return TokenStore().Delete(user_id);
}
base::Result<std::string> ReadAnyZamTokenEncrypted() {
  return TokenStore().ReadAny();
}
base::Result<StoredToken> ReadZamToken() {
  return TokenStore().ReadZamToken();
}

}  // namespace plovet::zam

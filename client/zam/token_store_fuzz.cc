// Fuzz target for the platform token at rest: a key text as the keyring holds it, and a token
// file of arbitrary bytes, through the key decoder, the file's opening, the store's reads (the
// encrypted file, any user's file, the plain fallback file) and the reading of file names.
// Nothing may crash; a token stored reads back the same, a file opens only whole, and the plain
// fallback gives its trimmed text.
//
// Input: byte 0 chooses the steps; byte 1 the length of the key text that follows; the rest is
// the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "client/zam/token_store.h"
#include "lib/base/atomicfile.h"
#include "lib/base/trim.h"
#include "macaroon/base64.h"

namespace {

// Keys in memory.
class MemoryKeys final : public plovet::keyring::Backend {
 public:
  plovet::base::Error Set(std::string_view service, std::string_view key,
                          std::string_view secret) override {
    const std::lock_guard lock(mu_);
    items_[Id(service, key)] = std::string(secret);
    return {};
  }
  plovet::base::Result<std::string> Get(std::string_view service, std::string_view key) override {
    const std::lock_guard lock(mu_);
    auto it = items_.find(Id(service, key));
    if (it == items_.end()) return plovet::keyring::kItemNotFound;
    return it->second;
  }
  plovet::base::Error Delete(std::string_view service, std::string_view key) override {
    const std::lock_guard lock(mu_);
    if (items_.erase(Id(service, key)) == 0) return plovet::keyring::kItemNotFound;
    return {};
  }
  void Clear() {
    const std::lock_guard lock(mu_);
    items_.clear();
  }

 private:
  static std::string Id(std::string_view service, std::string_view key) {
    return std::string(service) + "|" + std::string(key);
  }
  std::mutex mu_;
  std::map<std::string, std::string> items_;
};

// A home directory of this process, in memory where the system has such a file system (the store
// flushes every file it writes), removed at exit.
const std::string& Home() {
  static const std::string* dir = [] {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string tmpl = base / "plovet-zam-fuzz-XXXXXX";
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    auto* d = new std::string(tmpl);
    std::atexit([] { std::filesystem::remove_all(Home()); });
    return d;
  }();
  return *dir;
}

constexpr std::string_view kUser = "user-42";
// The key a file is opened with when the key text does not decode.
const std::string kFixedKey(32, 'k');

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace plovet::zam;  // NOLINT(google-build-using-namespace)
  if (size < 2) return 0;
  const std::uint8_t steps = data[0];
  const std::size_t key_len = std::min<std::size_t>(data[1], size - 2);
  const std::string_view key_text(reinterpret_cast<const char*>(data + 2), key_len);
  const std::string_view file(reinterpret_cast<const char*>(data + 2 + key_len),
                              size - 2 - key_len);

  auto key = DecodeEncryptionKey(key_text);
  if (key.ok()) {
    if (key->size() != 32) std::abort();
    auto again = DecodeEncryptionKey(plovet::macaroon::Base64Encode(*key));
    if (!again.ok() || *again != *key) std::abort();
  }
  auto opened = OpenTokenFile(file, key.ok() ? *key : kFixedKey);
  if (opened.ok() && opened->size() + 28 != file.size()) std::abort();
  if (OpenTokenFile(file, key_text).ok() && key_text.size() != 32) std::abort();

  if (auto user = UserIDOfTokenFile(key_text)) {
    if (!key_text.starts_with(*user + "-") || !key_text.ends_with(".token.enc")) std::abort();
  }

  if ((steps & 0x7) == 0) return 0;
  static MemoryKeys* keys = new MemoryKeys();
  keys->Clear();
  std::filesystem::remove_all(Home() + "/.plovets");
  const TokenStore store(
      {.keys = std::shared_ptr<plovet::keyring::Backend>(keys, [](plovet::keyring::Backend*) {}),
       .home_dir = [] {
         return plovet::base::Result<std::string>(Home());
       }});
  if ((steps & 0x8) != 0) {
    (void)keys->Set(KeyService(kUser), KeyName(kUser), key_text);
  }

  if ((steps & 0x1) != 0) {
    // The file's bytes as a token: stored, it reads back the same.
    if (!store.Store(kUser, file)) {
      auto back = store.Read(kUser);
      if (!back.ok() || *back != file) std::abort();
    }
  }
  if ((steps & 0x2) != 0) {
    // The bytes as the user's token file: it opens only under its own key.
    auto path = store.TokenFilePath(kUser);
    if (!path.ok()) std::abort();
    std::filesystem::create_directories(Home() + "/.plovets/users");
    if (plovet::base::AtomicWriteFile(*path, file, 0600)) std::abort();
    auto read = store.Read(kUser);
    if (read.ok() && read->size() + 28 != file.size()) std::abort();
    (void)store.ReadAny();
  }
  if ((steps & 0x4) != 0) {
    // The bytes as the plain fallback file.
    std::filesystem::create_directories(Home() + "/.plovets/keyring");
    if (plovet::base::AtomicWriteFile(Home() + "/.plovets/keyring/zam-token", file, 0600)) {
      std::abort();
    }
    auto any = store.ReadAny();
    auto found = store.ReadZamToken();
    const std::string_view trimmed = plovet::base::TrimSpace(file);
    if (!(any.ok() && !any->empty())) {
      if (trimmed.empty() != !found.ok()) std::abort();
      if (found.ok() && (found->token != trimmed || found->source != kSourceFallback)) {
        std::abort();
      }
    }
  }
  return 0;
}

// The system keyring with its once-per-Keyring file fallback, and the process's default keyring.
#include "client/keyring/keyring.h"

#include <sys/stat.h>

#include <iostream>

#include "lib/base/log.h"
#include "lib/base/paths.h"
#include "lib/base/tuning.h"

namespace plovet::keyring {

Keyring::Keyring(KeyringOptions options) : options_(std::move(options)) {}

base::Result<const FileKeyring*> Keyring::Fallback() {
  std::call_once(once_, [this] {
    auto home = options_.home_dir ? options_.home_dir()
                                  : base::Result<std::string>(base::New("$HOME is not defined"));
    if (!home.ok()) {
      init_err_ = base::Wrap(home.error(), "failed to get home directory");
      return;
    }
    std::string dir = *home + "/.plovets/keyring";
    MigrateKeyringDir(*home + "/.plovet/keyring", dir);
    auto store = FileKeyring::New(dir, options_.home_dir);
    if (!store.ok()) {
      init_err_ = store.error();
      return;
    }
    store_.emplace(std::move(*store));
    initialized_.store(true);
    base::LogDebug("Initialized file-based keyring fallback", {{"dir", dir}});
  });
  set_up_.store(true);
  if (init_err_) return init_err_;
  return &*store_;
}

void Keyring::WarnAboutFallback() {
  std::lock_guard lock(warn_mu_);
  if (warned_) return;
  if (options_.warnings != nullptr) {
    *options_.warnings << kFallbackWarning;
    options_.warnings->flush();
  }
  warned_ = true;
}

base::Error Keyring::System(const std::function<base::Error(Backend&)>& call) {
  if (!options_.system) return base::New("no system keyring");
  if (system_off_.load()) {
    std::lock_guard lock(off_mu_);
    return timed_out_;
  }
  base::Error err = call(*options_.system);
  if (base::Is(err, kSystemTimedOut)) {
    std::lock_guard lock(off_mu_);
    if (!system_off_.load()) {
      timed_out_ = err;
      system_off_.store(true);
      base::LogDebug("System keyring timed out; not asking it again in this process",
                     {{"error", err.Message()}});
    }
  }
  return err;
}

base::Error Keyring::Set(std::string_view service, std::string_view key, std::string_view secret) {
  base::Error sys = System([&](Backend& b) { return b.Set(service, key, secret); });
  if (!sys) {
    // A copy the file store took while the system keyring was unavailable is an older secret
    // in clear text, read again whenever the system keyring misses the item: it goes.
    if (const FileKeyring* store = ExistingStore()) {
      if (base::Error err = store->Delete(service, key); err && !base::Is(err, kNotFound)) {
        return base::Wrap(err, "the file store's older copy could not be removed");
      }
    }
    return {};
  }
  base::LogDebug("System keyring Set failed, attempting fallback", {{"error", sys.Message()}});
  auto store = Fallback();
  if (!store.ok()) {
    return base::Wrap(store.error(), "system keyring unavailable and fallback failed");
  }
  WarnAboutFallback();
  return (*store)->Set(service, key, secret);
}

base::Result<std::string> Keyring::Get(std::string_view service, std::string_view key) {
  std::string secret;
  base::Error sys = System([&](Backend& b) {
    auto got = b.Get(service, key);
    if (!got.ok()) return got.error();
    secret = std::move(*got);
    return base::Error{};
  });
  if (!sys) return secret;
  base::LogDebug("System keyring Get failed, attempting fallback", {{"error", sys.Message()}});
  auto store = Fallback();
  if (!store.ok()) {
    return base::Wrap(store.error(), "system keyring unavailable and fallback failed");
  }
  auto got = (*store)->Get(service, key);
  if (got.ok() || !base::Is(got.error(), kNotFound)) return got;
  // Certain only when the system keyring answered that it holds no such item, or there is none.
  if (!options_.system || base::Is(sys, kItemNotFound)) return kNotFound;
  // A system keyring that did not answer says so, and after how long: the secret may be there.
  if (base::Is(sys, kSystemTimedOut)) return sys;
  return base::WithCause(std::string(kNotFound.text), sys);
}

namespace {
bool IsDir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

const FileKeyring* Keyring::ExistingStore() {
  // The flag is set after the store, inside the once-guard, so store_ is complete when it reads
  // true.
  if (initialized_.load()) return &*store_;
  if (set_up_.load()) return nullptr;  // a failed set-up is never retried
  if (!options_.home_dir) return nullptr;
  auto home = options_.home_dir();
  if (!home.ok()) return nullptr;
  if (!IsDir(*home + "/.plovets/keyring") && !IsDir(*home + "/.plovet/keyring")) return nullptr;
  auto store = Fallback();
  return store.ok() ? *store : nullptr;
}

base::Error Keyring::Delete(std::string_view service, std::string_view key) {
  base::Error sys = System([&](Backend& b) { return b.Delete(service, key); });
  // A copy in the file store, written while the system keyring was unavailable, would be found
  // by the next Get once the system keyring misses it: it goes too, whether or not the system
  // keyring held one.
  const FileKeyring* store = ExistingStore();
  if (store == nullptr) return sys;
  base::Error in_store = store->Delete(service, key);
  if (in_store && !base::Is(in_store, kNotFound)) return in_store;
  // A system keyring that did not answer may still hold the item.
  if (base::Is(sys, kSystemTimedOut)) return sys;
  if (!sys || !in_store) return {};
  return kItemNotFound;
}

Keyring& Default() {
  static Keyring* keyring = new Keyring(KeyringOptions{
      .system = NewSecretServiceBackend(
          std::chrono::duration_cast<std::chrono::milliseconds>(base::GetTuning().keyring_timeout)),
      .home_dir = [] { return base::HomeDir(base::RealEnv()); },
      .warnings = &std::cerr,
  });
  return *keyring;
}

base::Error Set(std::string_view service, std::string_view key, std::string_view secret) {
  return Default().Set(service, key, secret);
}
base::Result<std::string> Get(std::string_view service, std::string_view key) {
  return Default().Get(service, key);
}
base::Error Delete(std::string_view service, std::string_view key) {
  return Default().Delete(service, key);
}

}  // namespace plovet::keyring

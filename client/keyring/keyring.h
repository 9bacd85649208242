// Secrets by service name and key: the system keyring first, a store of plain files under the
// configuration directory when the system keyring fails.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "lib/base/error.h"

namespace plovet::keyring {

/// The system keyring. Real: the desktop Secret Service over D-Bus (NewSecretServiceBackend);
/// tests substitute fakes. Every failure is an error; a missing item is kItemNotFound (below).
/// Implementations must be safe to call from several threads at once.
class Backend {
 public:
  Backend() = default;
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;
  Backend(Backend&&) = delete;
  Backend& operator=(Backend&&) = delete;
  virtual ~Backend() = default;
  virtual base::Error Set(std::string_view service, std::string_view key,
                          std::string_view secret) = 0;
  virtual base::Result<std::string> Get(std::string_view service, std::string_view key) = 0;
  virtual base::Error Delete(std::string_view service, std::string_view key) = 0;
};

/// What a Backend returns for an item it does not hold (it was asked and answered). Any other
/// error of a Backend (no bus, a locked keyring, a time-out) leaves open whether the item exists.
inline constexpr base::Sentinel kItemNotFound{"secret not found in keyring"};

/// A secret that is stored nowhere, as far as every place could tell: the file store has no
/// entry and the system keyring answered that it holds none (or there is no system keyring).
/// Keyring::Get gives an error with the same text but without this identity when the system
/// keyring could not be asked, since the secret may then be there.
inline constexpr base::Sentinel kNotFound{"keyring entry not found"};

/// A system keyring call that did not finish in its time ("system keyring did not answer within
/// 10s"). A Keyring whose system keyring gave it once asks that keyring no more.
inline constexpr base::Sentinel kSystemTimedOut{"system keyring timed out", true};

/// The Secret Service through libsecret. Each call is bounded by `timeout`: a bus or daemon that
/// does not answer in time makes the call fail with kSystemTimedOut (the call is cancelled and
/// abandoned on its worker thread), so a stuck daemon never hangs a command.
std::shared_ptr<Backend> NewSecretServiceBackend(std::chrono::milliseconds timeout);

/// Gives the home directory or an error (such as "$HOME is not defined").
using HomeDirFunc = std::function<base::Result<std::string>()>;

/// A store of plain files: the entry for (service, key) is the file dir/service/key, with every
/// ":" of the two names replaced by "-" and the path cleaned (a "/" nests directories, "." and
/// ".." are resolved). An entry that would not lie inside dir is refused. Entry files hold the
/// secret's bytes exactly, mode 0600, in directories of mode 0700; they are replaced atomically.
class FileKeyring {
 public:
  /// Opens (creating with mode 0700) the store at `dir`; a leading "~/" stands for the home
  /// directory. Errors: "failed to get home directory: %w", "failed to create keyring
  /// directory: %w".
  static base::Result<FileKeyring> New(std::string dir, const HomeDirFunc& home);

  /// Errors: "failed to create service directory: %w", "failed to write keyring entry: %w".
  base::Error Set(std::string_view service, std::string_view key, std::string_view secret) const;
  /// The secret untrimmed; kNotFound when there is no entry file, else "failed to read keyring
  /// entry: %w".
  base::Result<std::string> Get(std::string_view service, std::string_view key) const;
  /// kNotFound when there is no entry file, so that a caller can tell whether anything was
  /// removed; else "failed to delete keyring entry: %w". Directories stay.
  base::Error Delete(std::string_view service, std::string_view key) const;

  /// The entry's file path, or "keyring entry path %q is outside the keyring directory".
  base::Result<std::string> EntryPath(std::string_view service, std::string_view key) const;
  [[nodiscard]] const std::string& dir() const { return dir_; }

 private:
  explicit FileKeyring(std::string dir) : dir_(std::move(dir)) {}
  std::string dir_{};
};

/// The text printed once when a secret is first written to the file store.
inline constexpr std::string_view kFallbackWarning =
    "\xE2\x9A\xA0\xEF\xB8\x8F  WARNING: No system keyring available. Storing secrets unencrypted "
    "in ~/.plovets/keyring/\n";

struct KeyringOptions {
  /// The system keyring; null counts as a system keyring that always fails.
  std::shared_ptr<Backend> system{};
  /// Locates the file store (.plovets/keyring below it) and the older store (.plovet/keyring).
  HomeDirFunc home_dir{};
  /// Where the one-time fallback warning goes; null discards it.
  std::ostream* warnings = nullptr;
};

/// The system keyring with its file fallback. The fallback is set up lazily, at most once per
/// Keyring (so once per process for Default()), on the first system failure in Set or Get, or
/// when its directory is found on disk; its outcome, a failure included, is kept for the
/// Keyring's life. The system keyring, when it answers with the item, is read first; the file
/// store serves when it has no such item or cannot be asked. Every call asks the system keyring,
/// until a call of it times out (kSystemTimedOut): from then on the Keyring acts as if the
/// system keyring did not answer, without asking it, so that a stuck daemon costs one time-out
/// per process, not one per call. Thread-safe.
class Keyring {
 public:
  explicit Keyring(KeyringOptions options);
  Keyring(const Keyring&) = delete;
  Keyring& operator=(const Keyring&) = delete;
  Keyring(Keyring&&) = delete;
  Keyring& operator=(Keyring&&) = delete;
  ~Keyring() = default;

  /// System keyring, and then the file store's copy, when there is one, is removed (an older
  /// secret in clear text); on a failure of the system keyring the file store, after the
  /// one-time warning. Errors: "system keyring unavailable and fallback failed: %w" when the
  /// store cannot be set up, "the file store's older copy could not be removed: %w".
  base::Error Set(std::string_view service, std::string_view key, std::string_view secret);
  /// The system keyring's item; on any failure there (a missing item included) the file
  /// store's entry. A secret found nowhere is kNotFound when the system keyring answered that it
  /// has no such item; when it did not answer, its kSystemTimedOut error; when it could not be
  /// asked otherwise, an error with kNotFound's text but not its identity.
  base::Result<std::string> Get(std::string_view service, std::string_view key);
  /// Removes the item from the system keyring and, whenever the file store exists (set up in
  /// this process, or its directory, or the older store's, present on disk), the store's entry
  /// too, so that a deleted secret never comes back from the store. Success means that a place
  /// held the item and it is gone; kItemNotFound that no place held it, so that nothing was
  /// removed. Without a store the result is the system keyring's. With one, a system keyring
  /// that could not be asked counts as holding nothing, except that one that did not answer
  /// (kSystemTimedOut) fails the call: the item may still be there. A failure of the store is
  /// returned. Never creates the store's directory.
  base::Error Delete(std::string_view service, std::string_view key);

  /// Whether the file store has been set up successfully.
  [[nodiscard]] bool UsingFallback() const { return initialized_.load(); }

 private:
  /// Sets up the file store once; gives it, or the kept set-up error.
  base::Result<const FileKeyring*> Fallback();
  /// The file store when it was set up or its directory exists (then set up now); null otherwise.
  const FileKeyring* ExistingStore();
  void WarnAboutFallback();
  /// Gives the system keyring's answer; once a call timed out, that call's error without asking.
  base::Error System(const std::function<base::Error(Backend&)>& call);

  KeyringOptions options_;
  std::once_flag once_{};
  std::optional<FileKeyring> store_{};
  base::Error init_err_{};
  std::atomic<bool> initialized_{false};
  /// The set-up has run, successfully or not.
  std::atomic<bool> set_up_{false};
  /// A system keyring call timed out; it is not asked again, and its error stands for every
  /// later answer.
  std::atomic<bool> system_off_{false};
  std::mutex off_mu_{};
  base::Error timed_out_{};
  std::mutex warn_mu_{};
  bool warned_ = false;
};

/// The process's keyring: the Secret Service (each call bounded by the tuning's keyring_timeout),
/// the file store under $HOME, warnings on standard error. Created on first use and never
/// destroyed.
Keyring& Default();

/// Set, Get and Delete of Default().
base::Error Set(std::string_view service, std::string_view key, std::string_view secret);
base::Result<std::string> Get(std::string_view service, std::string_view key);
base::Error Delete(std::string_view service, std::string_view key);

/// Moves the older store `old_dir` to `new_dir` when the old one is a directory and the new one
/// is missing or empty. Failures are only logged.
void MigrateKeyringDir(const std::string& old_dir, const std::string& new_dir);

}  // namespace plovet::keyring

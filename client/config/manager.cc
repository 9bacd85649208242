// The Manager: construction, reload, save, per-user files and users.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <iostream>

#include <openssl/evp.h>

#include "client/config/config.h"
#include "client/config/migrate.h"
#include "lib/base/atomicfile.h"
#include "lib/base/json.h"
#include "lib/base/log.h"
#include "lib/base/paths.h"

namespace plovet::config {

// Each user gets a service of their own, such as "plovets-cli:u1" for user u1, so two users can
// hold a token for the same organisation under the same key.
std::string UserKeyringService(std::string_view user_id) {
  return std::string(kKeyringServiceLegacy) + ":" + std::string(user_id);
}

std::string CanonicalKeyringKey(std::string_view url, std::string_view org) {
  return fmt::format("plovets:org:{}:{}", url, org);
}

// A manual token source wins over a user ID, so an entry that carries both is looked up in the
// manual service. Without either, the legacy service applies.
std::string Organization::KeyringService() const {
  if (token_source == "manual") return std::string(kKeyringServiceManual);
  if (user_id.empty()) return std::string(kKeyringServiceLegacy);
  return UserKeyringService(user_id);
}

// Gives the first 8 bytes of the SHA-256 digest as 16 lower-case hex digits, high half of each
// byte first: "abc" gives "ba7816bf8f01cfea". The result is part of the names of the users' files,
// so changing the length or the digest would make the existing files unfindable.
std::string HashUserID(std::string_view user_id) {
  unsigned char sum[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(user_id.data(), user_id.size(), sum, &len, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < 8 && i < len; ++i) {
    out += kHex[sum[i] >> 4];
    out += kHex[sum[i] & 0xF];
  }
  return out;
}

// The ID becomes part of a file name under the users directory, where a "/" would lead into
// another directory and a NUL would end the path early for the system calls.
base::Error CheckUserID(std::string_view user_id) {
  if (user_id.empty() || user_id == "." || user_id == ".." ||
      user_id.find('/') != std::string_view::npos || user_id.find('\0') != std::string_view::npos) {
    // Passed as a C string, the ID is quoted only up to its first NUL, so "a\0b" shows as "a".
    return base::Errorf(
        "invalid user ID \"{}\": it must not be empty, \".\" or \"..\", or contain \"/\" or NUL",
        std::string(user_id).c_str());
  }
  return {};
}

namespace {

// The backup of an older file, less the tokens its organisations held in clear text. Each of
// them goes to the keyring right after the migration, or stays in the migrated file when it
// cannot, so the backup's copy would only outlive a logout.
std::string BackupText(const std::string& text) {
  return StripV0Tokens(text);
}

}  // namespace

// Reads no file; New does the loading. config_path_ is built from the member dir_, since the
// parameter has been moved from by then, so dir_ must be declared before config_path_, and
// options_ before keyring_ and out_. The keyring and the stream from the options are not owned and
// must outlive the Manager.
Manager::Manager(ManagerOptions options, std::string dir)
    : options_(std::move(options)),
      keyring_(options_.keyring != nullptr ? options_.keyring : &keyring::Default()),
      out_(options_.out != nullptr ? options_.out : &std::cout),
      dir_(std::move(dir)),
      config_path_(dir_ + "/plovets.json") {}

base::Time Manager::Now() const {
  return base::Time::Local(options_.clock != nullptr ? options_.clock->Now()
                                                     : std::chrono::system_clock::now());
}

// The steps depend on their order: the directory must exist before the first-start migration, that
// migration may supply the plovets.json read next, the schema is brought up to date before the
// record is read, and tokens move only once both the global and the user's record are loaded.
// Failures up to the reading of the global record end construction; later ones are only logged.
base::Result<std::unique_ptr<Manager>> Manager::New(ManagerOptions options) {
  auto home = options.home_dir ? options.home_dir() : base::HomeDir(base::RealEnv());
  if (!home.ok()) return base::Wrap(home.error(), "failed to get config directory");
  std::string dir = *home + "/.plovets";
  if (base::Error err = base::MkdirAll(dir, 0700)) {
    return base::Wrap(base::Wrap(err, "failed to create config directory"),
                      "failed to get config directory");
  }
  std::ostream& out = options.out != nullptr ? *options.out : std::cout;
  // Runs before options is moved into the Manager. The result decides at the end whether
  // config.json is searched for tokens to remove.
  auto first_start = PerformMigrationIfNeeded(dir, out);
  if (!first_start.ok()) return base::Wrap(first_start.error(), "migration failed");

  // Declared ahead of the lock, so that an early error return unlocks the mutex before the Manager
  // holding it is destroyed.
  std::unique_ptr<Manager> m(new Manager(std::move(options), dir));
  // Construction runs before any other task can see the Manager; the lock only keeps the
  // *Locked helpers' contract.
  std::lock_guard lock(m->mu_);
  auto read = base::ReadFile(m->config_path_);
  if (!read.ok()) {
    // A missing file is a fresh home: the Manager starts with an empty record and nothing is
    // written until the first save.
    if (base::IsNotExist(read.error())) return m;
    return base::Wrap(read.error(), "failed to read plovets.json");
  }
  std::string text = std::move(*read);

  // Parsed once for the version and the record alike, the path history left as text: it makes
  // the text long, and most commands never read it.
  auto parsed = ParseConfigLeavingPathHistory(text);
  // Text that does not parse counts as version 0 and so takes the backup and migration path below.
  std::string version = parsed.ok() ? DetectParsedConfigVersion(parsed->rest) : "0";
  // Any version but the current one enters here, a newer one too: a file of version 7 is backed up
  // and then refused by MigrateConfig with "unknown config version: 7". The backup comes first so
  // that it exists before the file is replaced.
  if (version != kConfigVersion) {
    out << "Configuration version " << version << " detected. Migrating to version "
        << kConfigVersion << "...\n";
    auto tp = std::chrono::system_clock::to_time_t(
        m->options_.clock != nullptr ? m->options_.clock->Now() : std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&tp, &tm);
    char stamp[32];
    (void)std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string backup = fmt::format("{}.backup-{}", m->config_path_, stamp);
    if (base::Error err = base::WriteFile(backup, BackupText(text), 0600)) {
      return base::Wrap(err, "failed to create backup");
    }
    out << "✓ Backup created: " << backup << "\n";
    auto migrated = MigrateConfig(text, out);
    if (!migrated.ok()) return base::Wrap(migrated.error(), "failed to migrate config");
    if (base::Error err = base::AtomicWriteFile(m->config_path_, *migrated, 0600)) {
      return base::Wrap(err, "failed to write migrated config");
    }
    out << "✓ Configuration migrated successfully\n";
    // The parsed path history points into the old text, so the new text has to be parsed again
    // once it is in place.
    text = std::move(*migrated);
    parsed = ParseConfigLeavingPathHistory(text);
  }
  if (base::Error err =
          parsed.ok() ? UnmarshalParsedConfig(parsed->rest, m->config_) : parsed.error()) {
    return base::Wrap(err, "failed to unmarshal plovets.json");
  }
  if (!parsed->path_history.empty()) {
    // The history is kept as an offset and a length because moving the text may relocate its
    // characters and leave a view dangling. If the section starts at character 120 and is 300
    // long, 120 and 300 are stored, and ReadPathHistoryLocked cuts the same piece out later. Both
    // must be computed before the move.
    m->path_history_begin_ = static_cast<std::size_t>(parsed->path_history.data() - text.data());
    m->path_history_size_ = parsed->path_history.size();
    m->path_history_source_ = std::move(text);
  }

  if (!m->config_.current_user.empty()) {
    // A user file that cannot be read does not stop construction. user_config_ then stays unset,
    // and since WriteLocked skips an unset one, the broken file is not overwritten by a save that
    // finds it still unreadable.
    if (base::Error err = m->LoadUserConfigLocked(m->config_.current_user)) {
      base::LogDebug("Failed to load user config",
                     {{"userID", m->config_.current_user}, {"error", err.Message()}});
    }
  }
  // When the keyring refuses a token, it stays in its file and a later save tries again, so a
  // warning is enough.
  if (base::Error err = m->MigrateTokensLocked()) {
    base::LogWarn("Failed to migrate tokens to keyring", {{"error", err.Message()}});
  }
  if (*first_start) {
    // Must follow the token move, because the check for each token looks for it in the keyring
    // where that move put it.
    if (base::Error err = m->ScrubOlderConfigTokensLocked()) {
      base::LogDebug("Failed to remove tokens from config.json", {{"error", err.Message()}});
    }
  }
  return m;
}

namespace {

// The exclusive lock on the configuration's lock file, held while a save reads and writes.
// flock locks belong to the open file, so two Managers of one process exclude each other as two
// processes do.
class ConfigFileLock {
 public:
  // Waits without a time limit until the lock is free. O_CLOEXEC keeps a program started meanwhile
  // from inheriting the descriptor and holding the lock after this process is done.
  static base::Result<std::unique_ptr<ConfigFileLock>> Take(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return base::Wrap(base::FromErrno(errno), fmt::format("open {}", path));
    while (::flock(fd, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      // Saved first because close may overwrite errno.
      int e = errno;
      ::close(fd);
      return base::Wrap(base::FromErrno(e), fmt::format("lock {}", path));
    }
    return std::unique_ptr<ConfigFileLock>(new ConfigFileLock(fd));
  }
  // Neither copied nor moved: a second object with the same descriptor would close it twice.
  ConfigFileLock(const ConfigFileLock&) = delete;
  ConfigFileLock& operator=(const ConfigFileLock&) = delete;
  ConfigFileLock(ConfigFileLock&&) = delete;
  ConfigFileLock& operator=(ConfigFileLock&&) = delete;
  // Closing the descriptor releases the lock; no explicit unlock is needed.
  ~ConfigFileLock() { ::close(fd_); }

 private:
  explicit ConfigFileLock(int fd) : fd_(fd) {}
  int fd_;
};

// Clears use_keyring wherever no token is left; an entry whose token could not be moved keeps
// both as read.
void ClearMovedMarks(Config& config) {
  for (auto& [url, u] : config.urls) {
    for (auto& [name, o] : u.orgs) {
      if (o.token.empty()) o.use_keyring = false;
    }
  }
}

// Lets MigrateTokensLocked return without taking the file lock or rewriting anything when there is
// nothing to move.
bool HoldsTokens(const Config& config) {
  for (const auto& [url, u] : config.urls) {
    for (const auto& [name, o] : u.orgs) {
      if (!o.token.empty()) return true;
    }
  }
  return false;
}

}  // namespace

// Replaces memory with the file's content plus the changes not saved yet. The text is read into a
// separate record, so a file that fails to parse leaves config_ as it was. When the file is
// missing, memory is kept too, unlike in ReloadLocked, which then starts from an empty record.
base::Error Manager::Load() {
  std::lock_guard lock(mu_);
  auto read = base::ReadFile(config_path_);
  if (!read.ok()) {
    if (base::IsNotExist(read.error())) return {};
    return base::Wrap(read.error(), "failed to read config file");
  }
  auto migrated = MigrateConfig(*read, *out_);
  if (!migrated.ok()) return base::Wrap(migrated.error(), "failed to migrate config");
  Config fresh;
  if (base::Error err = UnmarshalConfig(*migrated, fresh)) {
    return base::Wrap(err, "failed to unmarshal config");
  }
  config_ = std::move(fresh);
  // The whole text was read, path history included, so the text put aside by New is stale and must
  // not be read over it.
  path_history_source_.clear();
  for (const auto& change : pending_) {
    change(config_);
  }
  // A file already in the current schema is not written back; only a migration that changed the
  // text leads to a save.
  if (*migrated != *read) {
    // The save moves any token the older text carried into the keyring.
    if (base::Error err = CommitLocked({}))
      return base::Wrap(err, "failed to save migrated config");
  }
  return {};
}

// Saving rereads the file first, so a change in config_ that is neither in pending_ nor made
// inside a commit's callback would be lost.
base::Error Manager::Save() {
  std::lock_guard lock(mu_);
  return CommitLocked({});
}

base::Error Manager::Update(const std::function<base::Error(Config& global, Config* user)>& fn) {
  std::lock_guard lock(mu_);
  // The user pointer is taken inside the callback, after the reload, because the reload may
  // replace or drop user_config_. It is null when no user file is loaded, and neither argument may
  // be kept after fn returns.
  return CommitLocked([&] { return fn(config_, user_config_ ? &*user_config_ : nullptr); });
}

// One read-change-write cycle under the file lock: snapshot memory, reload from disk, replay
// pending changes, apply the change, write. Rereading under the lock is what keeps another
// process's saves. On failure memory goes back to the snapshot, and pending_ is left alone so that
// the next commit replays it.
base::Error Manager::CommitLocked(const std::function<base::Error()>& change) {
  // A change callback that starts another commit would reload over its own unfinished edits, so it
  // gets an error instead.
  if (committing_) return base::New("configuration update started inside another");
  if (base::Error err = base::MkdirAll(base::DirName(config_path_), 0700)) {
    return base::Wrap(err, "failed to create config directory");
  }
  // The lock is on a file of its own because each write replaces plovets.json with a new file; a
  // lock on the old one would not exclude a process that opens the new one.
  auto file_lock = ConfigFileLock::Take(config_path_ + ".lock");
  if (!file_lock.ok()) return base::Wrap(file_lock.error(), "failed to lock config file");

  committing_ = true;
  Config saved_config = config_;
  std::string saved_history_source = path_history_source_;
  std::optional<Config> saved_user = user_config_;
  std::string saved_user_id = current_user_id_;
  auto restore = [&] {
    config_ = std::move(saved_config);
    path_history_source_ = std::move(saved_history_source);
    user_config_ = std::move(saved_user);
    current_user_id_ = std::move(saved_user_id);
    committing_ = false;
  };
  if (base::Error err = ReloadLocked()) {
    restore();
    return err;
  }
  if (change) {
    if (base::Error err = change()) {
      // Counts as success without a write. Memory keeps the reloaded state, and pending_ is not
      // cleared because its changes are not on disk yet.
      if (base::Is(err, kNothingToSave)) {
        committing_ = false;
        return {};
      }
      restore();
      return err;
    }
  }
  if (base::Error err = WriteLocked()) {
    restore();
    return err;
  }
  // Only now are the unsaved changes in the file; clearing them earlier would lose them if the
  // write failed.
  pending_.clear();
  committing_ = false;
  return {};
}

// Builds config_ anew from disk and then brings the user's record in line with it. A missing file
// gives an empty record, onto which the pending changes are applied.
base::Error Manager::ReloadLocked() {
  Config fresh;
  auto read = base::ReadFile(config_path_);
  if (read.ok()) {
    auto migrated = MigrateConfig(*read, *out_);
    if (!migrated.ok()) return base::Wrap(migrated.error(), "failed to migrate config");
    if (base::Error err = UnmarshalConfig(*migrated, fresh)) {
      return base::Wrap(err, "failed to unmarshal config");
    }
  } else if (!base::IsNotExist(read.error())) {
    return base::Wrap(read.error(), "failed to read config file");
  }
  config_ = std::move(fresh);
  path_history_source_.clear();
  for (const auto& change : pending_) {
    change(config_);
  }

  if (user_config_ && !current_user_id_.empty()) {
    // The loaded user stays loaded while still current or listed, even if another process has made
    // someone else current. A failure to reread that file is returned, which makes the commit fail
    // and restore memory.
    if (current_user_id_ == config_.current_user || GetUserLocked(current_user_id_)) {
      return LoadUserConfigLocked(current_user_id_);
    }
    // Removed by another process: its file must not be written again.
    user_config_.reset();
    current_user_id_.clear();
  }
  // Reached when no user record is loaded, or the loaded one was just dropped. A Manager created
  // before another process's first login picks up that user here.
  if (!config_.current_user.empty()) {
    if (base::Error err = LoadUserConfigLocked(config_.current_user)) {
      base::LogDebug("Failed to load user config",
                     {{"userID", config_.current_user}, {"error", err.Message()}});
    }
  }
  return {};
}

base::Error Manager::WriteLocked() {
  // Tokens move before the record is turned into text, so those the keyring accepted do not reach
  // the file. A refusal is not an error here: that token is written as it was read.
  MoveTokensLocked(config_, nullptr, /*stop_on_failure=*/false);
  ClearMovedMarks(config_);
  // config_ must hold its path history by now. CommitLocked ensures this by reloading the whole
  // text first; a record whose history is still put aside as text would be written without it.
  if (base::Error err = base::AtomicWriteFile(config_path_, MarshalConfig(config_), 0600)) {
    return err;
  }
  if (user_config_ && !current_user_id_.empty()) return SaveUserConfigLocked(current_user_id_);
  return {};
}

// user_id must be the user whose record is in user_config_, since it selects both the file and the
// keyring service the tokens go to.
base::Error Manager::SaveUserConfigLocked(const std::string& user_id) {
  if (!user_config_) return base::New("no user config to save");
  auto path = UserConfigPath(user_id);
  if (!path.ok()) return path.error();
  MoveTokensLocked(*user_config_, &user_id, /*stop_on_failure=*/false);
  ClearMovedMarks(*user_config_);
  base::LogDebug("Saving user config", {{"userID", user_id}, {"path", *path}});
  return base::AtomicWriteFile(*path, MarshalConfig(*user_config_), 0600);
}

// Returns how many tokens moved and the first error. A null user_id means the global record. With
// three tokens of which the keyring refuses the second, stop_on_failure gives 1 and the error and
// leaves the third untouched; without it the third moves too, giving 2 and the same error.
std::pair<int, base::Error> Manager::MoveTokensLocked(Config& config, const std::string* user_id,
                                                      bool stop_on_failure) {
  int moved = 0;
  base::Error first;
  for (auto& [url, u] : config.urls) {
    for (auto& [name, o] : u.orgs) {
      if (o.token.empty()) continue;
      // The token goes where the organisation's own token lives today, under the canonical
      // key, and the entry records that key: the lookup and every removal (logout, org logout,
      // the keyring browser) then find it there. The user's file holds that user's tokens; the
      // global file's organisations are hand-made ones.
      std::string service;
      if (user_id != nullptr) {
        base::LogDebug("Found token in user config, migrating to keyring",
                       {{"url", url}, {"org", name}, {"userID", *user_id}});
        service = UserKeyringService(*user_id);
      } else {
        base::LogDebug("Found token in config, migrating to keyring",
                       {{"url", url},
                        {"org", name},
                        {"useKeyring", o.use_keyring},
                        {"disableKeyring", config.disable_keyring}});
        service = std::string(kKeyringServiceManual);
      }
      const std::string key = CanonicalKeyringKey(url, name);
      if (base::Error err = keyring_->Set(service, key, o.token)) {
        base::LogWarn(
            "Failed to migrate token to keyring",
            {{"error", err.Message()}, {"org", name}, {"service", service}, {"key", key}});
        base::Error wrapped = base::Wrapf(err, "failed to migrate token for org {}", name);
        if (stop_on_failure) return {moved, wrapped};
        if (!first) first = wrapped;
        continue;
      }
      // Cleared only after the keyring has accepted the token, so a failed move never leaves it in
      // neither place.
      o.token.clear();
      o.keyring_key = key;
      ++moved;
      base::LogInfo("Migrated token to keyring", {{"org", name},
                                                  {"service", service},
                                                  {"key", key},
                                                  {"usingFallback", keyring_->UsingFallback()}});
    }
  }
  return {moved, first};
}

// Keeps two kinds of failure apart: err is a commit that failed, while failed is a refusal by the
// keyring, returned only after the tokens that did move have been saved as moved.
base::Error Manager::MigrateTokensLocked() {
  if (!HoldsTokens(config_) && !(user_config_ && HoldsTokens(*user_config_))) return {};
  int moved = 0;
  base::Error failed;
  base::Error err = CommitLocked([&]() -> base::Error {
    // Works on the records just reloaded by the commit. Stopping at the first refusal spares a
    // locked keyring a request for each further token.
    auto [global_moved, global_err] = MoveTokensLocked(config_, nullptr, /*stop_on_failure=*/true);
    moved = global_moved;
    failed = global_err;
    if (!failed && user_config_) {
      auto [user_moved, user_err] =
          MoveTokensLocked(*user_config_, &current_user_id_, /*stop_on_failure=*/true);
      moved += user_moved;
      failed = user_err;
    }
    // Tokens already moved are saved as moved; those left stay in the file.
    if (moved == 0) return kNothingToSave;
    return {};
  });
  if (err) return base::Wrap(err, "failed to save config after token migration");
  if (moved > 0) base::LogInfo("Token migration complete, config saved");
  return failed;
}

base::Error Manager::MigrateTokensToKeyring() {
  std::lock_guard lock(mu_);
  return MigrateTokensLocked();
}

base::Error Manager::ScrubOlderConfigTokens() {
  std::lock_guard lock(mu_);
  return ScrubOlderConfigTokensLocked();
}

base::Error Manager::ScrubOlderConfigTokensLocked() {
  const std::string path = dir_ + "/config.json";
  auto text = base::ReadFile(path);
  if (!text.ok()) return base::IsNotExist(text.error()) ? base::Error{} : text.error();
  // Only a file in the oldest schema is edited; any other is left as it is.
  if (DetectConfigVersion(*text) != "0") return {};
  // A token goes once it is safe elsewhere: plovets.json still holds it (its move failed), or the
  // keyring holds it where the move put it. One whose organisation is no longer configured was
  // removed since (by org logout): it goes too.
  const auto keep = [this](const std::string& org, const std::string& url,
                           const std::string& token) {
    // True leaves the token in config.json. For acme, whose token was moved, the keyring returns
    // the same token and the answer is false, so it is removed. If the keyring cannot be read or
    // returns a different token, the answer is true and the text stays.
    auto u = config_.urls.find(url);
    if (u == config_.urls.end() || !u->second.orgs.contains(org)) return false;
    if (u->second.orgs.at(org).token == token) return false;
    // The manual service is the one MoveTokensLocked uses for the global record, so the two must
    // stay in step.
    auto stored = keyring_->Get(kKeyringServiceManual, CanonicalKeyringKey(url, org));
    return !(stored.ok() && *stored == token);
  };
  const std::string stripped = StripV0Tokens(*text, keep);
  if (stripped == *text) return {};
  return base::AtomicWriteFile(path, stripped, 0600);
}

// Also creates the users directory, so even a caller that only reads gets it made. User u1 gives
// "users/u1-bb82030dbc2bcaba.json".
base::Result<std::string> Manager::UserConfigPath(const std::string& user_id) {
  if (base::Error err = CheckUserID(user_id)) return err;
  const std::string users = dir_ + "/users";
  if (base::Error err = base::MkdirAll(users, 0700)) {
    return base::Wrap(err, "failed to create users directory");
  }
  return fmt::format("{}/{}-{}.json", users, user_id, HashUserID(user_id));
}

// Reads a user's record from disk without touching user_config_ or current_user_id_, so RemoveUser
// can look into the file of a user who is not loaded. A missing file gives an empty record.
base::Result<Config> Manager::ReadUserConfigLocked(const std::string& user_id) {
  auto path = UserConfigPath(user_id);
  if (!path.ok()) return path.error();
  auto read = base::ReadFile(*path);
  if (!read.ok()) {
    if (base::IsNotExist(read.error())) return Config{};
    return base::Wrap(read.error(), "failed to read user config");
  }
  Config c;
  if (base::Error err = UnmarshalConfig(*read, c)) {
    return base::Wrap(err, "failed to unmarshal user config");
  }
  return c;
}

// user_config_ and current_user_id_ change together and only on success; after an error the user
// loaded before is still in place.
base::Error Manager::LoadUserConfigLocked(const std::string& user_id) {
  auto path = UserConfigPath(user_id);
  if (!path.ok()) return path.error();
  auto read = base::ReadFile(*path);
  if (!read.ok()) {
    if (!base::IsNotExist(read.error())) {
      return base::Wrap(read.error(), "failed to read user config");
    }
    // The new record exists only in memory; the file is created by the next write.
    user_config_ = Config{};
    current_user_id_ = user_id;
    base::LogDebug("Created new user config", {{"userID", user_id}});
    return {};
  }
  Config c;
  if (base::Error err = UnmarshalConfig(*read, c)) {
    return base::Wrap(err, "failed to unmarshal user config");
  }
  base::LogDebug("Loaded user config", {{"userID", user_id}, {"urls", c.urls.size()}});
  user_config_ = std::move(c);
  current_user_id_ = user_id;
  return {};
}

base::Error Manager::AddUser(const std::string& user_id, const std::string& email) {
  std::lock_guard lock(mu_);
  if (base::Error err = CheckUserID(user_id)) return err;
  // A user already listed is only loaded: no file is written, and a different email is ignored.
  if (GetUserLocked(user_id)) return LoadUserConfigLocked(user_id);
  return CommitLocked([&] { return AddUserLocked(user_id, email); });
}

// Has to run inside a commit, which writes the changes to config_ or undoes them if a later step
// fails.
base::Error Manager::AddUserLocked(const std::string& user_id, const std::string& email) {
  if (base::Error err = CheckUserID(user_id)) return err;
  // Listed meanwhile by another process: only its file is loaded.
  if (GetUserLocked(user_id)) return LoadUserConfigLocked(user_id);
  auto path = UserConfigPath(user_id);
  if (!path.ok()) return base::Wrap(path.error(), "failed to get user config path");
  std::string token_path =
      fmt::format("{}/users/{}-{}.token.enc", dir_, user_id, HashUserID(user_id));
  config_.users.push_back(
      UserInfo{.id = user_id, .email = email, .config_path = *path, .token_path = token_path});
  // The first user becomes current; adding another does not switch to them.
  if (config_.current_user.empty()) config_.current_user = user_id;
  if (base::Error err = LoadUserConfigLocked(user_id)) {
    return base::Wrap(err, "failed to load user config");
  }
  return {};
}

// Returns a copy, so the result stays valid when a reload replaces the list.
std::optional<UserInfo> Manager::GetUserLocked(const std::string& user_id) const {
  for (const UserInfo& u : config_.users) {
    base::LogDebug(
        "GetUser",
        {{"userID", u.id}, {"userConfigPath", u.config_path}, {"userTokenPath", u.token_path}});
    if (u.id == user_id) return u;
  }
  return std::nullopt;
}

std::optional<UserInfo> Manager::GetUser(const std::string& user_id) {
  std::lock_guard lock(mu_);
  return GetUserLocked(user_id);
}

std::optional<UserInfo> Manager::GetActiveUserLocked() const {
  base::LogDebug("GetActiveUser",
                 {{"activeUserID", config_.current_user}, {"totalUsers", config_.users.size()}});
  if (config_.current_user.empty()) {
    base::LogDebug("No active user ID set");
    return std::nullopt;
  }
  // current_user may name someone missing from the list; that counts as no active user.
  for (const UserInfo& u : config_.users) {
    if (u.id == config_.current_user) {
      base::LogDebug(
          "Active user found",
          {{"userID", u.id}, {"email", u.email}, {"hasUserConfig", user_config_.has_value()}});
      return u;
    }
  }
  base::LogDebug("Active user not found in users list", {{"activeUserID", config_.current_user}});
  return std::nullopt;
}

std::optional<UserInfo> Manager::GetActiveUser() {
  std::lock_guard lock(mu_);
  return GetActiveUserLocked();
}

// Null unless a record is loaded and the current user is listed. The pointer leads into
// user_config_, so it is good only under the lock and until the next reload.
Config* Manager::ActiveUserConfigLocked() {
  if (!user_config_ || !GetActiveUserLocked()) return nullptr;
  return &*user_config_;
}

std::vector<UserInfo> Manager::GetAllUsers() {
  std::lock_guard lock(mu_);
  return config_.users;
}

base::Error Manager::RemoveUser(const std::string& user_id) {
  std::lock_guard lock(mu_);
  return CommitLocked([&]() -> base::Error {
    if (!GetUserLocked(user_id)) return base::Errorf("user {} not found", user_id);
    // Must come before the file is deleted, since the file is what lists the organisations and
    // stored keys whose tokens have to go.
    if (auto user = ReadUserConfigLocked(user_id); user.ok()) {
      // Every key form in the user's own service: a token moved since its entry was written
      // goes too.
      const std::vector<std::string> services{UserKeyringService(user_id)};
      for (const auto& [url, u] : user->urls) {
        for (const auto& [name, e] : u.orgs) {
          (void)DeleteTokenFormsLocked(services,
                                       {.url = url, .org = name, .stored_key = e.keyring_key});
        }
      }
    }
    if (auto path = UserConfigPath(user_id); path.ok()) (void)::unlink(path->c_str());
    std::erase_if(config_.users, [&](const UserInfo& u) { return u.id == user_id; });
    if (current_user_id_ == user_id) {
      // Without this, WriteLocked would write the record at the end of the commit and bring the
      // deleted file back.
      user_config_.reset();
      current_user_id_.clear();
    }
    // No other user takes over; the current user stays empty until one is set.
    if (config_.current_user == user_id) config_.current_user.clear();
    return {};
  });
}

// Reads the history that New left as text, on first need. An empty source means that there is none
// or that it is already in config_, so repeated calls cost nothing.
base::Error Manager::ReadPathHistoryLocked() {
  if (path_history_source_.empty()) return {};
  const std::string source = std::move(path_history_source_);
  // A moved-from string has unspecified content, so it is emptied explicitly; otherwise a later
  // call could read the history again.
  path_history_source_.clear();
  const std::string_view text =
      std::string_view(source).substr(path_history_begin_, path_history_size_);
  return base::Wrap(UnmarshalPathHistory(text, config_), "failed to unmarshal plovets.json");
}

// The references are valid only during the call. The path history is not read here, so fn may see
// the global record without it if nothing has loaded it yet.
void Manager::WithConfig(const std::function<void(const Config& global, const Config* user)>& fn) {
  std::lock_guard lock(mu_);
  fn(config_, user_config_ ? &*user_config_ : nullptr);
}

}  // namespace plovet::config

namespace plovet::config {

// Names the user whose record is in memory, which can differ from the current user: it is empty
// when that user's file failed to load, and a reload keeps the loaded user after another process
// switches.
std::string Manager::LoadedUserID() {
  std::lock_guard lock(mu_);
  return user_config_ ? current_user_id_ : std::string();
}

}  // namespace plovet::config

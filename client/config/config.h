// The configuration store: the Manager that owns the global file plovets.json and the per-user
// files below ~/.plovets, with the organisations, users and stored settings they hold.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/config/v1/config.h"
#include "client/keyring/keyring.h"
#include "lib/base/env.h"
#include "lib/base/error.h"
#include "lib/base/tuning.h"

namespace plovet::config {

class Manager;

/// Where an organisation's service token is kept in the keyring: the service of its entry, the
/// URL it is configured under, its name and the key its entry records (empty when none).
struct OrgTokenRef {
  std::string service{};
  std::string url{};
  std::string org{};
  std::string stored_key{};
};

/// Keyring services of service tokens.
inline constexpr std::string_view kKeyringServiceLegacy = "plovets-cli";
inline constexpr std::string_view kKeyringServiceManual = "plovets-cli:manual-tokens";
/// "plovets-cli:<user ID>": the tokens one user obtained by logging in.
std::string UserKeyringService(std::string_view user_id);
/// "plovets:org:<url>:<name>", the key new tokens are stored under.
std::string CanonicalKeyringKey(std::string_view url, std::string_view org);

/// An organisation as commands work with it: a name under one service API URL. Not stored.
struct Organization {
  std::string name{};
  /// The service API URL (the key of `urls`), or "unix:///.plovet/api.sock" for the local socket.
  std::string url{};
  /// A token already known for the organisation; empty when built from the configuration.
  std::string token{};
  bool use_keyring = false;
  /// The active user's ID and e-mail when the entry comes from the per-user file.
  std::string user_id{};
  std::string user_email{};
  /// "login" (per-user file), "manual" (global file) or empty.
  std::string token_source{};
  /// Built from the environment alone; never saved or tracked.
  bool stateless = false;

  /// The configuration the organisation came from; null for ones built from the environment or
  /// the local socket. Not owned.
  Manager* manager = nullptr;
  /// The entry's keyring_key.
  std::string keyring_key{};
  /// The URL the entry stands under in the configuration when `url` was pointed elsewhere (by
  /// an environment URL); empty when they are the same.
  std::string config_url{};

  [[nodiscard]] const std::string& KeyringKey() const { return keyring_key; }
  /// The URL the organisation is configured under: keyring keys and configuration entries are
  /// always found by it, whatever `url` says about where requests go.
  [[nodiscard]] const std::string& ConfigURL() const {
    return config_url.empty() ? url : config_url;
  }
  /// "plovets-cli:manual-tokens" for a manual token, else "plovets-cli" without a user and
  /// "plovets-cli:<user ID>" with one.
  [[nodiscard]] std::string KeyringService() const;
  /// The service, configured URL, name and stored key, for DeleteOrgToken.
  [[nodiscard]] OrgTokenRef TokenRef() const {
    return {
        .service = KeyringService(), .url = ConfigURL(), .org = name, .stored_key = keyring_key};
  }

  /// The organisation's service token: `token` when set, else PLOVET_TOKEN of `env`, else the
  /// newest of the tokens stored for it in every user's service, the manual-tokens service and the
  /// legacy service. A token found under an older key form is moved to the canonical key, and a
  /// legacy token is exchanged for a current one, which replaces it where it was found. Errors: "no
  /// token found for organization %s: PLOVET_TOKEN is not set" (an organisation bound to no
  /// configuration, such as the one an environment URL gives), "no token found for organization
  /// %s (searched: %s)". Never logs a token.
  [[nodiscard]] base::Result<std::string> GetToken(const base::Env& env = base::RealEnv()) const;
};

/// An organisation found by FindOrgWithAlias, with the URL it was found under.
struct FoundOrg {
  Organization org{};
  std::string url{};
};

/// A path-history entry and the directory it was found under.
struct PathHistoryMatch {
  PathEntry entry{};
  std::string dir{};
};

/// One organisation's outcome of MigrateTokenKeys.
struct MigrateTokenKeyResult {
  std::string org_name{};
  std::string url{};
  /// The key the token was found under (the stored key when nothing was found).
  std::string old_key{};
  std::string new_key{};
  std::string service{};
  bool migrated = false;
  /// "failed to store token: %w" when storing under the canonical key failed.
  base::Error error{};
};

struct ManagerOptions {
  /// The home directory; the configuration lives in its ".plovets". Null: $HOME.
  keyring::HomeDirFunc home_dir{};
  /// Where tokens go; null: keyring::Default(). Not owned.
  keyring::Keyring* keyring = nullptr;
  /// Time of token_added_at and last_used; null: the system clock. Not owned.
  const base::WallClock* clock = nullptr;
  /// Where migration notices go; null: standard output. Not owned.
  std::ostream* out = nullptr;
};

/// The single owner and writer of the configuration files. One lives for the whole process and
/// is shared by the command's task and the update-check task: every method takes the mutex
/// (accessors included) and an operation that ends in a save holds it through the save. Keyring
/// calls made inside an operation run under the mutex.
///
/// Saving is read-modify-write under a file lock, so that processes running at once (a login
/// while another command saves its path history, the update check) never lose each other's
/// changes: every operation that saves takes the lock on "plovets.json.lock" beside the global
/// file, reads the global file and the loaded per-user file again (they replace what memory
/// held), applies this process's change to what it read, and replaces both files atomically.
/// The accessors answer from what was read last. An operation that fails changes neither memory
/// nor the files.
class Manager {
 public:
  /// Creates ~/.plovets (0700), moves config.json forward on a first start, reads plovets.json
  /// (migrating and backing up an older schema), loads the current user's file and moves tokens
  /// found in the files into the keyring. Errors: "failed to get config directory: %w",
  /// "migration failed: %w", "failed to read plovets.json: %w", "failed to create backup: %w",
  /// "failed to migrate config: %w", "failed to write migrated config: %w",
  /// "failed to unmarshal plovets.json: %w".
  static base::Result<std::unique_ptr<Manager>> New(ManagerOptions options = {});

  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;
  Manager(Manager&&) = delete;
  Manager& operator=(Manager&&) = delete;
  ~Manager() = default;

  /// Reads plovets.json again; what it holds replaces the global configuration in memory (the
  /// per-user file is not read again), with this process's unsaved changes applied on top. Saves
  /// when migration changed the text. A missing file changes nothing. Errors: "failed to read
  /// config file: %w", "failed to migrate config: %w", "failed to unmarshal config: %w",
  /// "failed to save migrated config: %w".
  base::Error Load();
  /// Saves this process's unsaved changes (those of SetChannel, SetLastVersionCheck,
  /// SetLatestVersion and SetCurrentVersion) as Update does. Tokens still held in a file are
  /// moved into the keyring; one whose move fails is kept in the file so that it is never lost.
  base::Error Save();

  /// Update under lock, the way to change stored settings from outside the Manager (the update
  /// check's reload-modify-save): takes the file lock, reads both files again, applies this
  /// process's unsaved changes, calls `fn` with the fresh global configuration and the loaded
  /// per-user one (null when none is loaded), and when `fn` returns no error writes both files
  /// atomically (0600). When `fn` or a step fails, nothing is written and memory stays as it was
  /// before the call; `fn`'s error is returned unchanged. Blocks while another process saves.
  /// `fn` runs under the Manager's mutex and the file lock: it must be short and must not call
  /// the Manager. Errors besides `fn`'s: "failed to create config directory: %w", "failed to
  /// lock config file: %w", and those of Load's reading steps and of the writes.
  base::Error Update(const std::function<base::Error(Config& global, Config* user)>& fn);

  /// Adds a user (current when none is) and loads its file; an already listed user only has its
  /// file loaded. A user ID that would leave the users directory is refused.
  base::Error AddUser(const std::string& user_id, const std::string& email);
  std::optional<UserInfo> GetUser(const std::string& user_id);
  std::optional<UserInfo> GetActiveUser();
  std::vector<UserInfo> GetAllUsers();
  /// Deletes the user's tokens from the keyring (best effort), removes the user's file, drops
  /// the user and saves. Error: "user %s not found".
  base::Error RemoveUser(const std::string& user_id);

  // Organisations.
  std::map<std::string, Organization> GetOrgs();
  std::vector<Organization> GetUserOrgs();
  std::vector<Organization> GetManualOrgs();
  std::optional<Organization> GetCurrentOrg();
  base::Error SetCurrentOrg(const std::string& name);
  base::Result<Organization> FindOrgAtURL(const std::string& url, const std::string& name);
  base::Result<FoundOrg> FindOrgWithAlias(const std::string& text);
  base::Error AddOrgWithUser(const std::string& name, const std::string& token,
                             const std::string& url, const std::string& user_id,
                             const std::string& user_email);
  base::Error AddOrgGlobal(const std::string& name, const std::string& token,
                           const std::string& url);
  base::Error AddOrgMetadataOnly(const std::string& name, const std::string& url);
  base::Error RemoveOrg(const std::string& name);

  // Token storage migrations.
  base::Error MigrateTokensToKeyring();
  std::vector<MigrateTokenKeyResult> MigrateTokenKeys();
  /// Takes out of config.json, the older file that a first start brought forward (which runs
  /// this itself), the tokens it still holds in clear text: each one once it is safe elsewhere
  /// (in plovets.json, or in the keyring where the move put it), or once its organisation is no
  /// longer configured (removed since). Every other member stays; a missing file, one of another
  /// version or one without such tokens is left as it is. Errors: the file's read or write.
  base::Error ScrubOlderConfigTokens();

  /// Deletes the organisation's service token under every key form it may stand under (the
  /// stored key, the canonical key, the key with each alias of its URL, the name-only key and
  /// the bare name), in its own service and in the one older versions used ("plovets-cli"), from
  /// the system keyring and the file store: a token moved to another key form since its entry
  /// was written goes too. Gives whether any entry was removed. Fails with the first keyring
  /// error other than a missing entry (a keyring that did not answer, say: the token may still
  /// be there), after trying every form. The configuration is not changed.
  base::Result<bool> DeleteOrgToken(const OrgTokenRef& ref);

  // Stored settings, path history and plovet entries.
  struct ParsedOrg {
    std::string org{};
    std::string alias{};
    bool has_alias = false;
  };
  /// Splits at the first ":" into alias (before) and organisation (after).
  static ParsedOrg ParseOrgWithAlias(std::string_view text);
  std::vector<std::string> GetAllURLs();
  base::Error SetPathHistory(const std::string& dir, const std::string& url, const std::string& org,
                             const std::string& plovet);
  /// The entry of `dir` or of its nearest ancestor that has one. A path history that the file
  /// holds in a form that does not read counts as none (logged at debug level); a later save
  /// reports it.
  std::optional<PathHistoryMatch> GetPathHistoryWalkParents(const std::string& dir);
  std::optional<std::string> GetURLForAlias(const std::string& alias);
  std::map<std::string, std::string> GetURLAliases();
  base::Error SetURLAlias(const std::string& alias, const std::string& url);
  std::optional<CurrentSelection> GetCurrentSelection();
  /// Replaces the global selection and saves.
  base::Error SetCurrentSelection(const std::string& url, const std::string& org);
  bool IsKeyringDisabled();
  /// Sets disable_keyring and saves.
  base::Error SetKeyringDisabled(bool disabled);
  std::string GetChannel();
  std::string GetLastVersionCheck();
  std::string GetLatestVersion();
  std::string GetCurrentVersion();
  /// These four change memory only and are applied again by every later save until one
  /// succeeds; the caller saves.
  void SetChannel(const std::string& v);
  void SetLastVersionCheck(const std::string& v);
  void SetLatestVersion(const std::string& v);
  void SetCurrentVersion(const std::string& v);
  base::Error RemovePlovet(const std::string& url, const std::string& org,
                           const std::string& plovet);

  /// Runs `fn` under the mutex with the global configuration and the loaded per-user one (null
  /// when none is loaded), to read them. Changes go through Update. The path history is not
  /// read for it: `global.path_history` may be empty where the file holds one (see
  /// GetPathHistoryWalkParents).
  void WithConfig(const std::function<void(const Config& global, const Config* user)>& fn);

  /// The keyring this configuration stores tokens in.
  keyring::Keyring& Keyring() { return *keyring_; }
  [[nodiscard]] const std::string& ConfigDir() const { return dir_; }
  [[nodiscard]] const std::string& ConfigPath() const { return config_path_; }
  /// The user whose per-user file is loaded; empty when none is.
  std::string LoadedUserID();
  /// The per-user file of a user (creating the users directory), or an error for a user ID
  /// that is empty, ".", "..", or holds "/" or NUL.
  base::Result<std::string> UserConfigPath(const std::string& user_id);

 private:
  explicit Manager(ManagerOptions options, std::string dir);

  /// Returned by a commit's change that found nothing to do: nothing is written, no error.
  static constexpr base::Sentinel kNothingToSave{"nothing to save"};

  /// Takes the file lock, reloads (ReloadLocked), runs `change` on the fresh state and writes
  /// (WriteLocked). `change` may return kNothingToSave to end without writing. On any failure
  /// memory is put back as it was. Never nested: `change` must not commit.
  base::Error CommitLocked(const std::function<base::Error()>& change);
  /// Replaces the global configuration with the file's (missing: the default), applies
  /// pending_, and reloads the per-user file of the loaded user, or of the current user when
  /// none is loaded; a loaded user no longer listed is dropped.
  base::Error ReloadLocked();
  /// Writes the global file and the loaded per-user file; tokens in them move to the keyring.
  base::Error WriteLocked();
  base::Error SaveUserConfigLocked(const std::string& user_id);
  base::Error LoadUserConfigLocked(const std::string& user_id);
  /// Reads the path history still left in path_history_source_ into config_; an error when it
  /// holds what is no path history (the text is dropped either way).
  base::Error ReadPathHistoryLocked();
  base::Result<Config> ReadUserConfigLocked(const std::string& user_id);
  /// Adds the user in memory (only loads its file when listed); the caller commits.
  base::Error AddUserLocked(const std::string& user_id, const std::string& email);
  std::optional<UserInfo> GetUserLocked(const std::string& user_id) const;
  std::optional<UserInfo> GetActiveUserLocked() const;
  /// The loaded per-user configuration when the active user exists, else null.
  Config* ActiveUserConfigLocked();
  base::Error MigrateTokensLocked();
  base::Error ScrubOlderConfigTokensLocked();
  /// DeleteOrgToken in the given services only.
  base::Result<bool> DeleteTokenFormsLocked(const std::vector<std::string>& services,
                                            const OrgTokenRef& ref);
  /// Moves every token still held in `config` into the keyring; gives how many moved and the
  /// first failure.
  std::pair<int, base::Error> MoveTokensLocked(Config& config, const std::string* user_id,
                                               bool stop_on_failure);
  /// Removes the entry in memory; the caller commits.
  base::Error RemovePlovetLocked(const std::string& url, const std::string& org,
                                 const std::string& plovet);
  Organization MakeOrg(const std::string& url, const OrgConfig& entry) const;
  [[nodiscard]] base::Time Now() const;

  std::mutex mu_;
  ManagerOptions options_;
  keyring::Keyring* keyring_ = nullptr;
  std::ostream* out_ = nullptr;
  std::string dir_{};
  std::string config_path_{};
  Config config_{};
  /// The global file's text as the Manager was built, while its path history (the bytes from
  /// path_history_begin_, path_history_size_ of them) is not yet read into config_: the history
  /// grows with use and most commands never look at it. Empty once read, and after every reload,
  /// which reads the whole file.
  std::string path_history_source_{};
  std::size_t path_history_begin_ = 0;
  std::size_t path_history_size_ = 0;
  std::optional<Config> user_config_{};
  std::string current_user_id_{};
  /// Memory-only changes not yet saved, applied again after every reload.
  std::vector<std::function<void(Config&)>> pending_{};
  bool committing_ = false;
};

/// The first 16 characters of the lower-case hexadecimal SHA-256 of the user ID.
std::string HashUserID(std::string_view user_id);

/// Refuses user IDs that would leave the users directory: empty, ".", "..", or holding "/" or
/// NUL.
base::Error CheckUserID(std::string_view user_id);

}  // namespace plovet::config

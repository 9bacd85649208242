// Finding an organisation's service token among the keyring places it may have been stored in.
#include <sys/types.h>

#include <algorithm>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "client/config/config.h"
#include "client/tokenutil/tokenutil.h"
#include "lib/base/atomicfile.h"
#include "lib/base/log.h"

namespace plovet::config {
namespace {

// Finds the service token of an organisation and brings it up to date on the way. A token already
// held, or PLOVET_TOKEN, ends the search early. Otherwise user IDs, stored keys and times are
// copied out of the configuration, and the services of the known users, the manual tokens and the
// legacy entries are read. A service yields at most one candidate, and the latest wins. The winner
// is moved to its canonical key first and offered for upgrade second, because the upgrade is told
// where the token now lies.
struct TokenCandidate {
  std::string token{};
  base::Time added_at{};
  std::string source{};
  std::string service{};
  std::string key{};
};

// An empty token means that no key gave a secret, and key is then empty too. tried lists the full
// set of keys even when an early one succeeded, because it is filled before the first read.
struct KeysResult {
  std::string token{};
  std::string key{};
  std::vector<std::string> tried{};
  /// The first read that ended because the system keyring did not answer, so that a token may
  /// be there unread.
  base::Error unanswered{};
};

/// Tries the stored key, the canonical key and the name-only key, in that order; the first
/// non-empty secret wins. Read errors of single keys count as not found; a system keyring that
/// did not answer is noted.
KeysResult TryGetTokenWithKeys(keyring::Keyring& kr, const std::string& service,
                               const std::string& stored_key, const std::string& url,
                               const std::string& name) {
  KeysResult r;
  if (!stored_key.empty()) r.tried.push_back(stored_key);
  std::string canonical = CanonicalKeyringKey(url, name);
  if (canonical != stored_key) r.tried.push_back(canonical);
  std::string name_only = fmt::format("plovets:org:{}", name);
  if (std::find(r.tried.begin(), r.tried.end(), name_only) == r.tried.end()) {
    r.tried.push_back(name_only);
  }
  for (const std::string& key : r.tried) {
    auto secret = kr.Get(service, key);
    if (secret.ok() && !secret->empty()) {
      r.token = std::move(*secret);
      // The key is copied, not moved, because it refers to an element of r.tried, which callers
      // still print.
      r.key = key;
      return r;
    }
    // A timeout does not end the loop, as a later key may still answer. Only the first one is
    // kept, and other errors are dropped.
    if (!secret.ok() && !r.unanswered && base::Is(secret.error(), keyring::kSystemTimedOut)) {
      r.unanswered = secret.error();
    }
  }
  return r;
}

// Strictly later: seconds decide, and nanoseconds only when the seconds agree. Equal times give
// false both ways round, so the selection in GetToken tests for equality separately.
bool After(const base::Time& a, const base::Time& b) {
  return a.unix_seconds != b.unix_seconds ? a.unix_seconds > b.unix_seconds : a.nanos > b.nanos;
}

// Gives "service/key" pairs separated by commas, for the log lines and the final error.
std::string JoinTried(const std::string& service, const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& k : keys) {
    if (!out.empty()) out += ", ";
    out += service + "/" + k;
  }
  return out;
}

/// The platform token of a user: the file .plovets/zam-tokens/<user ID>, else the keyring entry
/// "zam-token:<user ID>" of the user's service.
base::Result<std::string> ReadZamTokenForUser(Manager& m, const std::string& user_id) {
  // CheckUserID returns an error for an ID it rejects, and such an ID is not made part of a file
  // path. The keyring is still asked for it. A file that is missing, unreadable or empty also
  // leads on to the keyring.
  if (!CheckUserID(user_id)) {
    auto text = base::ReadFile(m.ConfigDir() + "/zam-tokens/" + user_id);
    if (text.ok() && !text->empty()) return std::move(*text);
  }
  auto secret = m.Keyring().Get(UserKeyringService(user_id), "zam-token:" + user_id);
  if (secret.ok() && !secret->empty()) return std::move(*secret);
  return base::Errorf("no Zam token found for user {}", user_id);
}

/// Exchanges a legacy token; the new one is stored at (`service`, `key`), where the legacy one
/// was found, so that the next lookup selects it in the legacy token's place.
base::Result<tokenutil::UpgradeResult> UpgradeToken(const std::string& token, const Organization& o,
                                                    Manager& m, const std::string& service,
                                                    const std::string& key) {
  // The exchange is made for the active user, so without one it fails here. GetToken then hands
  // out the token it found.
  std::optional<UserInfo> user = m.GetActiveUser();
  if (!user) return base::New("no active user found");
  auto source = [&m](const std::string& id) -> base::Result<std::string> {
    auto zam = ReadZamTokenForUser(m, id);
    // The lookup's own error is replaced by one that tells the user which command to run.
    if (!zam.ok() || zam->empty()) {
      return base::New("no Zam token found, please run 'plovet login'");
    }
    return zam;
  };
  // Passes on the service and key under which the token now lies, which by then may be the
  // canonical key and not the one it was found under.
  return tokenutil::UpgradeTokenIfNeeded(token, o.name, o.url, key, user->id, source, service,
                                         {.keyring = &m.Keyring()});
}

}  // namespace

// Sources are asked in a fixed order: the token already in this object, then the environment, then
// the keyring. Only a token from the keyring is moved or upgraded; the first two are returned as
// they are.
base::Result<std::string> Organization::GetToken(const base::Env& env) const {
  base::LogDebug("GetToken called", {{"org", name},
                                     {"url", url},
                                     {"hasManager", manager != nullptr},
                                     {"keyringKey", keyring_key},
                                     {"userID", user_id},
                                     {"userEmail", user_email}});
  if (!token.empty()) {
    base::LogDebug("Token already populated, returning",
                   {{"org", name}, {"tokenLen", static_cast<unsigned long>(token.size())}});
    return token;
  }
  // This comes before the manager check, so the variable also serves an Organization without a
  // manager. Its value is used whatever the organisation's name.
  if (std::string env_token = env.Get("PLOVET_TOKEN"); !env_token.empty()) {
    base::LogDebug("Using PLOVET_TOKEN environment variable", {{"org", name}});
    // A legacy token from the environment only causes a warning, and it is returned without being
    // exchanged.
    if (tokenutil::IsLegacyToken(env_token)) {
      base::LogWarn("PLOVET_TOKEN environment variable is in legacy format - consider updating it",
                    {{"org", name}});
    }
    return env_token;
  }
  if (manager == nullptr) {
    base::LogDebug("No manager available, cannot look up token", {{"org", name}});
    return base::Errorf("no token found for organization {}: PLOVET_TOKEN is not set", name);
  }
  Manager& m = *manager;
  keyring::Keyring& kr = m.Keyring();
  // Keys and entries belong to the configured URL; an environment URL only redirects requests.
  const std::string& keys_url = ConfigURL();

  // What the configuration knows, read under the Manager's lock in one go.
  std::set<std::string> user_ids;
  // The times keep their default value when no entry is found, and such a candidate loses to one
  // with a later time.
  base::Time own_added_at{};
  bool own_entry = false;
  base::Time manual_added_at{};
  std::string manual_key;
  std::string loaded_user = m.LoadedUserID();
  // The callback only copies values out, so the keyring reads and writes below run after
  // WithConfig has returned. user may be null, and then only the global configuration counts.
  m.WithConfig([&](const Config& global, const Config* user) {
    // The set drops repeated IDs and sorts them, which fixes the order in which the users'
    // services are searched.
    for (const UserInfo& u : global.users)
      user_ids.insert(u.id);
    if (auto u = global.urls.find(keys_url); u != global.urls.end()) {
      if (auto e = u->second.orgs.find(name); e != u->second.orgs.end()) {
        manual_added_at = e->second.token_added_at;
        manual_key = e->second.keyring_key;
      }
    }
    if (user != nullptr) {
      if (auto u = user->urls.find(keys_url); u != user->urls.end()) {
        if (auto e = u->second.orgs.find(name); e != u->second.orgs.end()) {
          own_added_at = e->second.token_added_at;
          own_entry = true;
        }
      }
    }
  });

  std::vector<TokenCandidate> candidates;
  std::vector<std::string> searched;
  base::Error unanswered;
  // Keeps the first timeout across the services. It matters only if no candidate turns up at all.
  auto note = [&unanswered](const KeysResult& r) {
    if (!unanswered) unanswered = r.unanswered;
  };
  auto tokenLen = [](const std::string& t) {
    return static_cast<unsigned long>(t.size());
  };
  for (const std::string& id : user_ids) {
    std::string service = UserKeyringService(id);
    // The users' services and the legacy one are tried with this object's keyring_key, while the
    // manual service uses the key stored in the global entry.
    KeysResult r = TryGetTokenWithKeys(kr, service, keyring_key, keys_url, name);
    searched.push_back(JoinTried(service, r.tried));
    note(r);
    if (r.token.empty()) {
      base::LogDebug("Failed to get token from user-scoped keyring",
                     {{"userID", id}, {"triedKeys", JoinTried(service, r.tried)}});
      continue;
    }
    // A time is known only for the user whose configuration is loaded, and only if it lists this
    // organisation. Tokens found under other user IDs keep the default time.
    base::Time added = (id == loaded_user && own_entry) ? own_added_at : base::Time{};
    base::LogDebug("Found token in user-scoped keyring",
                   {{"org", name},
                    {"userID", id},
                    {"tokenLen", tokenLen(r.token)},
                    {"key", r.key},
                    {"addedAt", base::FormatRFC3339Nano(added)}});
    // The service and key are kept with the token, since the later move and upgrade have to act on
    // the exact place it came from.
    candidates.push_back({.token = std::move(r.token),
                          .added_at = added,
                          .source = "user-scoped:" + id,
                          .service = service,
                          .key = r.key});
  }
  {
    std::string service(kKeyringServiceManual);
    // The key and the time both come from the global entry. If the configuration has none, the key
    // is empty, and just the canonical and name-only forms are tried.
    KeysResult r = TryGetTokenWithKeys(kr, service, manual_key, keys_url, name);
    searched.push_back(JoinTried(service, r.tried));
    note(r);
    if (r.token.empty()) {
      base::LogDebug("Failed to get token from manual tokens keyring",
                     {{"triedKeys", JoinTried(service, r.tried)}});
    } else {
      base::LogDebug("Found token in manual tokens keyring",
                     {{"org", name},
                      {"tokenLen", tokenLen(r.token)},
                      {"key", r.key},
                      {"addedAt", base::FormatRFC3339Nano(manual_added_at)}});
      candidates.push_back({.token = std::move(r.token),
                            .added_at = manual_added_at,
                            .source = "global-manual",
                            .service = service,
                            .key = r.key});
    }
  }
  {
    std::string service(kKeyringServiceLegacy);
    KeysResult r = TryGetTokenWithKeys(kr, service, keyring_key, keys_url, name);
    searched.push_back(JoinTried(service, r.tried));
    note(r);
    if (r.token.empty()) {
      base::LogDebug("Failed to get token from legacy global keyring",
                     {{"triedKeys", JoinTried(service, r.tried)}});
    } else {
      base::LogDebug("Found token in legacy global keyring",
                     {{"org", name}, {"tokenLen", tokenLen(r.token)}, {"key", r.key}});
      // No added_at is given because the configuration time is not linked to this service. The
      // default time lets a dated token win.
      candidates.push_back({.token = std::move(r.token),
                            .source = "legacy-global",
                            .service = service,
                            .key = r.key});
    }
  }

  std::string locations;
  for (const std::string& s : searched) {
    if (s.empty()) continue;
    if (!locations.empty()) locations += ", ";
    locations += s;
  }
  if (candidates.empty()) {
    base::LogDebug("No token found for organization",
                   {{"org", name}, {"searchedLocations", locations}});
    // Separates "not there" from "could not be read". The timeout is kept as the cause, so callers
    // can still recognise it with base::Is.
    if (unanswered) {
      // The token may be in the system keyring: "not found" would send the user to log in again.
      return base::WithCause(
          fmt::format("could not read the token of organization {}: {} (searched: {})", name,
                      unanswered.Message(), locations),
          unanswered);
    }
    return base::Errorf("no token found for organization {} (searched: {})", name, locations);
  }

  const std::string own_source = "user-scoped:" + user_id;
  std::size_t best = 0;
  // A later time wins. On equal times the manual token or the one of this object's user replaces
  // the current best. With all times at the default and the order u1, u2 (own), manual, legacy,
  // best goes from u1 to u2 to manual and stays there. If own is dated 12:00 and manual 11:00, own
  // stays.
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    const TokenCandidate& c = candidates[i];
    const TokenCandidate& b = candidates[best];
    bool later = After(c.added_at, b.added_at);
    bool equal = c.added_at.Equal(b.added_at);
    if (later || (equal && (c.source == "global-manual" || c.source == own_source))) best = i;
  }
  // Moving the element out leaves the vector's length alone, so the count logged next is still
  // right.
  TokenCandidate chosen = std::move(candidates[best]);
  base::LogDebug("Selected token based on timestamp",
                 {{"org", name},
                  {"source", chosen.source},
                  {"addedAt", base::FormatRFC3339Nano(chosen.added_at)},
                  {"totalCandidates", static_cast<unsigned long>(candidates.size())}});

  // Move a token found under an older key form to the canonical key of its service.
  std::string canonical = CanonicalKeyringKey(keys_url, name);
  // Follows the token: it changes to the canonical key only after the store there has succeeded,
  // so the upgrade is given the place where the token really is.
  std::string stored_at = chosen.key;
  if (!chosen.key.empty() && chosen.key != canonical) {
    base::LogDebug("Migrating token to canonical key format", {{"org", name},
                                                               {"oldKey", chosen.key},
                                                               {"newKey", canonical},
                                                               {"service", chosen.service}});
    if (base::Error err = kr.Set(chosen.service, canonical, chosen.token)) {
      base::LogWarn("Failed to migrate token to canonical key",
                    {{"org", name}, {"error", err.Message()}});
    } else {
      (void)kr.Delete(chosen.service, chosen.key);
      stored_at = canonical;
      base::LogDebug("Successfully migrated token key",
                     {{"org", name}, {"oldKey", chosen.key}, {"newKey", canonical}});
    }
  }

  auto upgraded = UpgradeToken(chosen.token, *this, m, chosen.service, stored_at);
  // A failed upgrade does not fail the lookup: the caller gets the token as it was found, and the
  // reason goes to the log.
  if (!upgraded.ok()) {
    base::LogWarn("failed to upgrade token",
                  {{"org", name}, {"error", upgraded.error().Message()}});
    return chosen.token;
  }
  // The flag decides which token to return. If nothing was exchanged, the found token is the
  // answer.
  if (upgraded->upgraded) return std::move(upgraded->token);
  return chosen.token;
}

}  // namespace plovet::config

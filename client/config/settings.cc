// Stored settings of the Manager: aliases, selection, keyring flag, version fields, path
// history and plovet entries.
#include <set>

#include "client/config/config.h"
#include "lib/base/atomicfile.h"
#include "lib/base/log.h"

namespace plovet::config {

// Splits at the first colon: "prod:acme" gives alias "prod" and org "acme", and "a:b:c" gives org
// "b:c". Either side may be empty. has_alias tells ":acme", with an empty alias, from plain
// "acme".
Manager::ParsedOrg Manager::ParseOrgWithAlias(std::string_view text) {
  auto colon = text.find(':');
  if (colon == std::string_view::npos) return {.org = std::string(text)};
  return {.org = std::string(text.substr(colon + 1)),
          .alias = std::string(text.substr(0, colon)),
          .has_alias = true};
}

// The set sorts the URLs and drops duplicates, such as an alias for a URL the user also has. URLs
// that occur only in the global file's own urls are not included.
std::vector<std::string> Manager::GetAllURLs() {
  std::lock_guard lock(mu_);
  std::set<std::string> urls;
  if (Config* user = ActiveUserConfigLocked()) {
    for (const auto& [url, _] : user->urls) {
      urls.insert(url);
    }
  }
  for (const auto& [_, url] : config_.url_aliases) {
    urls.insert(url);
  }
  return {urls.begin(), urls.end()};
}

// The first call for a directory creates its entry; a later one overwrites the three values and
// the time of last use.
base::Error Manager::SetPathHistory(const std::string& dir, const std::string& url,
                                    const std::string& org, const std::string& plovet) {
  std::lock_guard lock(mu_);
  return CommitLocked([&]() -> base::Error {
    // Changed in place: what else a newer version keeps in the entry stays.
    PathEntry& entry = config_.path_history[dir];
    entry.url = url;
    entry.org = org;
    entry.plovet = plovet;
    entry.last_used = Now();
    return {};
  });
}

// Looks up dir itself first, then one parent after another, so the nearest entry wins: with
// entries for /a and /a/b, a search from /a/b/c returns the one for /a/b. It compares path strings
// and does not resolve links.
std::optional<PathHistoryMatch> Manager::GetPathHistoryWalkParents(const std::string& dir) {
  std::lock_guard lock(mu_);
  // A failed read is only logged, and the search goes on with the history already in memory.
  if (base::Error err = ReadPathHistoryLocked()) {
    base::LogDebug("Failed to read path history", {{"error", err.Message()}});
  }
  if (config_.path_history.empty()) return std::nullopt;
  std::string path = dir;
  for (;;) {
    if (auto it = config_.path_history.find(path); it != config_.path_history.end()) {
      return PathHistoryMatch{.entry = it->second, .dir = path};
    }
    std::string parent = base::DirName(path);
    // DirName returns the root unchanged, which ends the loop.
    if (parent == path) return std::nullopt;
    path = std::move(parent);
  }
}

std::optional<std::string> Manager::GetURLForAlias(const std::string& alias) {
  std::lock_guard lock(mu_);
  auto it = config_.url_aliases.find(alias);
  if (it == config_.url_aliases.end()) return std::nullopt;
  return it->second;
}

std::map<std::string, std::string> Manager::GetURLAliases() {
  std::lock_guard lock(mu_);
  return config_.url_aliases;
}

base::Error Manager::SetURLAlias(const std::string& alias, const std::string& url) {
  std::lock_guard lock(mu_);
  return CommitLocked([&]() -> base::Error {
    config_.url_aliases[alias] = url;
    return {};
  });
}

std::optional<CurrentSelection> Manager::GetCurrentSelection() {
  std::lock_guard lock(mu_);
  return config_.current_selection;
}

// The pair is not checked against the known organisations: the tests select a URL that is in
// neither file.
base::Error Manager::SetCurrentSelection(const std::string& url, const std::string& org) {
  std::lock_guard lock(mu_);
  return CommitLocked([&]() -> base::Error {
    SelectOrg(config_, url, org);
    return {};
  });
}

bool Manager::IsKeyringDisabled() {
  std::lock_guard lock(mu_);
  return config_.disable_keyring;
}

base::Error Manager::SetKeyringDisabled(bool disabled) {
  std::lock_guard lock(mu_);
  return CommitLocked([&]() -> base::Error {
    config_.disable_keyring = disabled;
    return {};
  });
}

std::string Manager::GetChannel() {
  std::lock_guard lock(mu_);
  return config_.channel;
}
std::string Manager::GetLastVersionCheck() {
  std::lock_guard lock(mu_);
  return config_.last_version_check;
}
std::string Manager::GetLatestVersion() {
  std::lock_guard lock(mu_);
  return config_.latest_version;
}
std::string Manager::GetCurrentVersion() {
  std::lock_guard lock(mu_);
  return config_.current_version;
}
// Like the three setters below, this changes the value in memory and queues the same change in
// pending_, without committing it. The queued function holds its own copy of v, since it runs
// after the caller's string may be gone.
void Manager::SetChannel(const std::string& v) {
  std::lock_guard lock(mu_);
  config_.channel = v;
  pending_.emplace_back([v](Config& c) { c.channel = v; });
}
void Manager::SetLastVersionCheck(const std::string& v) {
  std::lock_guard lock(mu_);
  config_.last_version_check = v;
  pending_.emplace_back([v](Config& c) { c.last_version_check = v; });
}
void Manager::SetLatestVersion(const std::string& v) {
  std::lock_guard lock(mu_);
  config_.latest_version = v;
  pending_.emplace_back([v](Config& c) { c.latest_version = v; });
}
void Manager::SetCurrentVersion(const std::string& v) {
  std::lock_guard lock(mu_);
  config_.current_version = v;
  pending_.emplace_back([v](Config& c) { c.current_version = v; });
}

base::Error Manager::RemovePlovet(const std::string& url, const std::string& org,
                                  const std::string& plovet) {
  std::lock_guard lock(mu_);
  return CommitLocked([&] { return RemovePlovetLocked(url, org, plovet); });
}

// The caller holds mu_. Removing the last plovet also removes its organisation, and removing the
// last organisation also removes the URL. If gamma has the plovets gamma and dev, removing dev
// keeps the organisation and removing gamma next drops it. All three checks come before the first
// change, so an error leaves the configuration as it was.
base::Error Manager::RemovePlovetLocked(const std::string& url, const std::string& org,
                                        const std::string& plovet) {
  Config* target = nullptr;
  // The URL alone decides which configuration is used, the user's first. If the user has the URL
  // but not the organisation, the call fails without trying the global one.
  if (user_config_ && user_config_->urls.contains(url)) {
    target = &*user_config_;
  } else if (config_.urls.contains(url)) {
    target = &config_;
  } else {
    return base::Errorf("URL {} not found", url);
  }
  URLConfig& u = target->urls.at(url);
  auto o = u.orgs.find(org);
  if (o == u.orgs.end()) return base::Errorf("org {} not found under URL {}", org, url);
  if (!o->second.plovets.contains(plovet)) {
    return base::Errorf("plovet {} not found under org {}", plovet, org);
  }
  o->second.plovets.erase(plovet);
  bool org_gone = o->second.plovets.empty();
  if (org_gone) {
    if (o->second.use_keyring) {
      auto user = GetActiveUserLocked();
      std::string service =
          user ? UserKeyringService(user->id) : std::string(kKeyringServiceLegacy);
      (void)keyring_->Delete(service, o->second.keyring_key);
    }
    // Erasing invalidates o, so use_keyring and keyring_key have to be read before this point.
    u.orgs.erase(o);
  }
  if (u.orgs.empty()) target->urls.erase(url);
  // The selection is kept in config_ even when the organisation was the user's. It is cleared only
  // if the organisation is gone and both its URL and name match.
  if (org_gone && config_.current_selection && config_.current_selection->url == url &&
      config_.current_selection->org == org) {
    config_.current_selection.reset();
  }
  return {};
}

}  // namespace plovet::config

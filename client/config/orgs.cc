// Organisations of the Manager: listing, finding, selecting, adding and removing.
//
// Tables are std::map, so "the first found" among several entries is the first in byte order of
// URL, and the same rule holds everywhere (listing, selecting, finding).
#include "client/config/config.h"
#include "lib/base/log.h"

namespace plovet::config {
namespace {

// Answers queries about organisations from two tables and edits them: user_config_, which is there
// only when a user's configuration is loaded, and config_, which also holds the selection, the
// aliases and the current user. Where both are searched, user_config_ comes first. The listing,
// finding and editing methods hold mu_ throughout and call helpers that expect it to be held.
// Edits run inside a function given to CommitLocked and report failure through its returned error.
// MakeOrg turns a stored entry into the Organization handed to callers.
const OrgConfig* FindEntry(const Config& c, const std::string& url, const std::string& name) {
  auto u = c.urls.find(url);
  if (u == c.urls.end()) return nullptr;
  auto o = u->second.orgs.find(name);
  return o == u->second.orgs.end() ? nullptr : &o->second;
}

// Creates the URL's record when missing and gives the entry for `name`, entered with `key`
// when new, or with its key replaced by `key` when it exists.
OrgConfig& UpsertEntry(Config& c, const std::string& url, const std::string& name,
                       const std::string& key) {
  URLConfig& u = c.urls[url];
  u.url = url;
  // try_emplace leaves an existing entry alone, so adding an organisation again keeps its plovets
  // and other settings and changes only the keyring key here.
  auto [it, added] = u.orgs.try_emplace(name);
  if (added) it->second.name = name;
  it->second.keyring_key = key;
  return it->second;
}

// Without a user the id and email keep their defaults and the organisation is still usable, so
// callers may pass the result of a failed user lookup.
void WithUser(Organization& o, const std::optional<UserInfo>& user) {
  if (!user) return;
  o.user_id = user->id;
  o.user_email = user->email;
}

}  // namespace

// Copies the values out of the entry, so the result stays valid after mu_ is released and the
// tables change. Only the manager pointer ties it to this object, which must outlive any use of
// that pointer; the const_cast is needed because this method is const and the field is not. The
// user fields and token_source are left to the caller.
Organization Manager::MakeOrg(const std::string& url, const OrgConfig& entry) const {
  Organization o;
  o.name = entry.name;
  o.url = url;
  o.use_keyring = entry.use_keyring;
  o.manager = const_cast<Manager*>(this);
  o.keyring_key = entry.keyring_key;
  return o;
}

std::map<std::string, Organization> Manager::GetOrgs() {
  std::lock_guard lock(mu_);
  std::map<std::string, Organization> out;
  if (user_config_ && !config_.current_user.empty()) {
    if (auto user = GetActiveUserLocked()) {
      for (const auto& [url, u] : user_config_->urls) {
        for (const auto& [_, e] : u.orgs) {
          Organization o = MakeOrg(url, e);
          WithUser(o, user);
          o.token_source = "login";
          // The result is keyed by name alone, so the first entry wins: with "acme" under URLs A
          // and B, the one under A stays and B's is left out.
          out.try_emplace(e.name, std::move(o));
        }
      }
    }
  }
  for (const auto& [url, u] : config_.urls) {
    for (const auto& [_, e] : u.orgs) {
      // A login organisation hides a manual one of the same name, even when their URLs differ.
      if (out.contains(e.name)) continue;
      Organization o = MakeOrg(url, e);
      o.token_source = "manual";
      out.emplace(e.name, std::move(o));
    }
  }
  return out;
}

// Unlike GetOrgs, this keeps one element per URL and name, so a name held under two URLs appears
// twice. Without a loaded configuration or a known active user the list is empty.
std::vector<Organization> Manager::GetUserOrgs() {
  std::lock_guard lock(mu_);
  std::vector<Organization> out;
  if (!user_config_ || config_.current_user.empty()) return out;
  auto user = GetActiveUserLocked();
  if (!user) return out;
  for (const auto& [url, u] : user_config_->urls) {
    for (const auto& [_, e] : u.orgs) {
      Organization o = MakeOrg(url, e);
      WithUser(o, user);
      o.token_source = "login";
      out.push_back(std::move(o));
    }
  }
  return out;
}

// Lists the entries of config_ alone, including those that GetOrgs hides behind a login
// organisation of the same name.
std::vector<Organization> Manager::GetManualOrgs() {
  std::lock_guard lock(mu_);
  std::vector<Organization> out;
  for (const auto& [url, u] : config_.urls) {
    for (const auto& [_, e] : u.orgs) {
      Organization o = MakeOrg(url, e);
      o.token_source = "manual";
      out.push_back(std::move(o));
    }
  }
  return out;
}

std::optional<Organization> Manager::GetCurrentOrg() {
  std::lock_guard lock(mu_);
  if (!config_.current_selection) return std::nullopt;
  const CurrentSelection sel = *config_.current_selection;
  if (user_config_) {
    // The selection stores only a URL and a name, not which table it came from, so an entry
    // present in both resolves to the login one.
    if (const OrgConfig* e = FindEntry(*user_config_, sel.url, sel.org)) {
      Organization o = MakeOrg(sel.url, *e);
      o.token_source = "login";
      WithUser(o, GetActiveUserLocked());
      return o;
    }
  }
  if (const OrgConfig* e = FindEntry(config_, sel.url, sel.org)) {
    Organization o = MakeOrg(sel.url, *e);
    o.token_source = "manual";
    return o;
  }
  // A selection whose entry is in neither table gives no organisation; nothing else is picked in
  // its place.
  return std::nullopt;
}

base::Error Manager::SetCurrentOrg(const std::string& name) {
  std::lock_guard lock(mu_);
  return CommitLocked([&]() -> base::Error {
    // The first pointer is null when no user configuration is loaded, and the loop skips it.
    for (const Config* c : {user_config_ ? &*user_config_ : nullptr, &config_}) {
      if (c == nullptr) continue;
      for (const auto& [url, u] : c->urls) {
        if (u.orgs.contains(name)) {
          // The selection goes into config_ even when the name was found in user_config_.
          // Returning at once makes the first URL that holds the name win.
          SelectOrg(config_, url, name);
          return {};
        }
      }
    }
    return base::Errorf("organization {} not found", name);
  });
}

base::Result<Organization> Manager::FindOrgAtURL(const std::string& url, const std::string& name) {
  std::lock_guard lock(mu_);
  if (user_config_) {
    if (const OrgConfig* e = FindEntry(*user_config_, url, name)) {
      Organization o = MakeOrg(url, *e);
      WithUser(o, GetActiveUserLocked());
      return o;
    }
  }
  // A miss in user_config_ falls through to here without an error. The URL and the name are looked
  // up separately, rather than through FindEntry, so that the message can tell which of them is
  // missing.
  auto u = config_.urls.find(url);
  if (u == config_.urls.end()) return base::Errorf("URL {} not found in config", url);
  auto e = u->second.orgs.find(name);
  if (e == u->second.orgs.end()) {
    return base::Errorf("organization {} not found under URL {}", name, url);
  }
  return MakeOrg(url, e->second);
}

base::Result<FoundOrg> Manager::FindOrgWithAlias(const std::string& text) {
  std::lock_guard lock(mu_);
  ParsedOrg parsed = ParseOrgWithAlias(text);
  const std::string& name = parsed.org;
  base::LogDebug("FindOrgWithAlias: parsing orgSpec", {{"orgSpec", text},
                                                       {"orgName", name},
                                                       {"alias", parsed.alias},
                                                       {"hasAlias", parsed.has_alias}});
  // An alias pins the search to one URL. If the name is not there, the call fails instead of
  // trying other URLs, so a mistyped alias or name cannot resolve to an organisation elsewhere.
  if (parsed.has_alias) {
    auto a = config_.url_aliases.find(parsed.alias);
    bool found = a != config_.url_aliases.end();
    std::string url = found ? a->second : std::string();
    base::LogDebug("FindOrgWithAlias: checking alias",
                   {{"alias", parsed.alias}, {"found", found}, {"url", url}});
    if (!found) return base::Errorf("unknown alias: {}", parsed.alias);
    if (user_config_) {
      base::LogDebug("FindOrgWithAlias: looking for org in user's URLs",
                     {{"url", url}, {"orgName", name}, {"userURLs", user_config_->urls.size()}});
      if (auto u = user_config_->urls.find(url); u != user_config_->urls.end()) {
        base::LogDebug("FindOrgWithAlias: found URL config",
                       {{"url", url}, {"orgsCount", u->second.orgs.size()}});
        if (auto e = u->second.orgs.find(name); e != u->second.orgs.end()) {
          Organization o = MakeOrg(url, e->second);
          WithUser(o, GetActiveUserLocked());
          base::LogDebug("FindOrgWithAlias: returning org from user config",
                         {{"name", o.name}, {"url", url}, {"alias", parsed.alias}});
          return FoundOrg{.org = std::move(o), .url = url};
        }
      }
    }
    if (const OrgConfig* e = FindEntry(config_, url, name)) {
      Organization o = MakeOrg(url, *e);
      base::LogDebug("FindOrgWithAlias: returning org from global config",
                     {{"name", o.name}, {"url", url}, {"alias", parsed.alias}});
      return FoundOrg{.org = std::move(o), .url = url};
    }
    return base::Errorf("organization {} not found under URL {} (alias: {})", name, url,
                        parsed.alias);
  }

  // Without an alias every URL in both tables is a candidate. User entries are added first and
  // each table in URL order, and this order decides which match is returned below.
  std::vector<FoundOrg> matches;
  if (user_config_) {
    auto user = GetActiveUserLocked();
    for (const auto& [url, u] : user_config_->urls) {
      if (auto e = u.orgs.find(name); e != u.orgs.end()) {
        Organization o = MakeOrg(url, e->second);
        WithUser(o, user);
        matches.push_back({.org = std::move(o), .url = url});
      }
    }
  }
  for (const auto& [url, u] : config_.urls) {
    if (auto e = u.orgs.find(name); e != u.orgs.end()) {
      matches.push_back({.org = MakeOrg(url, e->second), .url = url});
    }
  }
  if (matches.empty()) return base::Errorf("organization {} not found", name);
  // The selection's URL settles a tie. With matches at A and B and a selection at B, the one at B
  // is returned; with a selection at C, or none, it is the first, at A. If both tables match at
  // the selected URL, the user's entry comes first.
  if (matches.size() > 1 && config_.current_selection) {
    for (FoundOrg& m : matches) {
      if (m.url == config_.current_selection->url) return std::move(m);
    }
  }
  return std::move(matches.front());
}

// The token is stored before the configuration changes, so that a keyring failure leaves no
// half-added organisation behind, in memory or in a file.

base::Error Manager::AddOrgWithUser(const std::string& name, const std::string& token,
                                    const std::string& url, const std::string& user_id,
                                    const std::string& user_email) {
  std::lock_guard lock(mu_);
  // Checked before the id is used to form a keyring service name and before anything is stored.
  if (base::Error err = CheckUserID(user_id)) return base::Wrap(err, "failed to add user");
  const std::string service = UserKeyringService(user_id);
  const std::string key = CanonicalKeyringKey(url, name);
  base::LogDebug(
      "Adding org with user-scoped keyring",
      {{"org", name}, {"url", url}, {"userID", user_id}, {"service", service}, {"key", key}});
  if (base::Error err = keyring_->Set(service, key, token)) {
    return base::Wrap(err, "failed to store token in keyring");
  }
  base::LogDebug("Stored token in user-scoped keyring", {{"service", service}, {"key", key}});
  return CommitLocked([&]() -> base::Error {
    if (GetUserLocked(user_id)) {
      // Loads the configuration only when it is not the one already in memory for this user.
      if (!(user_config_ && current_user_id_ == user_id)) {
        if (base::Error err = LoadUserConfigLocked(user_id)) {
          return base::Wrap(err, "failed to load user config");
        }
      }
    } else if (base::Error err = AddUserLocked(user_id, user_email)) {
      return base::Wrap(err, "failed to add user");
    }
    // Makes the user current and loads that user's configuration, so that the entry below is added
    // to the right table. The dereference of user_config_ relies on these steps having filled it.
    if (config_.current_user != user_id) {
      config_.current_user = user_id;
      if (base::Error err = LoadUserConfigLocked(user_id)) {
        return base::Wrap(err, "failed to load user config");
      }
    }
    OrgConfig& entry = UpsertEntry(*user_config_, url, name, key);
    entry.token_added_at = Now();
    // A new organisation starts with one plovet of its own name. When that plovet exists already,
    // try_emplace keeps it and its settings.
    entry.plovets.try_emplace(name, PlovetConfig{.name = name});
    // Only the first organisation becomes the selection by being added; later ones leave the
    // user's choice alone.
    if (!config_.current_selection) {
      config_.current_selection = CurrentSelection{.url = url, .org = name};
    }
    return {};
  });
}

base::Error Manager::AddOrgGlobal(const std::string& name, const std::string& token,
                                  const std::string& url) {
  std::lock_guard lock(mu_);
  // The key is formed as for a login, but the token goes under the manual service instead of a
  // user's.
  const std::string service(kKeyringServiceManual);
  const std::string key = CanonicalKeyringKey(url, name);
  base::LogDebug("Adding org to global config with manual token",
                 {{"org", name}, {"url", url}, {"service", service}, {"key", key}});
  if (base::Error err = keyring_->Set(service, key, token)) {
    return base::Wrap(err, "failed to store token in keyring");
  }
  base::LogDebug("Stored manual token in global keyring", {{"service", service}, {"key", key}});
  return CommitLocked([&]() -> base::Error {
    OrgConfig& entry = UpsertEntry(config_, url, name, key);
    // An entry that was there before may carry a user id, and a token entered by hand belongs to
    // no user.
    entry.user_id.clear();
    entry.token_added_at = Now();
    entry.plovets.try_emplace(name, PlovetConfig{.name = name});
    if (!config_.current_selection) {
      config_.current_selection = CurrentSelection{.url = url, .org = name};
    }
    return {};
  });
}

base::Error Manager::AddOrgMetadataOnly(const std::string& name, const std::string& url) {
  std::lock_guard lock(mu_);
  // An organisation already known needs no commit. The lookup covers only the table that would
  // receive the entry: user_config_ when loaded, otherwise config_.
  if (FindEntry(user_config_ ? *user_config_ : config_, url, name) != nullptr) return {};
  return CommitLocked([&]() -> base::Error {
    Config& target = user_config_ ? *user_config_ : config_;
    // The table and the entry are looked up afresh, so the decision rests on the state in which
    // CommitLocked runs this function. kNothingToSave tells it that there is no change to write.
    if (FindEntry(target, url, name) != nullptr) return kNothingToSave;
    OrgConfig& entry = UpsertEntry(target, url, name, CanonicalKeyringKey(url, name));
    entry.plovets.try_emplace(name, PlovetConfig{.name = name});
    return {};
  });
}

// Removes the organisation from user_config_ under every URL that holds the name, by removing its
// plovets one by one. Entries in config_ are not searched, so a name known only there is reported
// as not found.
base::Error Manager::RemoveOrg(const std::string& name) {
  std::lock_guard lock(mu_);
  return CommitLocked([&]() -> base::Error {
    if (!GetActiveUserLocked()) return base::New("no active user");
    int removed = 0;
    if (user_config_) {
      // URLs are gathered first, so that no removal runs while the table is being walked.
      std::vector<std::string> urls;
      for (const auto& [url, u] : user_config_->urls) {
        if (u.orgs.contains(name)) urls.push_back(url);
      }
      for (const std::string& url : urls) {
        const OrgConfig* e = FindEntry(*user_config_, url, name);
        if (e == nullptr) continue;
        // The names are copied because `e` and its plovets may be gone after a removal.
        std::vector<std::string> plovets;
        for (const auto& [p, _] : e->plovets) {
          plovets.push_back(p);
        }
        for (const std::string& p : plovets) {
          // An empty error means success. The count is of plovets, not organisations: a name under
          // two URLs with one plovet each gives 2.
          if (!RemovePlovetLocked(url, name, p)) ++removed;
        }
      }
    }
    if (removed == 0) return base::Errorf("organization {} not found", name);
    return {};
  });
}

}  // namespace plovet::config

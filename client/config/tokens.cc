// Moving tokens from older key forms to the canonical keyring key, and deleting a token under
// every form.
#include <algorithm>

#include "client/config/config.h"
#include "lib/base/log.h"

namespace plovet::config {
namespace {

MigrateTokenKeyResult MigrateOrgTokenKey(keyring::Keyring& kr, const std::string& service,
                                         const std::string& url, const std::string& org,
                                         const std::string& stored_key,
                                         const std::map<std::string, std::string>& url_to_alias) {
  MigrateTokenKeyResult r{.org_name = org,
                          .url = url,
                          .old_key = stored_key,
                          .new_key = CanonicalKeyringKey(url, org),
                          .service = service};
  if (stored_key == r.new_key) return r;
  std::vector<std::string> candidates;
  if (!stored_key.empty()) candidates.push_back(stored_key);
  if (auto a = url_to_alias.find(url); a != url_to_alias.end()) {
    std::string alias_key = fmt::format("plovets:org:{}:{}", a->second, org);
    if (alias_key != stored_key) candidates.push_back(alias_key);
  }
  candidates.push_back(fmt::format("plovets:org:{}", org));
  for (const std::string& candidate : candidates) {
    auto secret = kr.Get(service, candidate);
    if (!secret.ok() || secret->empty()) continue;
    if (candidate == r.new_key) return r;
    r.old_key = candidate;
    if (base::Error err = kr.Set(service, r.new_key, *secret)) {
      r.error = base::Wrap(err, "failed to store token");
      return r;
    }
    (void)kr.Delete(service, candidate);
    r.migrated = true;
    base::LogDebug("Migrated token key", {{"org", org},
                                          {"url", url},
                                          {"oldKey", candidate},
                                          {"newKey", r.new_key},
                                          {"service", service}});
    return r;
  }
  return r;
}

}  // namespace

base::Result<bool> Manager::DeleteOrgToken(const OrgTokenRef& ref) {
  std::lock_guard lock(mu_);
  std::vector<std::string> services{ref.service};
  if (ref.service != kKeyringServiceLegacy) services.emplace_back(kKeyringServiceLegacy);
  return DeleteTokenFormsLocked(services, ref);
}

base::Result<bool> Manager::DeleteTokenFormsLocked(const std::vector<std::string>& services,
                                                   const OrgTokenRef& ref) {
  std::vector<std::string> keys;
  auto add = [&keys](std::string key) {
    if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end()) {
      keys.push_back(std::move(key));
    }
  };
  add(ref.stored_key);
  add(CanonicalKeyringKey(ref.url, ref.org));
  for (const auto& [alias, url] : config_.url_aliases) {
    if (url == ref.url) add(fmt::format("plovets:org:{}:{}", alias, ref.org));
  }
  add(fmt::format("plovets:org:{}", ref.org));
  add(ref.org);

  bool removed = false;
  base::Error first;
  for (const std::string& service : services) {
    for (const std::string& key : keys) {
      base::Error err = keyring_->Delete(service, key);
      if (!err) {
        removed = true;
        base::LogDebug("Deleted token from keyring",
                       {{"org", ref.org}, {"service", service}, {"key", key}});
      } else if (!base::Is(err, keyring::kItemNotFound) && !first) {
        first = std::move(err);
      }
    }
  }
  if (first) return first;
  return removed;
}

std::vector<MigrateTokenKeyResult> Manager::MigrateTokenKeys() {
  std::lock_guard lock(mu_);
  // With several aliases for one URL, the first in byte order serves.
  std::map<std::string, std::string> url_to_alias;
  for (const auto& [alias, url] : config_.url_aliases) {
    url_to_alias.try_emplace(url, alias);
  }

  std::vector<MigrateTokenKeyResult> out;
  auto keep = [&](MigrateTokenKeyResult r) {
    if (r.migrated || r.error) out.push_back(std::move(r));
  };
  for (const UserInfo& user : config_.users) {
    if (!user_config_ || current_user_id_ != user.id) continue;
    for (const auto& [url, u] : user_config_->urls) {
      for (const auto& [name, e] : u.orgs) {
        keep(MigrateOrgTokenKey(*keyring_, UserKeyringService(user.id), url, name, e.keyring_key,
                                url_to_alias));
      }
    }
  }
  for (const auto& [url, u] : config_.urls) {
    for (const auto& [name, e] : u.orgs) {
      keep(MigrateOrgTokenKey(*keyring_, std::string(kKeyringServiceManual), url, name,
                              e.keyring_key, url_to_alias));
    }
  }
  return out;
}

}  // namespace plovet::config

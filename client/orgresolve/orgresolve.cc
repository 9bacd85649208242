// Organisation resolution.
#include "client/orgresolve/orgresolve.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "client/config/plovet_file.h"
#include "lib/base/log.h"
#include "sdk/client.h"

namespace plovet::orgresolve {
namespace {

constexpr auto kSocketQueryLimit = std::chrono::seconds(5);

std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) {
    if (!out.empty()) out += ",";
    out += n;
  }
  return out;
}

config::Organization SocketOrg(const std::string& name) {
  return config::Organization{.name = name, .url = std::string(localsock::kSocketOrgURL)};
}

/// The first by name among those with `url`, else the first by name of all.
config::Organization FirstByName(const std::map<std::string, config::Organization>& orgs,
                                 const std::string& url) {
  std::vector<const config::Organization*> at_url;
  std::vector<const config::Organization*> all;
  for (const auto& [key, org] : orgs) {
    all.push_back(&org);
    if (org.url == url) at_url.push_back(&org);
  }
  auto by_name = [](const config::Organization* a, const config::Organization* b) {
    return a->name < b->name;
  };
  auto& pool = at_url.empty() ? all : at_url;
  std::sort(pool.begin(), pool.end(), by_name);
  return *pool.front();
}

}  // namespace

std::string EnvURL(const base::Env& env) {
  std::string url = env.Get("PLOVET_URL");
  return url.empty() ? env.Get("PLOVETS_API_URL") : url;
}

config::Organization WithEnvURL(config::Organization org, const std::string& env_url) {
  if (env_url.empty()) return org;
  if (org.config_url.empty()) org.config_url = org.url;
  org.url = env_url;
  return org;
}

std::optional<config::Organization> ResolveLocalSocketOrg(const base::Context& ctx,
                                                          const std::string& spec,
                                                          const std::string& socket_path) {
  base::LogDebug("Querying local socket for orgs", {{"socket", socket_path}});
  base::CancelScope scope(ctx, kSocketQueryLimit);
  auto orgs = localsock::NewWithPath(socket_path).ListOrgs(scope.ctx());
  if (!orgs.ok()) {
    base::LogDebug("Failed to list orgs from local socket", {{"error", orgs.error().Message()}});
    return std::nullopt;
  }
  base::LogDebug("Listed orgs from local socket", {{"orgs", JoinNames(*orgs)}});
  if (orgs->empty()) {
    base::LogDebug("No orgs available from local socket");
    return std::nullopt;
  }
  if (spec.empty()) {
    base::LogDebug("Using first available org from local socket", {{"org", orgs->front()}});
    return SocketOrg(orgs->front());
  }
  std::string requested = spec;
  if (auto colon = spec.find(':'); colon != std::string::npos) requested = spec.substr(colon + 1);
  if (std::find(orgs->begin(), orgs->end(), requested) != orgs->end()) {
    base::LogDebug("Resolved org from local socket", {{"org", requested}});
    return SocketOrg(requested);
  }
  base::LogDebug("Requested org not available from local socket",
                 {{"requested", requested}, {"available", JoinNames(*orgs)}});
  return std::nullopt;
}

base::Result<config::Organization> ResolveOrg(const base::Context& ctx, config::Manager& m,
                                              const std::string& spec_arg,
                                              const ResolveOptions& options) {
  const base::Env& env = options.env != nullptr ? *options.env : base::RealEnv();
  const std::string env_url = EnvURL(env);
  const std::string default_url = plovets::DefaultBaseURL();

  // 1. A token in the environment needs no configuration at all.
  if (std::string token = env.Get("PLOVET_TOKEN"); !token.empty()) {
    return config::Organization{
        .url = env_url.empty() ? default_url : env_url, .token = token, .stateless = true};
  }
  // 2. Inside a plovet, its local socket.
  if (env_url.empty() && localsock::IsAvailable(options.socket_path)) {
    if (auto org = ResolveLocalSocketOrg(ctx, spec_arg, options.socket_path)) return *org;
  }
  // 3, 4. The organisation named on the command line or in the environment.
  std::string spec = spec_arg.empty() ? env.Get("PLOVET_ORG") : spec_arg;
  if (!spec.empty()) {
    config::Manager::ParsedOrg parsed = config::Manager::ParseOrgWithAlias(spec);
    if (parsed.has_alias) {
      auto found = m.FindOrgWithAlias(spec);
      if (!found.ok()) return found.error();
      if (base::Error err = m.SetCurrentSelection(found->url, found->org.name)) {
        return base::Wrap(err, "failed to set current org");
      }
      base::LogDebug("Resolved org with alias",
                     {{"alias", parsed.alias}, {"org", found->org.name}, {"url", found->url}});
      return found->org;
    }
    if (!env_url.empty()) {
      if (auto found = m.FindOrgWithAlias(spec); found.ok()) {
        base::LogDebug(
            "Resolved org with env URL override",
            {{"org", found->org.name}, {"configURL", found->org.url}, {"envURL", env_url}});
        return WithEnvURL(found->org, env_url);
      }
    }
    auto org = m.FindOrgAtURL(default_url, spec);
    if (!org.ok()) return org.error();
    if (base::Error err = m.SetCurrentSelection(default_url, spec)) {
      return base::Wrap(err, "failed to set current org");
    }
    base::LogDebug("Resolved org at default API", {{"org", spec}, {"url", default_url}});
    return *org;
  }

  std::string wd = options.working_dir;
  if (wd.empty()) {
    if (auto got = config::WorkingDir(); got.ok()) wd = *got;
  }
  // 5. The .plovet file of the directory or a parent.
  if (!wd.empty()) {
    auto file = config::ReadPlovetFile(wd);
    // A file that cannot be read or parsed counts as none; the reason names the file.
    if (!file.ok())
      base::LogDebug("Ignoring the .plovet file", {{"error", file.error().Message()}});
    if (file.ok() && file->has_value() && !(*file)->file.organization.empty()) {
      const std::string& name = (*file)->file.organization;
      auto orgs = m.GetOrgs();
      if (auto it = orgs.find(name); it != orgs.end()) {
        if (!env_url.empty()) return WithEnvURL(it->second, env_url);
        base::IgnoreError(m.SetCurrentOrg(name), "select the .plovet organisation");
        return it->second;
      }
    }
  }
  // 6. The path history of the directory or its nearest ancestor.
  if (!wd.empty()) {
    if (auto match = m.GetPathHistoryWalkParents(wd)) {
      if (auto org = m.FindOrgAtURL(match->entry.url, match->entry.org); org.ok()) {
        base::LogDebug(
            "Resolved org from path history",
            {{"searchPath", wd}, {"foundPath", match->dir}, {"org", org->name}, {"url", org->url}});
        return env_url.empty() ? *org : WithEnvURL(*org, env_url);
      }
    }
  }
  // 7. The configuration's selection, else the first by name.
  auto orgs = m.GetOrgs();
  if (!orgs.empty()) {
    if (auto current = m.GetCurrentOrg()) {
      return env_url.empty() ? *current : WithEnvURL(*current, env_url);
    }
    if (auto selection = m.GetCurrentSelection()) {
      if (auto found = m.FindOrgWithAlias(selection->org); found.ok()) {
        base::LogDebug("Resolved org from CurrentSelection by name lookup",
                       {{"org", found->org.name}, {"url", found->org.url}});
        return found->org;
      }
    }
    return FirstByName(orgs, default_url);
  }
  // 8. Nothing configured.
  if (env_url.empty()) {
    return base::New("no organizations configured. Please run 'plovet org auth' first");
  }
  return config::Organization{.name = "default", .url = env_url};
}

}  // namespace plovet::orgresolve

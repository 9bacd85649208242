// Resolution of organisation, client and plovet, and the tracking-file writes of commands.
#include "client/commands/shared/resolve.h"

#include <ostream>

#include <fmt/format.h>

#include "client/commands/shared/detected_signals.h"
#include "client/config/plovet_file.h"
#include "client/format/api_messages.h"
#include "client/format/format.h"
#include "client/keyring/keyring.h"
#include "client/localsock/localsock.h"
#include "client/orgresolve/orgresolve.h"
#include "client/plovettrack/plovettrack.h"
#include "client/plovettrack/resolve.h"
#include "client/prompts/prompts.h"
#include "lib/base/log.h"
#include "lib/base/quote.h"
#include "lib/base/url.h"
#include "lib/tui/form.h"

namespace plovet::commands {
namespace {

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Whether the person can be asked: standard output is a terminal (as the program has always
// decided) and this is not a completion request, which must never wait for anyone.
bool CanPrompt(const GlobalContext& gctx) {
  return !gctx.completion_mode && format::IsTTY(gctx.io.out_fd);
}

orgresolve::ResolveOptions ResolveOptionsOf(const GlobalContext& gctx) {
  orgresolve::ResolveOptions o;
  o.env = &gctx.io.Env();
  return o;
}

void RecordPathHistory(GlobalContext& gctx, const config::Organization& org,
                       const std::string& plovet) {
  if (org.stateless || gctx.config_mgr == nullptr) return;
  auto dir = config::WorkingDir();
  if (!dir.ok()) return;
  // Keyed by the configured URL: an environment URL only redirects this run's requests.
  if (base::Error err = gctx.config_mgr->SetPathHistory(*dir, org.ConfigURL(), org.name, plovet)) {
    base::LogDebug("Failed to save path history", {{"error", err.Message()}});
  }
}

// The tracking file's answer for `name`, when the file can be read.
std::optional<plovettrack::Resolution> TrackedOrgFor(GlobalContext& gctx, const std::string& name,
                                                     const std::string& operation) {
  plovettrack::Resolution res;
  const bool can_prompt = CanPrompt(gctx);
  const prompts::PromptIO io = PromptIOOf(gctx);
  base::Error err = gctx.tracker->View([&](const plovettrack::KnownPlovets& known) {
    res = plovettrack::ResolveOrgForPlovet(known, name, operation, can_prompt, io);
  });
  if (err) {
    base::LogDebug("Failed to load plovet tracking", {{"error", err.Message()}});
    return std::nullopt;
  }
  return res;
}

std::shared_ptr<config::Organization> Shared(config::Organization org) {
  return std::make_shared<config::Organization>(std::move(org));
}

}  // namespace

bool IsLocalSocketOrg(const config::Organization* org) {
  return org != nullptr && org->url == localsock::kSocketOrgURL;
}

bool IsStatelessMode(const base::Env& env) {
  return !env.Get("PLOVET_TOKEN").empty();
}

std::shared_ptr<net::HttpClient> GetLocalSocketClient() {
  return localsock::New().HTTPClient();
}

std::shared_ptr<const plovets::OrganizationInfo> OrgInfo(const config::Organization& org) {
  return std::make_shared<const plovets::OrganizationInfo>(
      plovets::OrganizationInfo{.Name = org.name, .URL = org.url});
}

base::Error WrapStatusError(const base::Error& err, std::string_view prefix) {
  base::Error wrapped = base::Wrap(err, std::string(prefix));
  if (!err.Message().starts_with("API returned status 401:")) return wrapped;
  return base::WithCause(wrapped.Message() +
                             ". The service did not accept the token. Run 'plovet login' to "
                             "authenticate",
                         wrapped);
}

namespace {

// The service URL that `org` is reached at, or what is wrong with it: a URL without a scheme
// ("127.0.0.1:8080") would otherwise fail at the first request as a path that cannot be parsed.
base::Error CheckServiceURL(const config::Organization& org, const base::Env& env) {
  if (IsLocalSocketOrg(&org)) return {};
  const std::string url = format::GetPlovetsAPIURL(&org, env);
  auto parsed = base::ParseUrl(url);
  if (parsed.ok() && (parsed->scheme == "http" || parsed->scheme == "https") &&
      !parsed->host.empty()) {
    return {};
  }
  const std::string plovet_url = env.Get("PLOVET_URL");
  const std::string api_url = env.Get("PLOVETS_API_URL");
  const std::string raw = org.url.empty() ? orgresolve::EnvURL(env) : org.url;
  std::string source = fmt::format("the URL of organization {}", org.name);
  if (!plovet_url.empty() && raw == plovet_url) {
    source = "PLOVET_URL";
  } else if (!api_url.empty() && raw == api_url) {
    source = "PLOVETS_API_URL";
  }
  if (raw.find("://") == std::string::npos) {
    return base::Errorf("{} is {}, which lacks a scheme: use http://{} or https://{}", source,
                        base::Quote(raw), raw, raw);
  }
  return base::Errorf("{} is {}, which is not an http or https URL", source, base::Quote(raw));
}

}  // namespace

base::Result<std::shared_ptr<plovets::Client>> GetClient(config::Organization& org,
                                                         std::vector<plovets::Option> options,
                                                         const base::Env& env) {
  if (IsLocalSocketOrg(&org)) {
    options.push_back(plovets::WithBaseURL(format::GetPlovetsAPIURL(&org, env)));
    options.push_back(plovets::WithHTTPClient(GetLocalSocketClient()));
    options.push_back(plovets::WithClientSignals(DetectedSignals()));
    return plovets::New("", options);
  }
  auto token = org.GetToken(env);
  if (!token.ok() && base::Is(token.error(), keyring::kSystemTimedOut)) {
    return base::WithCause("failed to get auth token: " + token.error().Message() +
                               ". Check that the system keyring is running and unlocked",
                           token.error());
  }
  if (!token.ok()) {
    return base::WithCause("failed to get auth token: " + token.error().Message() +
                               ". Run 'plovet login' to authenticate",
                           token.error());
  }
  org.token = *token;
  if (base::Error err = CheckServiceURL(org, env)) return err;
  options.push_back(plovets::WithBaseURL(format::GetPlovetsAPIURL(&org, env)));
  options.push_back(plovets::WithClientSignals(DetectedSignals()));
  return plovets::New(*token, options);
}

base::Result<config::Organization> GetOrganization(const base::Context& ctx, GlobalContext& gctx,
                                                   const std::string& spec) {
  if (gctx.config_mgr == nullptr) return base::New("no configuration available");
  config::Manager& mgr = *gctx.config_mgr;
  auto org = orgresolve::ResolveOrg(ctx, mgr, spec, ResolveOptionsOf(gctx));
  if (!org.ok()) {
    const base::Error err = org.error();
    if (spec.empty() || !Contains(err.Message(), "unknown alias:")) return err;
    // Choosing and saving a URL needs the person; a completion request gives up instead.
    if (gctx.completion_mode) return err;
    const std::string alias = config::Manager::ParseOrgWithAlias(spec).alias;
    std::vector<std::string> urls = mgr.GetAllURLs();
    if (urls.empty()) {
      const std::string def = plovets::DefaultBaseURL();
      urls.push_back(def);
      std::string env_url = gctx.io.Env().Get("PLOVET_URL");
      if (env_url.empty()) env_url = gctx.io.Env().Get("PLOVETS_API_URL");
      if (!env_url.empty() && env_url != def) urls.push_back(env_url);
    }
    auto url = prompts::SelectURLForAlias(alias, urls, PromptIOOf(gctx));
    if (!url.ok()) return base::Wrap(url.error(), "failed to select URL for alias");
    if (base::Error save = mgr.SetURLAlias(alias, *url)) {
      return base::Wrap(save, "failed to save alias");
    }
    const format::Output out{.env = &gctx.io.Env(), .fd = gctx.io.out_fd};
    gctx.io.Out() << format::Success("✓", out) << " Saved alias '" << format::Bold(alias, out)
                  << "' for URL " << format::URL(*url, out) << "\n";
    gctx.io.Out().flush();
    org = orgresolve::ResolveOrg(ctx, mgr, spec, ResolveOptionsOf(gctx));
    if (!org.ok()) return org.error();
  }
  base::LogDebug("Final organization selection", {{"org", org->name}, {"url", org->url}});
  return org;
}

base::Result<OrgAndClient> GetOrgAndClient(const base::Context& ctx, GlobalContext& gctx,
                                           const std::string& spec) {
  const std::string& effective = gctx.org_override.empty() ? spec : gctx.org_override;
  auto org = GetOrganization(ctx, gctx, effective);
  if (!org.ok()) {
    const std::string text = org.error().Message();
    const bool no_config =
        Contains(text, "no organizations configured") || Contains(text, "no active user");
    if (CanPrompt(gctx) && gctx.select_organization) {
      if (no_config) {
        gctx.io.Out() << "\n";
        gctx.io.Out().flush();
        return gctx.select_organization(ctx, gctx);
      }
      if (Contains(text, "not found")) {
        gctx.io.Out() << "\n";
        gctx.io.Out().flush();
        auto yes = prompts::PromptToAuthenticate(PromptIOOf(gctx));
        if (!yes.ok()) return yes.error();
        if (*yes) return gctx.select_organization(ctx, gctx);
      }
    }
    if (Contains(text, "no organizations configured")) {
      return base::New("no organizations configured. Run 'plovet login' to authenticate");
    }
    if (Contains(text, "no active user")) {
      return base::New("no active user. Run 'plovet login' to authenticate");
    }
    return org.error();
  }
  auto shared = Shared(std::move(*org));
  auto client = GetClient(*shared, {plovets::WithDisableControl()}, gctx.io.Env());
  if (!client.ok()) return client.error();
  return OrgAndClient{.org = std::move(shared), .client = std::move(*client)};
}

base::Result<std::string> GetPlovetName(GlobalContext& gctx, const std::string& arg) {
  std::string name = gctx.plovet_override.empty() ? arg : gctx.plovet_override;
  if (!name.empty()) {
    base::LogDebug("Using plovet override", {{"plovet", name}});
  } else {
    auto found = config::ReadPlovetFile();
    if (!found.ok()) {
      base::LogDebug("Ignoring the .plovet file", {{"error", found.error().Message()}});
    }
    if (found.ok() && found->has_value() && !(*found)->file.plovet.empty()) {
      name = (*found)->file.plovet;
      base::LogDebug("Found plovet name from .plovet file", {{"plovet", name}});
    }
  }
  if (name.empty()) {
    return base::WithCause(
        std::string(ErrPlovetNameRequired.text) + ": use -s flag or create a .plovet file",
        ErrPlovetNameRequired);
  }
  base::LogDebug("Final plovet selection", {{"plovet", name}});
  return name;
}

base::Result<OrgClientPlovet> GetOrgClientAndPlovet(const base::Context& ctx, GlobalContext& gctx,
                                                    const std::string& spec,
                                                    const std::string& arg) {
  const bool org_named = !spec.empty() || !gctx.org_override.empty();
  const bool plovet_named = !arg.empty() || !gctx.plovet_override.empty();
  auto name = GetPlovetName(gctx, arg);
  if (!name.ok()) return name.error();

  std::string effective = spec;
  if (!org_named && !IsStatelessMode(gctx.io.Env()) && gctx.tracker != nullptr) {
    if (auto res = TrackedOrgFor(gctx, *name, "")) {
      if (res->error) return res->error;
      if (res->resolved) {
        base::LogDebug("Resolved org from plovet tracking",
                       {{"plovet", *name}, {"org", res->organization}, {"source", res->source}});
        // The record names the organisation at its configured URL; by name alone it would be
        // looked up at the default URL only. An environment URL still chooses where requests go.
        const base::Env& env = gctx.io.Env();
        if (gctx.config_mgr != nullptr) {
          if (auto org = gctx.config_mgr->FindOrgAtURL(res->url, res->organization); org.ok()) {
            auto shared = Shared(orgresolve::WithEnvURL(std::move(*org), orgresolve::EnvURL(env)));
            auto client = GetClient(*shared, {plovets::WithDisableControl()}, env);
            if (!client.ok()) return client.error();
            if (plovet_named) RecordPathHistory(gctx, *shared, *name);
            auto plovet = (*client)->PlovetWithOrg(*name, OrgInfo(*shared));
            return OrgClientPlovet{.org = shared, .client = *client, .plovet = std::move(plovet)};
          }
        }
        effective = res->organization;
      }
    }
  }
  auto oc = GetOrgAndClient(ctx, gctx, effective);
  if (!oc.ok()) return oc.error();
  if (org_named || plovet_named) RecordPathHistory(gctx, *oc->org, *name);
  auto plovet = oc->client->PlovetWithOrg(*name, OrgInfo(*oc->org));
  return OrgClientPlovet{.org = oc->org, .client = oc->client, .plovet = std::move(plovet)};
}

base::Result<OrgClientPlovet> GetOrgClientAndPlovetWithOp(const base::Context& ctx,
                                                          GlobalContext& gctx,
                                                          const std::string& spec,
                                                          const std::string& arg,
                                                          const std::string& operation) {
  const bool org_named = !spec.empty() || !gctx.org_override.empty();
  const bool plovet_named = !arg.empty() || !gctx.plovet_override.empty();
  auto name = GetPlovetName(gctx, arg);
  if (!name.ok()) return name.error();

  if (!org_named && !IsStatelessMode(gctx.io.Env()) && gctx.tracker != nullptr &&
      gctx.config_mgr != nullptr) {
    if (auto res = TrackedOrgFor(gctx, *name, operation)) {
      if (res->error) return res->error;
      if (res->resolved) {
        base::LogDebug("Resolved org from plovet tracking with operation",
                       {{"plovet", *name},
                        {"org", res->organization},
                        {"url", res->url},
                        {"operation", operation},
                        {"source", res->source}});
        auto org = gctx.config_mgr->FindOrgAtURL(res->url, res->organization);
        if (!org.ok()) {
          base::LogDebug("FindOrgAtURL failed, falling back to standard resolution",
                         {{"error", org.error().Message()}});
          return GetOrgClientAndPlovet(ctx, gctx, res->organization, arg);
        }
        // The record names the configured URL; an environment URL still chooses where the
        // requests go.
        auto shared =
            Shared(orgresolve::WithEnvURL(std::move(*org), orgresolve::EnvURL(gctx.io.Env())));
        auto client = GetClient(*shared, {plovets::WithDisableControl()}, gctx.io.Env());
        if (!client.ok()) return client.error();
        if (plovet_named) RecordPathHistory(gctx, *shared, *name);
        auto plovet = (*client)->PlovetWithOrg(*name, OrgInfo(*shared));
        return OrgClientPlovet{.org = shared, .client = *client, .plovet = std::move(plovet)};
      }
    }
  }
  return GetOrgClientAndPlovet(ctx, gctx, spec, arg);
}

void TrackPlovetUsage(plovettrack::KnownPlovetsHandle* tracker, const config::Organization& org,
                      const std::string& plovet) {
  if (tracker == nullptr || org.stateless) return;
  tracker->Go([tracker, name = org.name, url = org.ConfigURL(), plovet] {
    base::Error err =
        tracker->Update([&](plovettrack::Tx& tx) { tx.RecordUsage(plovet, name, url); });
    if (err) base::LogDebug("Failed to save plovet tracking", {{"error", err.Message()}});
  });
}

void UntrackPlovet(plovettrack::KnownPlovetsHandle* tracker, const config::Organization& org,
                   const std::string& plovet) {
  if (tracker == nullptr) return;
  tracker->Go([tracker, name = org.name, url = org.ConfigURL(), plovet] {
    base::Error err =
        tracker->Update([&](plovettrack::Tx& tx) { tx.RemovePlovetFromOrg(plovet, name, url); });
    if (err) {
      base::LogDebug("Failed to save plovet tracking after removal", {{"error", err.Message()}});
    }
  });
}

prompts::PromptIO PromptIOOf(const GlobalContext& gctx) {
  return prompts::PromptIO{.env = &gctx.io.Env(), .in_fd = gctx.io.in_fd, .out_fd = gctx.io.out_fd};
}

base::Result<std::shared_ptr<plovets::Plovet>> SelectPlovetInteractive(
    GlobalContext& gctx, const config::Organization& org, plovets::Client& client) {
  if (gctx.tracker == nullptr) return base::New("no plovet tracking available");
  std::vector<std::string> names;
  base::Error err = gctx.tracker->View([&](const plovettrack::KnownPlovets& known) {
    for (const std::string& name : known.GetAllPlovets()) {
      for (const auto& m : known.FindOrgsForPlovet(name)) {
        if (m.organization == org.name && m.url == org.ConfigURL()) {
          names.push_back(name);
          break;
        }
      }
    }
  });
  if (err) return base::Wrap(err, "failed to load plovet tracking");
  if (names.empty()) {
    // An organisation from the environment alone has no name; its URL says which one it is.
    const std::string shown =
        org.name.empty() ? "at " + format::GetPlovetsAPIURL(&org, gctx.io.Env()) : org.name;
    return base::Errorf(
        "no known plovets for organization {}. Use 'plovet list' to see available plovets or "
        "'plovet create' to create one",
        shown);
  }
  std::vector<tui::Option> options;
  options.reserve(names.size());
  for (const auto& n : names)
    options.push_back({.label = n, .value = n});
  tui::Select select;
  select.Title("Select a plovet").Height(15).Options(std::move(options));
  if (base::Error run = prompts::RunSelect(base::Context::Background(), select, PromptIOOf(gctx))) {
    return run;
  }
  return client.PlovetWithOrg(select.GetValue(), OrgInfo(org));
}

std::optional<config::Organization> ResolveOrgForCompletion(const base::Context& ctx,
                                                            GlobalContext& gctx) {
  auto org = GetOrganization(ctx, gctx, gctx.org_override);
  if (!org.ok()) return std::nullopt;
  return std::move(*org);
}

base::Result<plovets::ListResult> ListPlovetsResult(const base::Context& ctx,
                                                    plovets::Client& client,
                                                    const std::string& prefix) {
  base::LogDebug("Listing plovets", {{"prefix", prefix}});
  auto result = client.ListAllPlovetsResult(ctx, prefix, nullptr);
  if (!result.ok()) {
    base::LogDebug("Plovet list request failed", {{"error", result.error().Message()}});
    // A transport failure already reads "failed to list plovets: ..."; the prefix is said once.
    constexpr std::string_view kPrefix = "failed to list plovets";
    if (result.error().Message().starts_with(kPrefix)) return result.error();
    return base::Wrap(result.error(), std::string(kPrefix));
  }
  return result;
}

}  // namespace plovet::commands

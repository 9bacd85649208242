// `plovet org auth` and the organisation authentication flow.
#include "client/commands/accounts/org_auth.h"

#include <algorithm>
#include <ostream>

#include <fmt/format.h>

#include "client/commands/shared/args.h"
#include "client/commands/shared/errors.h"
#include "client/commands/shared/flags.h"
#include "client/commands/shared/resolve.h"
#include "client/format/format.h"
#include "client/prompts/prompts.h"
#include "client/zam/token_store.h"
#include "lib/base/log.h"
#include "lib/base/trim.h"
#include "lib/tui/visible.h"
#include "sdk/client.h"

namespace plovet::commands {
namespace {

std::string TrimTrailingSlashes(std::string s) {
  while (!s.empty() && s.back() == '/')
    s.pop_back();
  return s;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

base::Result<ResolvedAPIURL> ResolveAPIURLOrAlias(config::Manager& mgr, const std::string& arg,
                                                  const base::Env& env) {
  const std::string value(base::TrimSpace(arg));
  if (!value.empty()) {
    if (StartsWith(value, "http://") || StartsWith(value, "https://")) {
      return ResolvedAPIURL{.url = TrimTrailingSlashes(value), .source = kSourceArgURL};
    }
    const auto aliases = mgr.GetURLAliases();
    const auto found = aliases.find(value);
    if (found == aliases.end()) return base::Errorf("unknown alias: {}", value);
    return ResolvedAPIURL{
        .url = TrimTrailingSlashes(found->second), .source = kSourceArgAlias, .alias = value};
  }
  const std::string plovet_url(base::TrimSpace(env.Get("PLOVET_URL")));
  if (!plovet_url.empty()) {
    return ResolvedAPIURL{.url = TrimTrailingSlashes(plovet_url), .source = kSourceEnvPlovetURL};
  }
  const std::string api_url(base::TrimSpace(env.Get("PLOVETS_API_URL")));
  if (!api_url.empty()) {
    return ResolvedAPIURL{.url = TrimTrailingSlashes(api_url), .source = kSourceEnvPlovetsAPIURL};
  }
  if (auto sel = mgr.GetCurrentSelection()) {
    const std::string url(base::TrimSpace(sel->url));
    if (!url.empty()) {
      return ResolvedAPIURL{.url = TrimTrailingSlashes(url), .source = kSourceCurrentSelection};
    }
  }
  return ResolvedAPIURL{.url = plovets::DefaultBaseURL(), .source = kSourceDefault};
}

std::string MaskToken(const std::string& token) {
  if (token.size() <= 10) return "****";
  return "****" + token.substr(token.size() - 6);
}

base::Error RunOrgAuth(const base::Context& ctx, GlobalContext& gctx, OrgAuthOptions& opts) {
  std::string org_name;
  std::string alias;
  if (!opts.org_spec.empty()) {
    const auto parsed = config::Manager::ParseOrgWithAlias(opts.org_spec);
    org_name = parsed.org;
    if (parsed.has_alias) alias = parsed.alias;
  }
  std::string api_url;
  if (!opts.api.empty()) {
    if (!alias.empty() && alias != opts.api) {
      return NewUsageError(
          fmt::format("conflicting API aliases: positional '{}' vs -o '{}'", opts.api, alias));
    }
    auto resolved = ResolveAPIURLOrAlias(*opts.config_mgr, opts.api, gctx.io.Env());
    if (!resolved.ok()) {
      if (resolved.error().Message().find("unknown alias:") == std::string::npos) {
        return resolved.error();
      }
      // A new alias: bound to a URL by the flow.
      alias = opts.api;
    } else if (resolved->source == kSourceArgAlias) {
      alias = opts.api;
      api_url = resolved->url;
    } else {
      api_url = resolved->url;
    }
  }
  auto org = RunOrgAuthFlow(ctx, gctx, opts, org_name, alias, api_url);
  if (!org.ok()) return org.error();
  if (base::Error err = opts.config_mgr->SetCurrentOrg(org->name)) {
    return base::Wrap(err, "failed to set current organization");
  }
  if (HasInteractiveConsole(gctx.io)) {
    opts.continue_create = true;
    // The offer's outcome is the person's business; the authentication itself succeeded.
    (void)RunPostAuthFlow(ctx, gctx, opts, *org);
  }
  return {};
}

base::Result<config::Organization> RunOrgAuthFlow(const base::Context& ctx, GlobalContext& gctx,
                                                  OrgAuthOptions& opts, const std::string& org_name,
                                                  const std::string& alias,
                                                  const std::string& api_url_in) {
  const base::Env& env = gctx.io.Env();
  std::ostream& out = gctx.io.Out();
  const format::Output fo = OutputOf(gctx);

  std::string token = opts.platform_token;
  if (token.empty()) token = env.Get("ZAM_ACCESS_TOKEN");
  if (token.empty()) {
    auto stored = zam::ReadZamToken();
    if (stored.ok()) token = stored->token;
  }
  if (token.empty()) return base::New("no Zamrix token found. Please run 'plovet login' first");

  auto user = opts.auth_provider->GetCurrentUser(ctx, token);
  if (!user.ok()) return base::Wrap(user.error(), "failed to get user info");
  auto orgs = opts.auth_provider->FetchOrganizations(token);
  if (!orgs.ok()) return base::Wrap(orgs.error(), "failed to fetch Zamrix organizations");
  if (orgs->empty()) return base::New("no organizations found in your Zamrix account");

  const prompts::ZamOrganization* chosen = nullptr;
  if (!org_name.empty()) {
    for (const auto& o : *orgs) {
      if (o.slug == org_name) {
        chosen = &o;
        break;
      }
    }
    if (chosen == nullptr) {
      // Behind an alias a name the account lacks falls back to the first organisation.
      if (alias.empty()) {
        return base::Errorf("organization '{}' not found in your Zamrix account", org_name);
      }
      chosen = &orgs->front();
    }
  } else if (HasInteractiveConsole(gctx.io)) {
    auto picked = prompts::PromptForZamOrganization(*orgs, PromptIOOf(gctx));
    if (!picked.ok()) return base::Wrap(picked.error(), "failed to select organization");
    chosen = *picked;
  } else {
    chosen = &orgs->front();
  }
  const std::string slug = chosen->slug;

  std::string api_url = api_url_in;
  if (api_url.empty()) api_url = env.Get("PLOVET_URL");
  if (api_url.empty()) api_url = env.Get("PLOVETS_API_URL");
  if (api_url.empty()) api_url = plovets::DefaultBaseURL();

  if (!alias.empty()) {
    if (auto bound = opts.config_mgr->GetURLForAlias(alias)) {
      api_url = *bound;
    } else {
      const std::vector<std::string> urls = opts.config_mgr->GetAllURLs();
      if (!urls.empty()) {
        auto picked = prompts::SelectURLForAlias(alias, urls, PromptIOOf(gctx));
        if (!picked.ok()) return base::Wrap(picked.error(), "failed to select URL for alias");
        api_url = *picked;
      }
      if (base::Error err = opts.config_mgr->SetURLAlias(alias, api_url)) {
        return base::Wrap(err, "failed to save alias");
      }
      out << fmt::format("Saved alias '{}' for URL {}\n", alias, api_url);
    }
  }

  auto service_token = opts.plovet_backend->CreateToken(ctx, token, slug, api_url);
  if (!service_token.ok())
    return base::Wrap(service_token.error(), "failed to create Plovet token");

  out << format::Step(format::StepKind::kDone, "Created token for " + format::Value(slug, fo), fo)
      << "\n";
  out << format::KVList({"API", api_url, "Token", MaskToken(*service_token)}, fo) << "\n";

  if (base::Error err =
          opts.config_mgr->AddOrgWithUser(slug, *service_token, api_url, user->id, user->email)) {
    return base::Wrap(err, "failed to save credentials");
  }
  out << "\nTo create a plovet in this organization:\n"
      << fmt::format("  plovet create -o {} <plovet-name>\n\n", tui::VisibleLine(slug));
  out.flush();
  return config::Organization{.name = slug, .url = api_url, .token = *service_token};
}

base::Error RunPostAuthFlow(const base::Context& ctx, GlobalContext& gctx, OrgAuthOptions& opts,
                            const config::Organization& org) {
  if (!gctx.create_plovet) return {};
  auto shared = std::make_shared<config::Organization>(org);
  shared->manager = opts.config_mgr;
  auto client = GetClient(*shared, {plovets::WithDisableControl()}, gctx.io.Env());
  if (!client.ok()) return client.error();
  auto listed = ListPlovetsResult(ctx, **client, "");
  if (!listed.ok()) return listed.error();
  if (!listed->Plovets.empty()) {
    base::LogDebug("Skipping post-auth plovet creation - user has existing plovets",
                   {{"count", listed->Plovets.size()}});
    return {};
  }
  auto answer = prompts::PromptForPlovetNameOrSkip(PromptIOOf(gctx));
  if (!answer.ok()) {
    gctx.io.Err() << fmt::format("Skipping plovet creation: {}\n", answer.error().Message());
    return {};
  }
  if (answer->skipped || answer->name.empty()) return {};
  return gctx.create_plovet(ctx, gctx,
                            PlovetCreation{.logger = opts.logger,
                                           .plovet_backend = opts.plovet_backend,
                                           .org = shared,
                                           .plovet_name = answer->name});
}

std::unique_ptr<cli::Command> NewCmdOrgAuth(GlobalContext& gctx) {
  auto cmd =
      std::make_unique<cli::Command>("auth [-o <api>:<org>] [api-url|alias]", "Add an API token");
  cmd->disable_flags_in_use_line = true;
  WithOrgFlag(*cmd, gctx);
  cmd->validate_args = MaximumNArgs(1);
  cmd->run = [&gctx](cli::Command& c, const cli::Args& args) -> base::Error {
    OrgAuthOptions opts{.auth_provider = gctx.auth_provider,
                        .config_mgr = gctx.config_mgr,
                        .logger = gctx.logger,
                        .plovet_backend = gctx.plovet_backend,
                        .api = args.empty() ? std::string() : args[0],
                        .org_spec = gctx.org_override};
    return RunOrgAuth(c.Context(), gctx, opts);
  };
  return cmd;
}

}  // namespace plovet::commands

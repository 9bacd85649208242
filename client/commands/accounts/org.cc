// `plovet org` with `list`, `set-default` and `logout`.
#include "client/commands/accounts/org.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "client/commands/accounts/org_auth.h"
#include "client/commands/shared/args.h"
#include "client/commands/shared/resolve.h"
#include "client/config/config.h"
#include "client/format/format.h"
#include "client/keyring/keyring.h"
#include "client/localsock/localsock.h"
#include "client/plovettrack/plovettrack.h"
#include "client/prompts/prompts.h"
#include "client/zam/orgs.h"
#include "client/zam/token_store.h"
#include "lib/base/log.h"
#include "lib/base/trim.h"
#include "lib/tui/visible.h"
#include "sdk/client.h"

namespace plovet::commands {
namespace {

std::string Normalize(std::string_view url) {
  std::string s(base::TrimSpace(url));
  while (!s.empty() && s.back() == '/')
    s.pop_back();
  return s;
}

std::vector<std::string> SocketOrgs(const base::Context& ctx, const OrgListOptions& opts) {
  if (!localsock::IsAvailable(opts.socket_path)) return {};
  base::LogDebug("Querying local socket for orgs", {{"socket", opts.socket_path}});
  const localsock::Client client = localsock::NewWithPath(opts.socket_path);
  auto [lctx, cancel] = base::WithTimeout(ctx, std::chrono::seconds(5));
  auto orgs = client.ListOrgs(lctx);
  cancel.Cancel();
  if (!orgs.ok()) {
    base::LogDebug("Failed to list orgs from local socket", {{"error", orgs.error().Message()}});
    return {};
  }
  base::LogDebug("Listed orgs from local socket",
                 {{"orgs", fmt::format("{}", fmt::join(*orgs, ","))}});
  return *orgs;
}

void PrintSocketBlock(std::ostream& out, const OrgListOptions& opts,
                      const std::vector<std::string>& names, const format::Output& fo) {
  out << fmt::format("Local socket ({}):\n", opts.socket_path);
  for (const auto& n : names)
    out << fmt::format("  - {}\n", format::Org(n, fo));
}

// Registers the platform organisations whose tokens the keyring holds; false when the listing
// ends here (its message printed).
bool Discover(GlobalContext& gctx, config::Manager& mgr) {
  std::ostream& out = gctx.io.Out();
  const base::Env& env = gctx.io.Env();
  out << "No organizations found in config. Checking Zamrix account...\n";
  auto stored = zam::ReadZamToken();
  if (!stored.ok()) {
    base::LogDebug("Failed to get Zam token", {{"error", stored.error().Message()}});
    out << "No authentication found.\nRun 'plovet login' first.\n";
    return false;
  }
  base::LogDebug("Found Zam token", {{"source", stored->source}});
  auto orgs = zam::FetchZamOrganizations(stored->token);
  if (!orgs.ok()) {
    base::LogDebug("Failed to fetch organizations", {{"error", orgs.error().Message()}});
    out << fmt::format("Failed to fetch organizations from Zamrix: {}\n",
                       tui::VisibleLine(orgs.error().Message()))
        << "Run 'plovet org auth' to authenticate.\n";
    return false;
  }
  if (orgs->empty()) {
    out << "No organizations found in your Zamrix account.\n";
    return false;
  }
  std::string url = env.Get("PLOVET_URL");
  if (url.empty()) url = env.Get("PLOVETS_API_URL");
  if (url.empty()) url = plovets::DefaultBaseURL();
  int discovered = 0;
  for (const auto& o : *orgs) {
    config::Organization candidate{.name = o.slug, .url = url, .manager = &mgr};
    if (!candidate.GetToken(env).ok()) continue;
    if (mgr.AddOrgMetadataOnly(o.slug, url)) continue;
    base::LogDebug("Discovered organization from keyring", {{"org", o.slug}});
    ++discovered;
  }
  if (discovered == 0) {
    out << "No authenticated organizations found.\nRun 'plovet org auth' to authenticate.\n";
    return false;
  }
  if (base::Error err = mgr.Save()) {
    base::LogDebug("Failed to save config with discovered orgs", {{"error", err.Message()}});
  }
  return true;
}

std::string SourceLabel(const config::Organization& org) {
  if (org.token_source == "login") {
    if (org.user_email.empty()) return " (via Zamrix login)";
    return fmt::format(" (via Zamrix login: {})", org.user_email);
  }
  if (org.token_source == "manual") return " (via manual token)";
  return "";
}

}  // namespace

base::Error RunOrgList(const base::Context& ctx, GlobalContext& gctx, OrgListOptions& opts) {
  config::Manager& mgr = *opts.config_mgr;
  std::ostream& out = gctx.io.Out();
  const base::Env& env = gctx.io.Env();
  const format::Output fo = OutputOf(gctx);

  const std::vector<std::string> socket_orgs = SocketOrgs(ctx, opts);
  auto orgs = mgr.GetOrgs();
  base::LogDebug("Loaded organizations from config", {{"count", orgs.size()}});
  if (orgs.empty() && socket_orgs.empty()) {
    if (!Discover(gctx, mgr)) return {};
    orgs = mgr.GetOrgs();
  } else if (!orgs.empty()) {
    base::LogDebug("Found organizations in config", {{"count", orgs.size()}});
  }
  if (orgs.empty()) {
    if (!socket_orgs.empty()) {
      PrintSocketBlock(out, opts, socket_orgs, fo);
    } else {
      out << "No API tokens configured.\nRun 'plovet org auth' to add one.\n";
    }
    return {};
  }

  auto resolved = ResolveAPIURLOrAlias(mgr, opts.api, env);
  if (!resolved.ok()) {
    const std::string text = resolved.error().Message();
    const std::size_t at = text.find("unknown alias:");
    if (at == std::string::npos) return resolved.error();
    const std::string alias(
        base::TrimSpace(text.substr(at + std::string("unknown alias:").size())));
    return base::Errorf("unknown alias '{}'\nRun 'plovet org auth {}' to configure it", alias,
                        alias);
  }
  const std::string selected = resolved->url;

  std::map<std::string, std::vector<config::Organization>> groups;
  for (const auto& [name, org] : orgs) {
    std::string key = Normalize(org.url);
    if (key.empty()) key = plovets::DefaultBaseURL();
    groups[key].push_back(org);
  }
  for (auto& [_, list] : groups) {
    std::sort(list.begin(), list.end(),
              [](const config::Organization& a, const config::Organization& b) {
                return a.name < b.name;
              });
  }
  std::set<std::string> urls;
  for (const auto& [url, _] : groups)
    urls.insert(url);
  for (const std::string& u : mgr.GetAllURLs()) {
    const std::string n = Normalize(u);
    if (!n.empty()) urls.insert(n);
  }
  if (!selected.empty()) urls.insert(selected);
  std::map<std::string, std::vector<std::string>> aliases_of;
  for (const auto& [alias, target] : mgr.GetURLAliases()) {
    const std::string n = Normalize(target);
    if (!n.empty()) aliases_of[n].push_back(alias);
  }
  for (auto& [_, names] : aliases_of)
    std::sort(names.begin(), names.end());

  if (!socket_orgs.empty()) {
    PrintSocketBlock(out, opts, socket_orgs, fo);
    out << "\n";
  }
  out << "API endpoints:\n";
  for (const std::string& url : urls) {
    std::string alias_note;
    if (auto a = aliases_of.find(url); a != aliases_of.end()) {
      alias_note =
          " " + format::Subtle(fmt::format("(aliases: {})", fmt::join(a->second, ", ")), fo);
    }
    const std::string selected_note = url == selected ? " " + format::Subtle("(selected)", fo) : "";
    const auto g = groups.find(url);
    const std::size_t count = g == groups.end() ? 0 : g->second.size();
    out << fmt::format("  - {}{}{} {}\n", format::URL(url, fo), alias_note, selected_note,
                       format::Subtle(fmt::format("({} orgs)", count), fo));
  }

  const auto g = groups.find(selected);
  if (g != groups.end() && !g->second.empty()) {
    const bool keyring_disabled = mgr.IsKeyringDisabled();
    out << fmt::format("\nOrganizations for {}:\n", format::URL(selected, fo));
    int n = 0;
    for (const config::Organization& org : g->second) {
      std::string note;
      if (!keyring_disabled && !org.GetToken(env).ok()) {
        note = " " + format::Subtle("(token not accessible in keyring)", fo);
      }
      const std::string label = SourceLabel(org);
      out << fmt::format("  {}. {}{}{}\n", ++n,
                         format::Org(format::GetOrgDisplayName(org.name, org.url), fo),
                         label.empty() ? "" : format::Subtle(label, fo), note);
    }
  } else {
    out << fmt::format("\nNo organizations configured for {}.\n", format::URL(selected, fo))
        << fmt::format("Run 'plovet org auth {}' to add one.\n",
                       format::Subtle("<api-url|alias>", fo));
  }

  if (auto current = mgr.GetCurrentOrg()) {
    out << fmt::format("\nCurrently selected org: {}\n",
                       format::Org(format::GetOrgDisplayName(current->name, current->url), fo));
  } else {
    out << "\nNo organization currently selected.\n"
        << "Organizations will be selected automatically when needed, or you can specify with -o "
           "flag.\n";
  }
  return {};
}

base::Error RunOrgSetDefault(GlobalContext& gctx, OrgSetDefaultOptions& opts) {
  config::Manager& mgr = *opts.config_mgr;
  const auto parsed = config::Manager::ParseOrgWithAlias(opts.org_spec);
  config::Organization org;
  std::string url;
  if (parsed.has_alias) {
    const auto target = mgr.GetURLForAlias(parsed.alias);
    if (!target) {
      return base::Errorf("unknown alias '{}'\nRun 'plovet org auth -o {}' to configure this alias",
                          parsed.alias, opts.org_spec);
    }
    auto found = mgr.FindOrgAtURL(*target, parsed.org);
    if (!found.ok()) {
      return base::Errorf("organization '{}' not found under URL {}", parsed.org, *target);
    }
    org = std::move(*found);
    url = *target;
  } else {
    auto found = mgr.FindOrgWithAlias(parsed.org);
    if (!found.ok()) {
      return base::Errorf(
          "organization '{}' not found\nRun 'plovet org list' to see available organizations",
          parsed.org);
    }
    org = std::move(found->org);
    url = found->url;
  }
  if (base::Error err = mgr.SetCurrentSelection(url, org.name)) {
    return base::Wrap(err, "failed to set default organization");
  }
  if (opts.tracker != nullptr) {
    const std::string name = org.name;
    if (base::Error err =
            opts.tracker->Update([&](plovettrack::Tx& tx) { tx.SetDefaultOrg(name); })) {
      base::LogDebug("Failed to save plovet tracking", {{"error", err.Message()}});
    }
  }
  const format::Output fo = OutputOf(gctx);
  gctx.io.Out() << fmt::format("{} Set default organization to {}\n", format::Success("✓", fo),
                               format::Org(format::GetOrgDisplayName(org.name, url), fo));
  return {};
}

namespace {

// Removes an organisation of the global file (a hand-made token) with its entry; RemoveOrg acts
// on the active user's file only.
base::Error RemoveGlobalOrg(config::Manager& mgr, const config::Organization& org) {
  const std::string url = org.ConfigURL();
  return mgr.Update([&](config::Config& global, config::Config*) -> base::Error {
    auto u = global.urls.find(url);
    if (u == global.urls.end() || u->second.orgs.erase(org.name) == 0) {
      return base::Errorf("organization {} not found", org.name);
    }
    if (u->second.orgs.empty()) global.urls.erase(u);
    if (global.current_selection && global.current_selection->url == url &&
        global.current_selection->org == org.name) {
      global.current_selection.reset();
    }
    return {};
  });
}

}  // namespace

base::Error RunOrgLogout(GlobalContext& gctx, OrgLogoutOptions& opts) {
  config::Manager& mgr = *opts.config_mgr;
  std::ostream& out = gctx.io.Out();
  const auto orgs = mgr.GetOrgs();
  if (orgs.empty()) {
    out << "No API tokens to remove.\n";
    return {};
  }
  if (!opts.force) {
    auto yes = prompts::PromptForConfirmation(
        fmt::format("Remove all {} API token(s)?", orgs.size()),
        "This will remove all configured API tokens. You'll need to re-authenticate to use "
        "Plovets.",
        PromptIOOf(gctx));
    if (!yes.ok()) return yes.error();
    if (!*yes) {
      out << "Logout cancelled.\n";
      return {};
    }
  }
  // Every organisation of both files, in name order: a name held by the user and by hand
  // appears in GetOrgs once, and both must go.
  std::vector<config::Organization> all = mgr.GetUserOrgs();
  for (auto& o : mgr.GetManualOrgs())
    all.push_back(std::move(o));
  std::stable_sort(
      all.begin(), all.end(),
      [](const config::Organization& a, const config::Organization& b) { return a.name < b.name; });
  // RemoveOrg takes a name out of the user's file at every URL at once; a name the user holds at
  // two URLs is removed by its first entry, and the second has only its token left to delete.
  // A token the keyring could not remove keeps its organisation configured, so that the user
  // sees it and a later logout tries again. An organisation with no token stored anywhere is
  // removed all the same, and said so: only a token that went is reported as removed.
  std::set<std::string> removed_from_user;
  std::set<std::string> kept_in_user;
  std::vector<std::string> kept;
  base::Error first_kept;
  int tokens_removed = 0;
  std::vector<std::string> without_token;
  for (const config::Organization& org : all) {
    auto deleted = mgr.DeleteOrgToken(org.TokenRef());
    if (!deleted.ok()) {
      base::LogDebug("Failed to delete token from keyring",
                     {{"org", org.name}, {"error", deleted.error().Message()}});
      kept.push_back(org.name);
      if (!first_kept) first_kept = deleted.error();
      if (org.token_source != "manual") kept_in_user.insert(org.name);
      continue;
    }
    if (*deleted) {
      ++tokens_removed;
    } else if (std::find(without_token.begin(), without_token.end(), org.name) ==
               without_token.end()) {
      without_token.push_back(org.name);
    }
    base::Error err;
    if (org.token_source == "manual") {
      err = RemoveGlobalOrg(mgr, org);
    } else if (!kept_in_user.contains(org.name) && removed_from_user.insert(org.name).second) {
      err = mgr.RemoveOrg(org.name);
    }
    if (err) return base::Wrap(err, "failed to remove token");
  }
  // A file of the oldest version, brought forward by an earlier start, may still hold copies of
  // the tokens just removed.
  if (base::Error err = mgr.ScrubOlderConfigTokens()) {
    base::LogDebug("Failed to remove tokens from config.json", {{"error", err.Message()}});
  }
  const auto joined = [](const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) {
      text += (text.empty() ? "" : ", ") + tui::VisibleLine(n);
    }
    return text;
  };
  if (!kept.empty()) {
    return base::WithCause(
        fmt::format("the API token(s) of {} could not be removed from the system keyring ({}); "
                    "they stay configured: run 'plovet org logout' again once the keyring answers",
                    joined(kept), first_kept.Message()),
        first_kept);
  }
  const format::Output fo = OutputOf(gctx);
  if (without_token.empty()) {
    out << format::Success("✓ Removed all API tokens.", fo) << "\n";
    return {};
  }
  if (tokens_removed > 0) {
    out << format::Success(fmt::format("✓ Removed {} API token(s).", tokens_removed), fo) << "\n";
  }
  out << fmt::format("No API token was stored for {}; removed from the configuration only.\n",
                     joined(without_token));
  return {};
}

std::unique_ptr<cli::Command> NewCmdOrg(GlobalContext& gctx) {
  auto org =
      std::make_unique<cli::Command>("org <subcommand>", "Manage organizations and API tokens");
  org->aliases = {"orgs", "organizations", "organization", "o"};
  org->disable_flags_in_use_line = true;
  org->AddCommand(NewCmdOrgAuth(gctx));

  auto list = std::make_unique<cli::Command>("list [api-url|alias]", "Show configured tokens");
  list->aliases = {"ls"};
  list->disable_flags_in_use_line = true;
  list->validate_args = MaximumNArgs(1);
  list->run = [&gctx](cli::Command& c, const cli::Args& args) -> base::Error {
    OrgListOptions opts{.config_mgr = gctx.config_mgr,
                        .api = args.empty() ? std::string() : args[0]};
    return RunOrgList(c.Context(), gctx, opts);
  };
  org->AddCommand(std::move(list));

  auto set_default = std::make_unique<cli::Command>("set-default", "Set the default organization");
  set_default->disable_flags_in_use_line = true;
  set_default->validate_args = ExactArgs(1, "org set-default requires an organization name");
  set_default->run = [&gctx](cli::Command&, const cli::Args& args) -> base::Error {
    OrgSetDefaultOptions opts{
        .config_mgr = gctx.config_mgr, .tracker = gctx.tracker, .org_spec = args[0]};
    return RunOrgSetDefault(gctx, opts);
  };
  org->AddCommand(std::move(set_default));

  auto logout = std::make_unique<cli::Command>("logout [flags]", "Remove all tokens");
  logout->validate_args = NoArgs();
  auto force = std::make_shared<bool>(false);
  logout->Flags().Bool(force.get(), "force", "", false, "Skip confirmation prompt");
  logout->run = [&gctx, force](cli::Command&, const cli::Args&) -> base::Error {
    OrgLogoutOptions opts{.config_mgr = gctx.config_mgr, .force = *force};
    return RunOrgLogout(gctx, opts);
  };
  org->AddCommand(std::move(logout));
  org->AddCommand(NewCmdOrgKeyring(gctx));
  return org;
}

}  // namespace plovet::commands

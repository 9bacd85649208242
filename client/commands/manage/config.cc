// `plovet config` and `config update`: a plovet's URL access settings and labels.
#include "client/commands/manage/config.h"

#include <ostream>

#include <fmt/format.h>

#include "client/commands/shared/args.h"
#include "client/commands/shared/errors.h"
#include "client/commands/shared/flags.h"
#include "client/commands/shared/resolve.h"
#include "client/format/format.h"
#include "lib/tui/visible.h"

namespace plovet::commands {
namespace {

std::string JoinLabels(const std::vector<std::string>& labels) {
  std::string out;
  for (const auto& l : labels) {
    if (!out.empty()) out += ", ";
    out += tui::StripControls(l);
  }
  return out;
}

base::Error ShowConfig(const base::Context& ctx, GlobalContext& gctx) {
  auto oc = GetOrgAndClient(ctx, gctx, "");
  if (!oc.ok()) return oc.error();
  auto name = GetPlovetName(gctx, gctx.plovet_override);
  if (!name.ok()) return name.error();
  auto p = oc->client->GetPlovetWithOrg(ctx, *name, OrgInfo(*oc->org));
  if (!p.ok()) return base::Wrap(p.error(), "failed to get plovet config");
  const auto& s = (*p)->URLSettings;
  const std::string auth = s && !s->Auth.empty() ? s->Auth : "plovet";
  const std::string access = s && !s->PrivateAccess.empty() ? s->PrivateAccess : "admins";
  std::ostream& out = gctx.io.Out();
  out << fmt::format("url-auth:       {}\n", tui::StripControls(auth));
  out << fmt::format("private-access: {}\n", tui::StripControls(access));
  if ((*p)->Labels.empty()) {
    out << "labels:   (none)\n";
  } else {
    out << fmt::format("labels:   {}\n", JoinLabels((*p)->Labels));
  }
  return {};
}

std::unique_ptr<cli::Command> NewCmdConfigUpdate(GlobalContext& gctx) {
  auto cmd =
      std::make_unique<cli::Command>("update [flags] [plovet-name]", "Update plovet configuration");
  cmd->validate_args = MaximumNArgs(1);
  cmd->valid_args_function = ValidPlovetNamesFromContext(gctx);
  WithPlovetFlags(*cmd, gctx);
  auto opts = std::make_shared<UpdateOptions>();
  StringVarEnumDescription(*cmd, &opts->url_auth, "url-auth", "", "",
                           {{"public", "No authentication"}, {"plovet", "Require org membership"}},
                           "URL authentication type (\"public\" or \"plovet\")");
  StringVarEnumDescription(*cmd, &opts->private_access, "private-access", "", "",
                           {{"admins", "Only org admins can access private plovet URLs"},
                            {"org_users", "Any org member can access private plovet URLs"}},
                           "Who can access private plovet URLs (\"admins\" or \"org_users\")");
  cmd->Flags().StringArray(&opts->labels, "label", "", {},
                           "Label to apply to the plovet (can be repeated)");
  cmd->Flags().Bool(&opts->clear_labels, "clear-labels", "", false,
                    "Clear all existing labels before applying --label");
  cmd->run = [&gctx, opts](cli::Command& c, const cli::Args& args) -> base::Error {
    if (!args.empty()) gctx.plovet_override = args[0];
    opts->url_auth_set = c.Changed("url-auth");
    opts->private_access_set = c.Changed("private-access");
    if (!opts->url_auth_set && !opts->private_access_set && !c.Changed("label") &&
        !c.Changed("clear-labels")) {
      return NewUsageError(
          "at least one of --url-auth, --private-access, --label, or --clear-labels is required");
    }
    if (opts->url_auth_set && opts->url_auth == "public" && opts->private_access_set) {
      return NewUsageError(
          "--private-access only applies when --url-auth is \"plovet\" (private URLs)");
    }
    auto oc = GetOrgAndClient(c.Context(), gctx, "");
    if (!oc.ok()) return oc.error();
    auto name = GetPlovetName(gctx, gctx.plovet_override);
    if (!name.ok()) return name.error();
    opts->client = oc->client;
    opts->plovet_name = *name;
    return RunUpdate(c.Context(), gctx.io, *opts);
  };
  return cmd;
}

}  // namespace

base::Error RunUpdate(const base::Context& ctx, const IOStreams& io, const UpdateOptions& opts) {
  plovets::UpdatePlovetRequest req;
  if (opts.url_auth_set || opts.private_access_set) {
    plovets::URLSettings s;
    if (opts.url_auth_set) s.Auth = opts.url_auth;
    if (opts.private_access_set) s.PrivateAccess = opts.private_access;
    req.URLSettings = s;
  }
  req.Labels = opts.labels;
  req.ClearLabels = opts.clear_labels;
  if (base::Error err = opts.client->UpdatePlovet(ctx, opts.plovet_name, req)) {
    return base::Wrap(err, "failed to update plovet");
  }
  const format::Output fo{.env = &io.Env(), .fd = io.out_fd};
  io.Out() << fmt::format("Updated {}\n", format::Plovet(opts.plovet_name, fo));
  return {};
}

std::unique_ptr<cli::Command> NewCmdConfig(GlobalContext& gctx) {
  auto cmd =
      std::make_unique<cli::Command>("config [command]", "Show or update plovet configuration");
  cmd->validate_args = MaximumNArgs(1);
  cmd->valid_args_function = ValidPlovetNamesFromContext(gctx);
  WithPlovetFlags(*cmd, gctx);
  cmd->run = [&gctx](cli::Command& c, const cli::Args& args) -> base::Error {
    if (!args.empty()) gctx.plovet_override = args[0];
    return ShowConfig(c.Context(), gctx);
  };
  cmd->AddCommand(NewCmdConfigUpdate(gctx));
  return cmd;
}

}  // namespace plovet::commands

// `plovet url` and `url update`: the older forms of showing and changing a plovet's URL
// authentication mode, kept for scripts and pointing to `info` and `config update`.
#include <ostream>

#include <fmt/format.h>

#include "client/commands/manage/config.h"
#include "client/commands/shared/args.h"
#include "client/commands/shared/flags.h"
#include "client/commands/shared/resolve.h"
#include "client/format/format.h"
#include "lib/tui/visible.h"

namespace plovet::commands {
namespace {

struct UrlUpdateOptions {
  std::string auth{};
  std::shared_ptr<plovets::Client> client{};
  std::string plovet_name{};
};

void PrintURLLine(std::ostream& out, const plovets::Plovet& p, const std::string& name,
                  const format::Output& fo) {
  if (!p.URL.empty()) {
    out << fmt::format("URL: {}\n", tui::StripControls(p.URL));
  } else {
    out << fmt::format("No URL available for plovet {}\n",
                       format::Plovet(tui::StripControls(name), fo));
  }
}

base::Error ShowURL(const base::Context& ctx, GlobalContext& gctx) {
  auto oc = GetOrgAndClient(ctx, gctx, "");
  if (!oc.ok()) return oc.error();
  auto name = GetPlovetName(gctx, "");
  if (!name.ok()) return name.error();
  auto p = oc->client->GetPlovetWithOrg(ctx, *name, OrgInfo(*oc->org));
  if (!p.ok()) return base::Wrap(p.error(), "failed to get plovet info");
  std::ostream& out = gctx.io.Out();
  const format::Output fo{.env = &gctx.io.Env(), .fd = gctx.io.out_fd};
  PrintURLLine(out, **p, *name, fo);
  if (!(*p)->URL.empty()) {
    const auto& s = (*p)->URLSettings;
    if (s && !s->Auth.empty()) {
      out << fmt::format("Auth: {}\n", tui::StripControls(s->Auth));
    } else {
      out << "Auth: plovet\n";
    }
  }
  return {};
}

std::unique_ptr<cli::Command> NewCmdUrlUpdate(GlobalContext& gctx) {
  auto cmd = std::make_unique<cli::Command>("update --auth <type> [flags]",
                                            "Update URL authentication settings");
  cmd->deprecated = "use 'plovet config update --url-auth' instead";
  cmd->validate_args = NoArgs();
  auto opts = std::make_shared<UrlUpdateOptions>();
  StringVarEnumDescription(*cmd, &opts->auth, "auth", "a", "",
                           {{"public", "No authentication"},
                            {"plovet", "Require org membership"},
                            {"default", "Alias for \"plovet\""}},
                           "Authentication type (\"public\" or \"plovet\")")
      .required = true;
  cmd->run = [&gctx, opts](cli::Command& c, const cli::Args&) -> base::Error {
    auto oc = GetOrgAndClient(c.Context(), gctx, "");
    if (!oc.ok()) return oc.error();
    auto name = GetPlovetName(gctx, "");
    if (!name.ok()) return name.error();
    const std::string auth = opts->auth == "default" ? "plovet" : opts->auth;
    if (base::Error err =
            oc->client->UpdateURLSettings(c.Context(), *name, plovets::URLSettings{.Auth = auth})) {
      return base::Wrap(err, "failed to update URL settings");
    }
    std::ostream& out = gctx.io.Out();
    const format::Output fo{.env = &gctx.io.Env(), .fd = gctx.io.out_fd};
    out << fmt::format("Updated URL settings for plovet {}\n",
                       format::Plovet(tui::StripControls(*name), fo));
    out << fmt::format("Auth: {}\n", auth);
    auto again = GetOrgAndClient(c.Context(), gctx, "");
    if (!again.ok()) return base::Wrap(again.error(), "failed to get organization info");
    auto p = again->client->GetPlovetWithOrg(c.Context(), *name, OrgInfo(*again->org));
    if (!p.ok()) return base::Wrap(p.error(), "failed to get updated plovet info");
    PrintURLLine(out, **p, *name, fo);
    return {};
  };
  return cmd;
}

}  // namespace

std::unique_ptr<cli::Command> NewCmdUrl(GlobalContext& gctx) {
  auto cmd =
      std::make_unique<cli::Command>("url [flags] [subcommand]", "Manage plovet URL settings");
  cmd->deprecated =
      "use 'plovet info' to view the URL or 'plovet config update --url-auth' to change its auth "
      "setting";
  cmd->validate_args = cli::ArbitraryArgs;
  WithPlovetFlags(*cmd, gctx);
  cmd->run = [&gctx](cli::Command& c, const cli::Args&) -> base::Error {
    return ShowURL(c.Context(), gctx);
  };
  cmd->AddCommand(NewCmdUrlUpdate(gctx));
  return cmd;
}

}  // namespace plovet::commands

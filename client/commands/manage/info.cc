// `plovet info`: a plovet's URL, its URL authentication mode and its labels.
#include <ostream>

#include <fmt/format.h>

#include "client/commands/manage/config.h"
#include "client/commands/shared/args.h"
#include "client/commands/shared/flags.h"
#include "client/commands/shared/resolve.h"
#include "client/format/format.h"
#include "lib/tui/visible.h"

namespace plovet::commands {

std::unique_ptr<cli::Command> NewCmdInfo(GlobalContext& gctx) {
  auto cmd = std::make_unique<cli::Command>("info [flags] [plovet-name]",
                                            "Show plovet info including URL and labels");
  cmd->validate_args = MaximumNArgs(1);
  cmd->valid_args_function = ValidPlovetNamesFromContext(gctx);
  WithPlovetFlags(*cmd, gctx);
  cmd->run = [&gctx](cli::Command& c, const cli::Args& args) -> base::Error {
    if (!args.empty()) gctx.plovet_override = args[0];
    auto oc = GetOrgAndClient(c.Context(), gctx, "");
    if (!oc.ok()) return oc.error();
    auto name = GetPlovetName(gctx, gctx.plovet_override);
    if (!name.ok()) return name.error();
    auto p = oc->client->GetPlovetWithOrg(c.Context(), *name, OrgInfo(*oc->org));
    if (!p.ok()) return base::Wrap(p.error(), "failed to get plovet info");
    std::ostream& out = gctx.io.Out();
    const format::Output fo{.env = &gctx.io.Env(), .fd = gctx.io.out_fd};
    if (!(*p)->URL.empty()) {
      const auto& s = (*p)->URLSettings;
      out << fmt::format("URL:  {}\n", tui::StripControls((*p)->URL));
      out << fmt::format("Auth: {}\n",
                         tui::StripControls(s && !s->Auth.empty() ? s->Auth : "plovet"));
    } else {
      out << fmt::format("No URL available for plovet {}\n",
                         format::Plovet(tui::StripControls(*name), fo));
    }
    if (!(*p)->Labels.empty()) {
      std::string joined;
      for (const auto& l : (*p)->Labels) {
        if (!joined.empty()) joined += ", ";
        joined += tui::StripControls(l);
      }
      out << fmt::format("Labels: {}\n", joined);
    }
    return {};
  };
  return cmd;
}

}  // namespace plovet::commands

// `plovet use`: binds the working directory to a plovet by writing its .plovet file, or removes
// that file with --unset.
#include <ostream>

#include <fmt/format.h>

#include "client/commands/manage/config.h"
#include "client/commands/manage/list.h"
#include "client/commands/shared/flags.h"
#include "client/commands/shared/resolve.h"
#include "client/config/plovet_file.h"
#include "client/format/format.h"
#include "client/prompts/prompts.h"
#include "lib/base/atomicfile.h"
#include "lib/tui/form.h"
#include "lib/tui/visible.h"

namespace plovet::commands {
namespace {

struct UseOptions {
  std::shared_ptr<plovets::Client> client{};
  std::shared_ptr<config::Organization> org{};
  bool remove = false;
  std::string plovet_name{};
};

base::Result<std::string> SelectPlovet(const base::Context& ctx, GlobalContext& gctx,
                                       const UseOptions& opts, const format::Output& fo) {
  auto result = ListPlovetsResult(ctx, *opts.client, "");
  if (!result.ok()) return result.error();
  if (result->Plovets.empty()) {
    // An organisation from a token in the environment has no name to give.
    if (opts.org->name.empty()) return base::New("no plovets found");
    return base::Errorf(
        "no plovets found in organization {}",
        format::Org(tui::StripControls(format::GetOrgDisplayName(opts.org->name, opts.org->url)),
                    fo));
  }
  std::vector<tui::Option> options;
  for (const auto& p : result->Plovets) {
    options.push_back({.label = tui::StripControls(fmt::format("{} ({})", p->Name(), p->Status)),
                       .value = p->Name()});
  }
  tui::Select select;
  select.Title("Select a plovet").Height(15).Options(std::move(options));
  if (base::Error run = prompts::RunSelect(ctx, select, PromptIOOf(gctx))) return run;
  return select.GetValue();
}

base::Error RunUse(const base::Context& ctx, GlobalContext& gctx, UseOptions& opts) {
  std::ostream& out = gctx.io.Out();
  const format::Output fo{.env = &gctx.io.Env(), .fd = gctx.io.out_fd};
  if (opts.remove) {
    if (base::Error err = config::RemovePlovetFile()) {
      if (base::IsNotExist(err)) return base::New("no .plovet file found in the current directory");
      return base::Wrap(err, "failed to remove .plovet file");
    }
    out << fmt::format("{} Removed .plovet file from current directory\n",
                       format::Success("✓", fo));
    return {};
  }
  if (opts.plovet_name.empty()) {
    auto chosen = SelectPlovet(ctx, gctx, opts, fo);
    if (!chosen.ok()) return chosen.error();
    opts.plovet_name = *chosen;
  }
  if (base::Error err = config::WritePlovetFile(opts.org->name, opts.plovet_name)) {
    return base::Wrap(err, "failed to create .plovet file");
  }
  out << fmt::format("{} Now using plovet {}", format::Success("✓", fo),
                     format::Plovet(tui::StripControls(opts.plovet_name), fo));
  if (!opts.org->name.empty()) {
    out << " from organization "
        << format::Org(tui::StripControls(format::GetOrgDisplayName(opts.org->name, opts.org->url)),
                       fo);
  }
  out << "\n";
  out << "\nOther commands in this directory will use this plovet by default.\n";
  out << fmt::format("To unset, run: {}\n", format::Command("plovet use --unset", fo));
  return {};
}

}  // namespace

std::unique_ptr<cli::Command> NewCmdUse(GlobalContext& gctx) {
  auto cmd = std::make_unique<cli::Command>("use [flags] [plovet-name]",
                                            "Activate a plovet for the current directory");
  cmd->validate_args = cli::ArbitraryArgs;
  cmd->valid_args_function = ValidPlovetNamesFromContext(gctx);
  WithPlovetFlags(*cmd, gctx);
  auto opts = std::make_shared<UseOptions>();
  cmd->Flags().Bool(&opts->remove, "unset", "", false,
                    "Remove the .plovet file from the current directory");
  cmd->run = [&gctx, opts](cli::Command& c, const cli::Args& args) -> base::Error {
    if (!args.empty()) opts->plovet_name = args[0];
    auto oc = GetOrgAndClient(c.Context(), gctx, "");
    if (!oc.ok() && !opts->remove) return oc.error();
    if (oc.ok()) {
      opts->client = oc->client;
      opts->org = oc->org;
    }
    return RunUse(c.Context(), gctx, *opts);
  };
  return cmd;
}

}  // namespace plovet::commands

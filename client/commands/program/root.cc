// The root command, its help, usage and flag-error functions, and the help page lookup.
#include "client/commands/program/root.h"

#include <algorithm>
#include <csignal>
#include <ostream>

#include <fmt/format.h>

#include "client/commands/accounts/auth_setup.h"
#include "client/commands/accounts/keyring.h"
#include "client/commands/accounts/login.h"
#include "client/commands/accounts/org.h"
#include "client/commands/exec/console.h"
#include "client/commands/exec/exec.h"
#include "client/commands/exec/exec_http_post.h"
#include "client/commands/exec/sessions.h"
#include "client/commands/files/api.h"
#include "client/commands/files/checkpoint.h"
#include "client/commands/files/file.h"
#include "client/commands/manage/config.h"
#include "client/commands/manage/create.h"
#include "client/commands/manage/destroy.h"
#include "client/commands/manage/list.h"
#include "client/commands/program/upgrade.h"
#include "client/commands/proxy/proxy.h"
#include "client/commands/shared/args.h"
#include "client/commands/shared/errors.h"
#include "lib/base/quote.h"
#include "lib/base/signals.h"
#include "lib/cli/pager.h"
#include "lib/tui/visible.h"

namespace plovet::commands {

base::Result<std::string_view> GetHelpDoc(const std::vector<std::string>& words) {
  auto page = EmbeddedHelpPages().ForPath(words);
  if (!page.ok()) {
    return base::Errorf("no help available for {}",
                        base::Quote(fmt::format("{}", fmt::join(words, " "))));
  }
  return *page;
}

base::Error PrintHelp(cli::Command& cmd, const std::vector<std::string>& words, bool use_pager,
                      const base::Env& env) {
  auto page = GetHelpDoc(words);
  if (!page.ok()) return page.error();
  // Ctrl-C at the pager's prompt is the pager's: the program must not end under it and hand the
  // terminal back to the shell while the pager still reads it.
  std::unique_ptr<base::SignalSubscription> held;
  if (use_pager) held = base::NotifySignals({SIGINT, SIGQUIT});
  return cli::ShowText(*page, cmd.Out(),
                       use_pager ? cli::PagerMode::kUsePager : cli::PagerMode::kNoPager, env);
}

void RootHelp(cli::Command& cmd, const cli::Args& args, const base::Env& env,
              base::Error* help_error) {
  if (!cmd.Runnable() && !args.empty()) {
    cmd.Err() << "Error: Unknown " << cmd.Name() << " subcommand '" << tui::VisibleControls(args[0])
              << "'\n\n";
    (void)cmd.GetUsageFunc()(cmd);
    if (help_error != nullptr) *help_error = NewExitError(2);
    return;
  }
  bool use_pager = true;
  if (const cli::Flag* f = cmd.LookupFlag("no-pager"); f != nullptr && f->value) {
    use_pager = f->value->String() != "true";
  }
  (void)PrintHelp(cmd, SubcommandPath(cmd), use_pager, env);
}

base::Error RootUsage(cli::Command& cmd) {
  cmd.Err() << "Usage of " << cmd.Name() << ":\n";
  auto listing = [&](const std::vector<const cli::Flag*>& flags) {
    const bool any =
        std::any_of(flags.begin(), flags.end(), [](const cli::Flag* f) { return !f->hidden; });
    if (any) cmd.Err() << cli::FlagUsages(flags);
  };
  listing(cmd.LocalFlags());
  listing(cmd.InheritedFlags());
  return {};
}

base::Error RootFlagError(cli::Command&, base::Error err) {
  return NewUsageError(std::move(err));
}

RootCommand NewCmdRoot(GlobalContext& gctx, cli::Streams streams) {
  RootCommand out;
  auto root = std::make_unique<cli::Command>("plovet [flags] <command>", "Plovet Environment CLI");
  root->validate_args = cli::ArbitraryArgs;
  root->version = gctx.version_full;
  root->SetStreams(streams);
  root->usage_func = RootUsage;
  root->flag_error_func = RootFlagError;
  root->help_func = [&gctx, help_error = out.help_error](cli::Command& cmd, const cli::Args& args) {
    RootHelp(cmd, args, gctx.io.Env(), help_error.get());
  };
  root->PersistentFlags().Bool(&gctx.no_pager, "no-pager", "", false,
                               "Write help output to stdout instead of the system pager");
  root->run = [&gctx](cli::Command& cmd, const cli::Args&) -> base::Error {
    if (base::Error err = PrintHelp(cmd, {"plovet"}, !gctx.no_pager, gctx.io.Env())) return err;
    return NewExitError(2);
  };

  // What other commands call through gctx, whichever command runs.
  InstallOrganizationSelection(gctx);
  InstallConsoleRunner(gctx);
  InstallPlovetCreation(gctx);
  SetExecHTTPPostRunner(RunExecHTTPPost);
  // First-level commands in their fixed order, each built when first needed: a run that names
  // one command builds that one alone; help, completion and flags given before the command word
  // build them all.
  struct First {
    const char* name;
    std::vector<std::string> aliases;
    std::unique_ptr<cli::Command> (*build)(GlobalContext&);
  };
  const First first[] = {
      {"login", {}, NewCmdLogin},
      {"logout", {}, NewCmdLogout},
      {"exec", {"x"}, NewCmdExec},
      {"attach", {"a"}, NewCmdAttach},
      {"sessions", {"session", "s"}, NewCmdSessions},
      {"checkpoint", {"checkpoints"}, NewCmdCheckpoint},
      {"console", {"c"}, NewCmdConsole},
      {"restore", {}, NewCmdRestore},
      {"create", {}, NewCmdCreate},
      {"destroy", {}, NewCmdDestroy},
      {"use", {}, NewCmdUse},
      {"list", {"ls"}, NewCmdList},
      {"org", {"orgs", "organizations", "organization", "o"}, NewCmdOrg},
      {"auth", {}, NewCmdAuth},
      {"proxy", {}, NewCmdProxy},
      {"api", {}, NewCmdApi},
      {"upgrade",
       {},
       [](GlobalContext& g) {
         return NewCmdUpgrade(g);
       }},
      {"config", {}, NewCmdConfig},
      {"info", {}, NewCmdInfo},
      {"url", {}, NewCmdUrl},
      {"keyring", {}, NewCmdKeyring},
      {"file", {}, NewCmdFile},
      {"completion", {}, NewCmdCompletion},
      {"help", {}, NewCmdHelp},
  };
  for (const First& f : first) {
    root->AddLazyCommand(f.name, f.aliases, [&gctx, build = f.build] { return build(gctx); });
  }
  out.root = std::move(root);
  return out;
}

}  // namespace plovet::commands

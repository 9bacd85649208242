// `plovet console`, and the console entry that `create` and `attach` share.
#include "client/commands/exec/console.h"

#include <fmt/format.h>

#include "client/commands/shared/args.h"
#include "client/commands/shared/flags.h"
#include "client/commands/shared/global_context.h"
#include "client/commands/shared/resolve.h"
#include "client/format/api_messages.h"
#include "lib/base/term.h"
#include "macaroon/base64.h"
#include "sdk/filesystem.h"
#include "sdk/path_segment.h"
#include "sdk/plovet.h"

namespace plovet::commands {

std::vector<std::string> ConsoleShellVars(const base::Env& env) {
  std::vector<std::string> out;
  for (const char* name :
       {"BASH_VERSION", "ZSH_VERSION", "FISH_VERSION", "KSH_VERSION", "tcsh", "SHELL"}) {
    const std::string value = env.Get(name);
    if (!value.empty()) out.push_back(std::string(name) + "=" + value);
  }
  return out;
}

std::string ConsoleEnvVars(const base::Env& env, const TerminfoUpload& upload,
                           const InfocmpFunc& infocmp) {
  std::vector<std::string> vars = ConsoleShellVars(env);
  if (auto info = GetTerminfoData(env, infocmp)) {
    // The plovet gets the letter layout whichever layout the entry was found in.
    const std::string path =
        fmt::format("/usr/share/terminfo/{}/{}", info->term.substr(0, 1), info->term);
    if (base::Error err = upload(path, info->entry)) {
      vars.push_back("PLOVET_TERMINFO_DATA=" + macaroon::Base64Encode(info->entry));
    }
  }
  return fmt::format("{}", fmt::join(vars, ","));
}

base::Error RunConsole(const base::Context& ctx, GlobalContext& gctx, ExecOptions& opts) {
  // The shell reads its keys from this terminal. Input of another kind gives it no end it would
  // see (a terminal session has no end-of-input message, and an end-of-file key sent ahead is
  // lost when the shell takes the terminal over), so such a console would wait for ever.
  // A name no request may carry is refused as every other command refuses it, first.
  if (auto segment = plovets::PathSegment("plovet name", opts.Plovet->Name()); !segment.ok()) {
    return segment.error();
  }
  if (!base::IsTerminal(gctx.io.in_fd)) return kConsoleNeedsTerminal;
  const std::shared_ptr<plovets::Plovet> plovet = opts.Plovet;
  opts.EnvVars =
      ConsoleEnvVars(gctx.io.Env(), [&](const std::string& path, const std::string& entry) {
        plovets::PlovetFS fs = plovet->FilesystemAt("/");
        return fs.WriteFileContext(ctx, path, entry, 0644);
      });
  opts.TTY = true;
  opts.Args = {std::string(kConsoleProgram)};
  return RunExec(ctx, gctx, opts);
}

std::unique_ptr<cli::Command> NewCmdConsole(GlobalContext& gctx) {
  auto cmd = std::make_unique<cli::Command>("console [flags]",
                                            "Open an interactive shell in the plovet environment");
  cmd->aliases = {"c"};
  cmd->validate_args = NoArgs();
  WithPlovetFlags(*cmd, gctx);
  auto opts = std::make_shared<ConsoleOptions>();
  auto& f = cmd->Flags();
  f.Bool(&opts->NoPortForward, "no-port-forward", "", false,
         "Disable automatic local port forwarding for ports opened by the console");
  f.Bool(&opts->UseControl, "control", "", false,
         "Use control channel (persistent WebSocket connection)")
      .hidden = true;
  cmd->run = [&gctx, opts](cli::Command& c, const cli::Args&) -> base::Error {
    opts->Logger = gctx.logger;
    // A console counts as a use of the plovet, as an exec does.
    opts->Tracker = gctx.tracker;
    auto r = GetOrgClientAndPlovetWithOp(c.Context(), gctx, gctx.org_override, gctx.plovet_override,
                                         "exec");
    if (r.ok()) {
      opts->Org = r->org;
      opts->Plovet = r->plovet;
    } else {
      if (!base::Is(r.error(), ErrPlovetNameRequired) || !format::IsTTY(gctx.io.out_fd)) {
        return r.error();
      }
      auto oc = GetOrgAndClient(c.Context(), gctx, gctx.org_override);
      if (!oc.ok()) return oc.error();
      auto chosen = SelectPlovetInteractive(gctx, *oc->org, *oc->client);
      if (!chosen.ok()) return chosen.error();
      gctx.plovet_override = (*chosen)->Name();
      opts->Org = oc->org;
      opts->Plovet = *chosen;
    }
    return RunConsole(c.Context(), gctx, *opts);
  };

  InstallConsoleRunner(gctx);
  return cmd;
}

void InstallConsoleRunner(GlobalContext& gctx) {
  gctx.run_console = [](const base::Context& ctx, GlobalContext& g,
                        const ConsoleHandover& handover) -> base::Error {
    ExecOptions o;
    o.Logger = handover.logger;
    o.Tracker = g.tracker;
    o.Org = handover.org;
    o.Plovet = handover.plovet;
    return RunConsole(ctx, g, o);
  };
}

}  // namespace plovet::commands

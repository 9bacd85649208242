// The command tree: the root with its global flag, the first-level commands, and help shown
// from the embedded pages through the pager.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/commands/shared/global_context.h"
#include "lib/base/error.h"
#include "lib/cli/command.h"
#include "lib/cli/help_pages.h"

namespace plovet::commands {

/// The embedded help pages of the families' help/ folders, one per command path.
const cli::HelpPages& EmbeddedHelpPages();

/// The root command and what its help function decided: help has no error result of its own, so
/// an unknown subcommand of a group leaves its status here (an ExitError of 2) for the caller.
struct RootCommand {
  std::unique_ptr<cli::Command> root{};
  std::shared_ptr<base::Error> help_error = std::make_shared<base::Error>();
};

/// Builds the whole tree: "plovet [flags] <command>" with --no-pager and --version, and its
/// first-level commands in their fixed order. `streams` are the tree's output streams.
RootCommand NewCmdRoot(GlobalContext& gctx, cli::Streams streams);

/// The page of a command path, or "no help available for "<words>"".
base::Result<std::string_view> GetHelpDoc(const std::vector<std::string>& words);

/// Shows the page of `words`: through the pager when `use_pager` and it works, else written to
/// the command's standard output.
base::Error PrintHelp(cli::Command& cmd, const std::vector<std::string>& words, bool use_pager,
                      const base::Env& env);

/// The help function of every command: "Error: Unknown <group> subcommand '<word>'" and the usage
/// text for a group given a word that names none of its subcommands (and an ExitError of 2 in
/// `*help_error`), the command's page otherwise.
void RootHelp(cli::Command& cmd, const cli::Args& args, const base::Env& env,
              base::Error* help_error);
/// "Usage of <name>:" and the listings of the command's own and inherited flags, to the error
/// stream.
base::Error RootUsage(cli::Command& cmd);
/// Every flag-parsing error becomes a UsageError without a hint.
base::Error RootFlagError(cli::Command& cmd, base::Error err);

std::unique_ptr<cli::Command> NewCmdExec(GlobalContext& gctx);
std::unique_ptr<cli::Command> NewCmdHelp(GlobalContext& gctx);
std::unique_ptr<cli::Command> NewCmdCompletion(GlobalContext& gctx);

}  // namespace plovet::commands

// `plovet completion <shell>`: the completion script of the whole tree for one shell.
#include "client/commands/program/root.h"
#include "client/commands/shared/args.h"
#include "lib/cli/completion_scripts.h"

namespace plovet::commands {

std::unique_ptr<cli::Command> NewCmdCompletion(GlobalContext&) {
  auto cmd = std::make_unique<cli::Command>("completion <bash|zsh|fish|powershell>",
                                            "Generate shell completion scripts");
  cmd->valid_args = {"bash", "zsh", "fish", "powershell"};
  cmd->validate_args =
      cli::MatchAll({ExactArgs(1, "completion requires a shell name"), cli::OnlyValidArgs});
  cmd->disable_flags_in_use_line = true;
  cmd->run = [](cli::Command& c, const cli::Args& args) -> base::Error {
    auto shell = cli::ParseShell(args[0]);
    if (!shell.ok()) return shell.error();
    return cli::WriteCompletionScript(c.Root(), *shell, c.Out());
  };
  return cmd;
}

}  // namespace plovet::commands

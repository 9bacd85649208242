// `plovet help [command]`: shows the page of a command path.
#include <string>
#include <vector>

#include "client/commands/program/root.h"

namespace plovet::commands {

std::unique_ptr<cli::Command> NewCmdHelp(GlobalContext& gctx) {
  auto cmd = std::make_unique<cli::Command>("help [command]", "Show help for a command");
  cmd->validate_args = cli::ArbitraryArgs;
  cmd->disable_flags_in_use_line = true;
  cmd->valid_args_function = [](cli::Command& c, const std::vector<std::string>& args,
                                std::string_view to_complete) {
    cli::Completions topics = EmbeddedHelpPages().Topics(args, to_complete, "plovet");
    if (!args.empty()) return topics;
    // Hidden commands keep their pages but are not offered.
    std::erase_if(topics.candidates, [&c](const std::string& candidate) {
      const std::string name = candidate.substr(0, candidate.find('\t'));
      for (const auto& child : c.Root().Children()) {
        if (child->hidden && child->Name() == name) return true;
      }
      return false;
    });
    return topics;
  };
  // Aliases are not resolved: the words name a page as they are.
  cmd->run = [&gctx](cli::Command& c, const cli::Args& args) -> base::Error {
    const std::vector<std::string> words = args.empty() ? std::vector<std::string>{"plovet"} : args;
    return PrintHelp(c, words, !gctx.no_pager, gctx.io.Env());
  };
  return cmd;
}

}  // namespace plovet::commands

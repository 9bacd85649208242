// Shell completion scripts that call the program back through the __complete command.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "lib/base/error.h"
#include "lib/cli/command.h"

namespace plovet::cli {

enum class Shell { kBash, kZsh, kFish, kPowerShell };

/// "bash", "zsh", "fish" or "powershell"; anything else fails with `unsupported shell "x"`.
base::Result<Shell> ParseShell(std::string_view name);

/// The script that registers completion for `program`. The candidates come from the program at
/// completion time, so one script serves any command tree; descriptions are shown where the
/// shell can show them.
std::string CompletionScript(Shell shell, std::string_view program);

/// Writes the script for the tree's program (the root's name) to `out`.
base::Error WriteCompletionScript(const Command& root, Shell shell, std::ostream& out);

}  // namespace plovet::cli

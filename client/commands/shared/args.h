// Argument validators, the command path below the root, and the small text helper of the
// remote-path commands.
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "lib/cli/command.h"

namespace plovet::commands {

/// At most `n` words; the first extra one fails with the UsageError
/// "unexpected argument '<word>'".
cli::ArgsFunc MaximumNArgs(std::size_t n);
/// Exactly `n` words. More fail as MaximumNArgs; fewer with `message` when non-empty, else
/// "<path> takes exactly <n> argument(s)" (the SubcommandPath joined by blanks). UsageErrors
/// without a hint.
cli::ArgsFunc ExactArgs(std::size_t n, std::string message = {});
/// At least `n` words; fewer fail with `message`, else "<path> requires at least <n>
/// argument(s)". A UsageError without a hint.
cli::ArgsFunc MinimumNArgs(std::size_t n, std::string message = {});
/// The shared validator of the commands that take no words.
const cli::ArgsFunc& NoArgs();

/// The names below the root, outermost first; the root's own name for the root.
using cli::SubcommandPath;

/// The text before the last `sep`, the text after it, and whether `sep` occurred (the whole
/// text, "" and false when not).
std::tuple<std::string, std::string, bool> CutLast(std::string_view s, std::string_view sep);

}  // namespace plovet::commands

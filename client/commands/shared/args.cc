// Argument validators.
#include "client/commands/shared/args.h"

#include <fmt/format.h>

#include "client/commands/shared/errors.h"

namespace plovet::commands {
namespace {

std::string JoinPath(const cli::Command& cmd) {
  return fmt::format("{}", fmt::join(SubcommandPath(cmd), " "));
}

const char* Noun(std::size_t n) {
  return n <= 1 ? "argument" : "arguments";
}

base::Error Unexpected(const std::string& word) {
  return NewUsageError(fmt::format("unexpected argument '{}'", word));
}

}  // namespace

cli::ArgsFunc MaximumNArgs(std::size_t n) {
  return [n](cli::Command&, const cli::Args& args) -> base::Error {
    if (args.size() > n) return Unexpected(args[n]);
    return {};
  };
}

cli::ArgsFunc ExactArgs(std::size_t n, std::string message) {
  return
      [n, message = std::move(message)](cli::Command& cmd, const cli::Args& args) -> base::Error {
        if (args.size() > n) return Unexpected(args[n]);
        if (args.size() < n) {
          if (!message.empty()) return NewUsageError(message);
          return NewUsageError(fmt::format("{} takes exactly {} {}", JoinPath(cmd), n, Noun(n)));
        }
        return {};
      };
}

cli::ArgsFunc MinimumNArgs(std::size_t n, std::string message) {
  return
      [n, message = std::move(message)](cli::Command& cmd, const cli::Args& args) -> base::Error {
        if (args.size() >= n) return {};
        if (!message.empty()) return NewUsageError(message);
        return NewUsageError(fmt::format("{} requires at least {} {}", JoinPath(cmd), n, Noun(n)));
      };
}

const cli::ArgsFunc& NoArgs() {
  static const auto* no_args = new cli::ArgsFunc(MaximumNArgs(0));
  return *no_args;
}

std::tuple<std::string, std::string, bool> CutLast(std::string_view s, std::string_view sep) {
  const std::size_t i = s.rfind(sep);
  if (i == std::string_view::npos) return {std::string(s), std::string(), false};
  return {std::string(s.substr(0, i)), std::string(s.substr(i + sep.size())), true};
}

}  // namespace plovet::commands

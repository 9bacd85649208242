// Exit-status errors and the mapping of outcomes to statuses.
#include "client/commands/shared/errors.h"

#include <csignal>
#include <ostream>

#include "lib/cli/command.h"
#include "lib/tui/visible.h"

namespace plovet::commands {

std::string ExitError::Message() const {
  return err_ ? err_.Message() : "exit code " + std::to_string(code_);
}

base::Error NewUsageError(base::Error err, std::string hint) {
  return base::Make<UsageError>(std::move(err), std::move(hint));
}

base::Error NewUsageError(std::string text, std::string hint) {
  return NewUsageError(base::New(std::move(text)), std::move(hint));
}

base::Error NewExitError(std::int64_t code, base::Error err) {
  return base::Make<ExitError>(code, std::move(err));
}

base::Error NewOutputClosedExit() {
  return NewExitError(128 + SIGPIPE);
}

int ExitStatusForCode(std::int64_t code) {
  const int low = static_cast<int>(static_cast<std::uint64_t>(code) & 0xffU);
  if (low == 0 && code != 0) return 1;
  return low;
}

int ExitStatusFor(const base::Error& error, const cli::Command* reached, std::ostream& err) {
  if (!error) return 0;
  // A cancellation wins over an ExitError or UsageError that wraps it.
  if (base::Is(error, base::kCanceled)) return 1;
  if (const auto* exit = base::As<ExitError>(error)) return ExitStatusForCode(exit->Code());
  // Error texts carry what the service answered and names from files and the command line, so
  // their control characters are shown, never sent to the terminal.
  if (const auto* usage = base::As<UsageError>(error)) {
    err << "Error: " << tui::VisibleLine(error.Message()) << "\n";
    if (reached != nullptr) err << "\nUsage: " << tui::VisibleLine(reached->UseLine()) << "\n";
    if (!usage->Hint().empty()) err << "\n" << tui::VisibleLine(usage->Hint()) << "\n";
    return 2;
  }
  err << "Error: " << tui::VisibleLine(error.Message()) << "\n";
  return 1;
}

}  // namespace plovet::commands

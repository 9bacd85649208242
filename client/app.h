// The program's start-up and its one command run: the debug pre-scan, the logger, and the run
// of the command tree with the mapping of its outcome to the exit status.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/commands/shared/global_context.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/base/log.h"

namespace plovet::client {

/// Opens /dev/null on each of the standard descriptors 0, 1 and 2 that is not open (read-only
/// for 0, write-only for the others). Called first in main: with one of them closed, the next
/// descriptor the program opens would take its number, and a remote command would read, or its
/// output be written to, a descriptor of the program's own.
void EnsureStandardDescriptors();

/// The arguments with every debug flag before the first "--" taken out.
struct DebugScan {
  /// The last debug flag's target: "stdout" for a bare --debug, the text after "=" for
  /// --debug=<x> (possibly empty); empty when none was given.
  std::string target{};
  /// Every other argument in order, the program name first; "--" and all after it unchanged.
  std::vector<std::string> args{};
};
DebugScan DebugPreScan(const std::vector<std::string>& argv);

/// Installs the process logger for `target`: "-" and "stdout" log to standard output, any other
/// non-empty text appends to that file (created with mode 0644), empty discards everything.
/// With a target the service library's debug lines are switched on too. The error is the open's
/// ("open <path>: <reason>"); nothing is installed then.
base::Result<std::shared_ptr<base::LogSink>> SetupLogger(const std::string& target);

/// What the run adds around the command: the update check. Both may be empty.
struct RunHooks {
  /// Starts the background update check for the command about to run (never for upgrade);
  /// `program` is the program name as invoked. Gives the printer of its notice, which the run
  /// calls after a successful command.
  std::function<std::function<void()>(commands::GlobalContext& gctx, const std::string& program)>
      start_update_check{};
};

/// Builds the tree, rewrites deprecated flags, executes the command named by `args` (program
/// name first) and gives the exit status; what the user must see about a failure goes to the
/// context's error stream.
int Run(const base::Context& ctx, commands::GlobalContext& gctx,
        const std::vector<std::string>& args, const RunHooks& hooks = {});

}  // namespace plovet::client

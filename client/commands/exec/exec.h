// `plovet exec`: the repeatable --file value, the remote environment, the HTTP POST mode's slot
// and the entry that prepares a run and hands it to the driver (exec_driver.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/commands/exec/exec_options.h"
#include "lib/base/context.h"
#include "lib/base/env.h"
#include "lib/base/error.h"
#include "lib/base/log.h"
#include "lib/base/signals.h"
#include "lib/cli/flags.h"

namespace plovet::commands {

struct GlobalContext;

/// The value of the repeatable --file flag: "source:dest", split at the first ":".
class FileFlags final : public cli::Value {
 public:
  explicit FileFlags(std::vector<FileSpec>* target) : target_(target) {}
  base::Error Set(std::string_view text) override;
  /// The generic list form, "[{a b} {c d}]".
  [[nodiscard]] std::string String() const override;
  [[nodiscard]] std::string Type() const override { return "file"; }

 private:
  std::vector<FileSpec>* target_;
};

/// The remote environment: the --env pieces (split at every ",", trimmed, empty ones kept), then
/// with a terminal the local TERM, COLORTERM, LANG and LC_ALL that are set, not empty and not
/// already given.
std::vector<std::string> BuildExecEnv(std::string_view env_vars, bool tty, const base::Env& env);

/// How many uploads run at the same time.
inline constexpr std::size_t kMaxParallelUploads = 8;

/// The HTTP POST exec mode (--http-post); while empty that mode reports that this build lacks it.
using ExecHTTPPostFunc =
    std::function<base::Error(const base::Context& ctx, GlobalContext& gctx,
                              const ExecOptions& opts, const std::vector<std::string>& env)>;
void SetExecHTTPPostRunner(ExecHTTPPostFunc run);

/// Runs the command of `opts` in its plovet: uploads, start with retries, the session and its
/// exit status (a remote status travels as an ExitError). `sigs` is the subscription to SIGINT,
/// SIGTERM and SIGQUIT of a caller that already watches them (capacity 1); null makes one. The
/// HTTP POST mode catches no signal and drops it.
base::Error RunExec(const base::Context& ctx, GlobalContext& gctx, ExecOptions& opts,
                    std::unique_ptr<base::SignalSubscription> sigs = nullptr);

}  // namespace plovet::commands

// `plovet exec`: the options record shared with the console command, the repeatable --file
// value, the remote environment and the entry that prepares a run and hands it to the session
// driver.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/context.h"
#include "lib/base/env.h"
#include "lib/base/error.h"
#include "lib/base/log.h"
#include "lib/cli/flags.h"

namespace plovet::config {
struct Organization;
}  // namespace plovet::config
namespace plovet::plovettrack {
class KnownPlovetsHandle;
}  // namespace plovet::plovettrack
namespace plovet::plovets {
class Plovet;
}  // namespace plovet::plovets

namespace plovet::commands {

struct GlobalContext;

/// One upload: a local file and where it goes in the plovet.
struct FileSpec {
  std::string source{};
  std::string dest{};
};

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

/// Fields in the order of the program's design; the console command embeds the record whole.
struct ExecOptions {
  std::shared_ptr<base::LogSink> Logger{};
  plovettrack::KnownPlovetsHandle* Tracker = nullptr;
  std::vector<std::string> Args{};
  std::string EnvVars{};
  std::vector<FileSpec> Files{};
  bool HTTPPost = false;
  std::shared_ptr<config::Organization> Org{};
  bool NoPortForward = false;
  std::shared_ptr<plovets::Plovet> Plovet{};
  bool TTY = false;
  bool UseControl = false;
  std::string WorkingDir{};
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

/// Opens `url` in the desktop's browser with xdg-open, without waiting for it (the child is
/// reaped in the background); fails when it cannot be started.
base::Error OpenBrowser(const std::string& url);

/// Runs the command of `opts` in its plovet: uploads, start with retries, the session and its
/// exit status (a remote status travels as an ExitError).
base::Error RunExec(const base::Context& ctx, GlobalContext& gctx, ExecOptions& opts);

}  // namespace plovet::commands

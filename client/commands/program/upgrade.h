// `plovet upgrade`: replaces the program's executable with the build its release channel
// publishes for this platform, after checking the download's size and SHA-256 digest.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "client/commands/shared/global_context.h"
#include "client/release/release.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/base/tuning.h"
#include "lib/cli/command.h"
#include "lib/net/http_client.h"

namespace plovet::commands {

/// The dependencies, then the flags.
struct UpgradeOptions {
  /// Null: nothing is recorded (and --set-channel fails).
  config::Manager* config_mgr = nullptr;
  /// The running program's version; may be empty.
  std::string version{};
  /// The release store; empty: release::DefaultBaseURL.
  std::string base_url{};
  /// The executable to replace; empty: the running one.
  std::string exe_override{};
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
  /// Where the confirmation is asked.
  int in_fd = 0;
  int out_fd = 1;
  const base::Env* env = nullptr;
  /// Null: the process's default transport (store and downloads).
  std::shared_ptr<net::Transport> transport{};
  /// Stamps the recorded check time.
  const base::WallClock* clock = &base::SystemWallClock();
  /// The asking of the confirmation (title, description); empty: the program's prompt on the
  /// descriptors above.
  std::function<base::Result<bool>(const std::string&, const std::string&)> confirm{};

  bool check_only = false;
  bool force = false;
  std::string set_channel{};
  std::string target_channel{};
  std::string target_version{};
};

/// Called instead of running when a test gives one.
using UpgradeRunFunc = std::function<base::Error(const base::Context&, UpgradeOptions&)>;

std::unique_ptr<cli::Command> NewCmdUpgrade(GlobalContext& gctx, UpgradeRunFunc run_f = {});

/// Checks, asks, downloads and replaces (see the help page). A declined or failed confirmation
/// ends successfully with "Upgrade cancelled."; every other failure is returned. The temporary
/// download never outlives the call.
base::Error RunUpgrade(const base::Context& ctx, UpgradeOptions& opts);

/// Records the trimmed --set-channel value as the channel to follow. Errors: "no configuration
/// available", "failed to record channel: %w".
base::Error RunSetChannel(UpgradeOptions& opts);

}  // namespace plovet::commands

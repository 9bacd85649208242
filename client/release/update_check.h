// The background update check that runs beside a command, the notice printed after a successful
// command when a different release is published, and the version text of `--version`.
#pragma once

#include <chrono>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "client/release/release.h"
#include "lib/base/chan.h"
#include "lib/base/env.h"
#include "lib/base/error.h"
#include "lib/base/tuning.h"

namespace plovet::config {
class Manager;
}

namespace plovet::release {

/// "%s (%s)": the version and the commit cut to 7 characters; without a commit the revision the
/// build recorded (BuildRevision), and "unknown" when there is neither.
std::string DisplayVersion(std::string_view version, std::string_view commit);
/// As above with the recorded revision given (tests).
std::string DisplayVersion(std::string_view version, std::string_view commit,
                           std::string_view revision);
/// The source revision of the checkout this program was configured from; empty when the build
/// had none (a source tarball).
std::string_view BuildRevision();

/// The report of one check, from the check's task to the printer.
struct UpdateInfo {
  std::string current_version{};
  /// The channel's version, or "error: <text>" after a failed fetch in debug mode.
  std::string latest_version{};
  /// The program name as the user invoked it, for the "Run '%s upgrade'" lines.
  std::string cmd_path{};
  /// PLOVET_VERSION_DEBUG is "true".
  bool detailed_info = false;
  /// One entry (channel to version) after a successful fetch; empty after a failure.
  std::map<std::string, std::string> channel_versions{};
  std::string current_channel{};
};

/// Carries at most one report and is always closed by the check. Capacity 1, so the check never
/// waits for a reader: its single send always finds room.
using UpdateQueue = base::Chan<std::shared_ptr<const UpdateInfo>>;

/// What the check reads from and records in the configuration. Implementations are called from
/// the check's own task while the command runs, so they must be thread-safe.
class CheckRecord {
 public:
  CheckRecord() = default;
  CheckRecord(const CheckRecord&) = delete;
  CheckRecord& operator=(const CheckRecord&) = delete;
  CheckRecord(CheckRecord&&) = delete;
  CheckRecord& operator=(CheckRecord&&) = delete;
  virtual ~CheckRecord() = default;
  /// The channel the user follows; empty for the default.
  virtual std::string Channel() = 0;
  /// RFC 3339 time of the last completed check; empty when there was none.
  virtual std::string LastVersionCheck() = 0;
  /// Records a completed check: the configuration as it is on disk now, with these two members
  /// changed, saved, so that a change another process saved meanwhile is kept.
  virtual base::Error RecordCheck(const std::string& checked_at,
                                  const std::string& latest_version) = 0;
};

/// The configuration Manager as the check's record. The Manager must outlive every check.
std::shared_ptr<CheckRecord> ManagerCheckRecord(config::Manager& manager);

struct UpdateCheckOptions {
  /// Required.
  std::shared_ptr<CheckRecord> record{};
  /// UPGRADE_CHECK, PLOVET_VERSION_DEBUG and the release store override. Not owned; must
  /// outlive the check.
  const base::Env* env = &base::RealEnv();
  /// The time a check is recorded with and compared to. Not owned; must outlive the check.
  const base::WallClock* clock = &base::SystemWallClock();
  /// Empty: DefaultBaseURL(*env).
  std::string base_url{};
  StoreOptions store{};
};

/// Whether a check is due: UPGRADE_CHECK or PLOVET_VERSION_DEBUG exactly "true", no recorded
/// check, a record that is not RFC 3339, or more than 24 hours since the recorded check.
bool ShouldCheckVersion(CheckRecord& record, const base::Env& env, const base::WallClock& clock);

/// Starts the check on a task of its own when it is due and returns its queue at once; when it is
/// not due the queue comes back closed. The task asks the release store for the channel's latest
/// release (the fetches bound themselves), records the check, and reports when the release's
/// version differs from `version` (which is neither empty nor "dev"), or always in debug mode. It
/// is never waited for: the process may end while it runs.
std::shared_ptr<UpdateQueue> CheckForUpdatesAsync(UpdateCheckOptions options, std::string version,
                                                  std::string cmd_path);
/// The same against the process's configuration and the real environment and clock.
std::shared_ptr<UpdateQueue> CheckForUpdatesAsync(config::Manager& manager, std::string version,
                                                  std::string cmd_path);

struct PrintOptions {
  /// Standard error. Required.
  std::ostream* err = nullptr;
  /// Whether standard error is a terminal; nothing is printed otherwise.
  bool err_is_terminal = false;
  /// TERM and NO_COLOR. Not owned.
  const base::Env* env = &base::RealEnv();
  /// How long to wait for the report.
  base::Clock::duration wait = std::chrono::seconds(3);
};

/// The notice's bytes for one report, starting and ending with "\n".
std::string FormatUpdateMessage(const UpdateInfo& info, bool color);

/// Called after a successful command only. Prints nothing without a queue, when standard error
/// is not a terminal, or when no report arrives within `wait`; otherwise the notice, in colour
/// unless TERM is "dumb" or NO_COLOR is set. Blocks at most `wait`.
void PrintUpdateMessage(const std::shared_ptr<UpdateQueue>& queue, const PrintOptions& options);

}  // namespace plovet::release

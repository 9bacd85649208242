// The background update check, its notice and the version text.
#include "client/release/update_check.h"

#include <ostream>
#include <system_error>
#include <thread>
#include <utility>

#include "client/config/config.h"
#include "client/release/build_revision.h"
#include "lib/base/log.h"
#include "lib/base/time_since.h"
#include "lib/base/timefmt.h"
#include "lib/tui/visible.h"

namespace plovet::release {

namespace {

constexpr std::string_view kDevVersion = "dev";
constexpr auto kCheckInterval = std::chrono::hours(24);

bool IsTrue(const base::Env& env, std::string_view name) {
  return env.Get(name) == "true";
}

class ManagerRecord final : public CheckRecord {
 public:
  explicit ManagerRecord(config::Manager& manager) : manager_(manager) {}
  std::string Channel() override { return manager_.GetChannel(); }
  std::string LastVersionCheck() override { return manager_.GetLastVersionCheck(); }
  base::Error RecordCheck(const std::string& checked_at,
                          const std::string& latest_version) override {
    // On the file as it is now, under the Manager's lock and the file lock, so that what another
    // process saved since this one started survives.
    return manager_.Update([&](config::Config& global, config::Config*) {
      global.last_version_check = checked_at;
      global.latest_version = latest_version;
      return base::Error();
    });
  }

 private:
  config::Manager& manager_;
};

void RunCheck(const UpdateCheckOptions& options, const std::string& base_url,
              const std::string& channel, const std::string& version, const std::string& cmd_path,
              UpdateQueue& queue) {
  const bool debug = IsTrue(*options.env, "PLOVET_VERSION_DEBUG");
  // No deadline of its own: each fetch bounds itself.
  auto latest = LatestRelease(base::Context::Background(), base_url, channel, options.store);
  if (!latest.ok()) {
    if (debug) {
      auto info = std::make_shared<UpdateInfo>();
      info->current_version = version;
      info->latest_version = "error: " + latest.error().Message();
      info->detailed_info = true;
      info->current_channel = channel;
      queue.TrySend(std::move(info));
    }
    return;
  }
  const std::string checked_at = base::FormatRFC3339(base::Time::Local(options.clock->Now()));
  base::IgnoreError(options.record->RecordCheck(checked_at, latest->version),
                    "failed to record the version check");

  // A plain comparison of texts: a running version newer than the channel's is news too.
  const bool news = !version.empty() && !latest->version.empty() && version != kDevVersion &&
                    version != latest->version;
  if (!news && !debug) return;
  auto info = std::make_shared<UpdateInfo>();
  info->current_version = version;
  info->latest_version = latest->version;
  info->cmd_path = cmd_path;
  info->detailed_info = debug;
  info->channel_versions[channel] = latest->version;
  info->current_channel = channel;
  queue.TrySend(std::move(info));
}

}  // namespace

std::string_view BuildRevision() {
  return kBuildRevision;
}

std::string DisplayVersion(std::string_view version, std::string_view commit) {
  return DisplayVersion(version, commit, BuildRevision());
}

std::string DisplayVersion(std::string_view version, std::string_view commit,
                           std::string_view revision) {
  std::string_view shown = commit.empty() ? revision : commit;
  if (shown.empty()) shown = "unknown";
  if (shown.size() > 7) shown = shown.substr(0, 7);
  return fmt::format("{} ({})", version, shown);
}

std::shared_ptr<CheckRecord> ManagerCheckRecord(config::Manager& manager) {
  return std::make_shared<ManagerRecord>(manager);
}

bool ShouldCheckVersion(CheckRecord& record, const base::Env& env, const base::WallClock& clock) {
  if (IsTrue(env, "UPGRADE_CHECK") || IsTrue(env, "PLOVET_VERSION_DEBUG")) return true;
  const std::string last = record.LastVersionCheck();
  if (last.empty()) return true;
  auto parsed = base::ParseRFC3339(last);
  if (!parsed.ok()) return true;
  return base::Since(*parsed, clock.Now()) > kCheckInterval;
}

std::shared_ptr<UpdateQueue> CheckForUpdatesAsync(UpdateCheckOptions options, std::string version,
                                                  std::string cmd_path) {
  auto queue = std::make_shared<UpdateQueue>(1);
  if (!options.record || !ShouldCheckVersion(*options.record, *options.env, *options.clock)) {
    queue->Close();
    return queue;
  }
  std::string channel = options.record->Channel();
  if (channel.empty()) channel = kDefaultChannel;
  std::string base_url = options.base_url.empty() ? DefaultBaseURL(*options.env) : options.base_url;
  // Detached: the process does not wait for the check (see PrintUpdateMessage's bound).
  try {
    std::thread([options = std::move(options), base_url = std::move(base_url),
                 channel = std::move(channel), version = std::move(version),
                 cmd_path = std::move(cmd_path), queue] {
      RunCheck(options, base_url, channel, version, cmd_path, *queue);
      queue->Close();
    }).detach();
  } catch (const std::system_error& e) {
    // No thread to spare: the command runs without a check.
    base::LogDebug("Failed to start the update check", {{"error", e.what()}});
    queue->Close();
  }
  return queue;
}

std::shared_ptr<UpdateQueue> CheckForUpdatesAsync(config::Manager& manager, std::string version,
                                                  std::string cmd_path) {
  return CheckForUpdatesAsync(UpdateCheckOptions{.record = ManagerCheckRecord(manager)},
                              std::move(version), std::move(cmd_path));
}

std::string FormatUpdateMessage(const UpdateInfo& info, bool color) {
  // The latest version (or the failure of its fetch) and the channels come from the store and
  // the configuration: shown, never obeyed, by the terminal.
  const std::string latest = tui::VisibleLine(info.latest_version);
  const std::string current_channel = tui::VisibleLine(info.current_channel);
  const auto upgrade_lines = [&](std::string& out) {
    if (color) {
      out += fmt::format("\33[33mUpgrade available\33[0m ({} \u2192 {})\n", info.current_version,
                         latest);
      out += fmt::format("Run '\33[36m{} upgrade\33[0m' to update\n", info.cmd_path);
    } else {
      out += fmt::format("Upgrade available ({} \u2192 {})\n", info.current_version, latest);
      out += fmt::format("Run '{} upgrade' to update\n", info.cmd_path);
    }
  };
  std::string out = "\n";
  if (!info.detailed_info) {
    upgrade_lines(out);
    return out + "\n";
  }
  out += "Version check debug:\n";
  out += fmt::format("  Current: {} (channel: {})\n", info.current_version, current_channel);
  if (!info.channel_versions.empty()) {
    out += "  Found:\n";
    for (const auto& [channel, version] : info.channel_versions) {
      if (!version.empty()) {
        out += fmt::format("    {}: {}\n", tui::VisibleLine(channel), tui::VisibleLine(version));
      }
    }
  }
  out += fmt::format("  Selected: {}\n", latest);
  if (!info.latest_version.starts_with("error:")) {
    if (info.current_version == kDevVersion) {
      out += "\nRunning development version\n";
      out += fmt::format("Run '{} upgrade' to install release version\n", info.cmd_path);
    } else if (info.current_version == info.latest_version) {
      out += color ? "\n\33[32mUp to date\33[0m\n" : "\nUp to date\n";
    } else {
      out += "\n";
      upgrade_lines(out);
    }
  }
  return out + "\n";
}

void PrintUpdateMessage(const std::shared_ptr<UpdateQueue>& queue, const PrintOptions& options) {
  if (!queue || !options.err_is_terminal || options.err == nullptr) return;
  const bool color = options.env->Get("TERM") != "dumb" && options.env->Get("NO_COLOR").empty();
  auto got = queue->RecvFor(base::Context::Background(), options.wait);
  if (!got || !got->ok()) return;
  *options.err << FormatUpdateMessage(***got, color) << std::flush;
}

}  // namespace plovet::release

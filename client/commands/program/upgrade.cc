// `plovet upgrade`: the self-upgrade from the release store.
#include "client/commands/program/upgrade.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ostream>

#include <fmt/format.h>

#include "client/commands/shared/interrupt_guard.h"
#include "client/config/config.h"
#include "client/prompts/prompts.h"
#include "client/release/download.h"
#include "lib/base/atomicfile.h"
#include "lib/base/log.h"
#include "lib/base/timefmt.h"
#include "lib/base/trim.h"

namespace plovet::commands {
namespace {

// Removes the staged download on every way out unless it was renamed into place.
class StagedFile {
 public:
  explicit StagedFile(std::string path) : path_(std::move(path)) {}
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  StagedFile(StagedFile&&) = delete;
  StagedFile& operator=(StagedFile&&) = delete;
  ~StagedFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  [[nodiscard]] const std::string& Path() const { return path_; }
  void Installed() { path_.clear(); }

 private:
  std::string path_;
};

base::Result<std::string> ResolvePath(const std::string& path) {
  char buf[PATH_MAX];
  if (::realpath(path.c_str(), buf) == nullptr) {
    return base::Wrap(base::FromErrno(errno), fmt::format("lstat {}", path));
  }
  return std::string(buf);
}

// A completed check: the version the store named and when, kept whatever happens next.
void RecordCheck(const UpgradeOptions& opts, const std::string& version) {
  if (opts.config_mgr == nullptr) return;
  const std::string now = base::FormatRFC3339(base::Time::Local(opts.clock->Now()));
  // Read again, changed and saved under the configuration's lock, so that what another process
  // saved meanwhile survives.
  base::Error err = opts.config_mgr->Update([&](config::Config& global, config::Config*) {
    global.last_version_check = now;
    global.latest_version = version;
    return base::Error();
  });
  if (err) *opts.err << "Warning: Failed to save version check time: " << err.Message() << "\n";
}

base::Result<bool> Confirm(const UpgradeOptions& opts, const std::string& title,
                           const std::string& description) {
  if (opts.confirm) return opts.confirm(title, description);
  return prompts::PromptForConfirmation(
      title, description,
      prompts::PromptIO{.env = opts.env, .in_fd = opts.in_fd, .out_fd = opts.out_fd});
}

}  // namespace

base::Error RunSetChannel(UpgradeOptions& opts) {
  if (opts.config_mgr == nullptr) return base::New("no configuration available");
  const std::string channel(base::TrimSpace(opts.set_channel));
  base::Error err = opts.config_mgr->Update([&](config::Config& global, config::Config*) {
    global.channel = channel;
    return base::Error();
  });
  if (err) return base::Wrap(err, "failed to record channel");
  *opts.out << fmt::format("Tracking the {} channel\n", channel);
  return {};
}

base::Error RunUpgrade(const base::Context& ctx, UpgradeOptions& opts) {
  const std::string base_url =
      opts.base_url.empty()
          ? release::DefaultBaseURL(opts.env != nullptr ? *opts.env : base::RealEnv())
          : opts.base_url;
  if (base::Error err = release::CheckStoreURL(base_url)) return err;

  std::string channel = opts.target_channel;
  if (channel.empty() && opts.config_mgr != nullptr) channel = opts.config_mgr->GetChannel();
  if (channel.empty()) channel = std::string(release::kDefaultChannel);

  std::string exe = opts.exe_override;
  if (exe.empty()) {
    auto current = release::CurrentExecutable();
    if (!current.ok()) return base::Wrap(current.error(), "failed to get current executable path");
    exe = *current;
  }
  auto resolved = ResolvePath(exe);
  if (!resolved.ok()) return base::Wrap(resolved.error(), "failed to resolve executable path");
  exe = *resolved;

  *opts.out << "Checking for updates...\n";
  base::LogDebug("Starting upgrade check", {{"checkOnly", opts.check_only ? "true" : "false"},
                                            {"force", opts.force ? "true" : "false"},
                                            {"targetVersion", opts.target_version},
                                            {"targetChannel", opts.target_channel},
                                            {"currentExe", exe}});

  const release::StoreOptions store{.transport = opts.transport};
  std::string version = opts.target_version;
  if (version.empty()) {
    auto latest = release::LatestVersionID(ctx, base_url, channel, store);
    if (!latest.ok()) return latest.error();
    version = *latest;
  }
  auto rel = release::FetchRelease(ctx, base_url, version, store);
  if (!rel.ok()) return rel.error();
  RecordCheck(opts, rel->version);

  *opts.out << fmt::format("Latest client version: {}\n", rel->version);
  *opts.out << fmt::format("Current client version: {}\n",
                           opts.version.empty() ? "unknown" : opts.version);
  // Texts are compared, not ordered: an older release on the channel is offered too.
  const bool same = opts.version == rel->version;
  if (opts.check_only) {
    *opts.out << (same ? "You are running the latest version.\n"
                       : "An update is available. Run 'plovet upgrade' to install it.\n");
    return {};
  }
  if (same && !opts.force) {
    *opts.out << "Already running the latest version.\n";
    return {};
  }
  if (!opts.force) {
    const std::string description =
        opts.target_version.empty()
            ? fmt::format("This will upgrade to {} and replace the current binary at {}.",
                          rel->version, exe)
            : fmt::format("This will download and install {}, replacing the current binary at {}.",
                          rel->version, exe);
    auto yes = Confirm(opts, "Upgrade Plovets client?", description);
    if (!yes.ok() || !*yes) {
      *opts.out << "Upgrade cancelled.\n";
      return {};
    }
  }

  auto build = rel->Platform(release::BuildOS(), release::BuildArch());
  if (!build.ok()) return build.error();
  *opts.out << fmt::format("Downloading {}...\n", rel->version);
  // Declared before the staged file, so the file is gone before a signal ends the process.
  const InterruptGuard guard(ctx);
  auto downloaded =
      release::DownloadVerified(guard.Context(), base::DirName(exe), *build,
                                release::DownloadOptions{.transport = opts.transport});
  if (!downloaded.ok()) return downloaded.error();
  StagedFile staged(*downloaded);
  if (guard.Interrupted()) return base::kCanceled;

  base::LogDebug("Download completed successfully");
  *opts.out << "Installing new version...\n";
  base::LogDebug("Replacing executable", {{"current", exe}, {"new", staged.Path()}});
  if (base::Error err = release::ReplaceExecutable(exe, staged.Path())) {
    return base::Wrap(err, "failed to replace executable");
  }
  staged.Installed();
  base::LogDebug("Executable replaced successfully");

  if (opts.config_mgr != nullptr) {
    base::Error err = opts.config_mgr->Update([&](config::Config& global, config::Config*) {
      global.current_version = rel->version;
      global.channel = channel;
      return base::Error();
    });
    if (err) *opts.err << "Warning: Failed to save current version: " << err.Message() << "\n";
  }
  *opts.out << fmt::format("Successfully upgraded to client version {}\n", rel->version);
  return {};
}

std::unique_ptr<cli::Command> NewCmdUpgrade(GlobalContext& gctx, UpgradeRunFunc run_f) {
  auto cmd = std::make_unique<cli::Command>("upgrade [flags]",
                                            "Upgrade the plovet client to the latest version");
  cmd->validate_args = cli::ArbitraryArgs;
  auto opts = std::make_shared<UpgradeOptions>();
  cli::FlagSet& flags = cmd->Flags();
  flags.Bool(&opts->check_only, "check", "", false, "Check for updates without installing");
  flags.Bool(&opts->force, "force", "", false, "Force upgrade even if already up to date");
  flags.String(&opts->target_version, "version", "", "", "Upgrade to a specific version");
  flags.String(&opts->target_channel, "channel", "", "",
               "Release channel to upgrade from. Defaults to current channel.");
  flags
      .String(&opts->set_channel, "set-channel", "", "",
              "Record the release channel to track and exit without upgrading")
      .hidden = true;
  cmd->run = [&gctx, opts, run_f = std::move(run_f)](cli::Command& c,
                                                     const cli::Args&) -> base::Error {
    opts->config_mgr = gctx.config_mgr;
    opts->version = gctx.version;
    opts->out = &c.Out();
    opts->err = &c.Err();
    opts->in_fd = gctx.io.in_fd;
    opts->out_fd = gctx.io.out_fd;
    opts->env = &gctx.io.Env();
    if (run_f) return run_f(c.Context(), *opts);
    if (!opts->set_channel.empty()) return RunSetChannel(*opts);
    return RunUpgrade(c.Context(), *opts);
  };
  return cmd;
}

}  // namespace plovet::commands

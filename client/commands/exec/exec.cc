#include "client/commands/exec/exec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <optional>
#include <variant>

#include <fmt/format.h>

#include "client/commands/exec/exec_driver.h"
#include "client/commands/exec/exec_ports.h"
#include "client/commands/exec/exec_reconnect.h"
#include "client/commands/exec/exec_retry.h"
#include "client/commands/exec/exec_terminal.h"
#include "client/commands/shared/detected_signals.h"
#include "client/commands/shared/errors.h"
#include "client/commands/shared/flags.h"
#include "client/commands/shared/global_context.h"
#include "client/commands/shared/resolve.h"
#include "client/config/config.h"
#include "client/format/api_messages.h"
#include "client/terminal/term_state.h"
#include "client/terminal/title.h"
#include "lib/base/atomicfile.h"
#include "lib/base/chan.h"
#include "lib/base/child_process.h"
#include "lib/base/process_exit.h"
#include "lib/base/quote.h"
#include "lib/base/signals.h"
#include "lib/base/tasks.h"
#include "lib/base/term.h"
#include "lib/base/trim.h"
#include "lib/cli/command.h"
#include "lib/net/tcp_listener.h"
#include "sdk/api_error.h"
#include "sdk/client.h"
#include "sdk/cmd.h"
#include "sdk/plovet.h"

namespace plovet::commands {
namespace {

std::mutex& HTTPPostMu() {
  static std::mutex mu;
  return mu;
}
ExecHTTPPostFunc& HTTPPostRunner() {
  static ExecHTTPPostFunc run;
  return run;
}

// Opens every source before anything is sent, so that a source that is missing, unreadable or
// not a regular file touches no remote file. Opened without waiting: a named pipe would wait for
// a writer, and a device or a directory has no content to upload.
base::Result<std::vector<net::OwnedFd>> OpenSources(const std::vector<FileSpec>& files) {
  std::vector<net::OwnedFd> fds;
  fds.reserve(files.size());
  for (const FileSpec& f : files) {
    const auto failed = [&f](std::string_view op, base::Error cause) {
      return base::Wrapf(base::Wrap(std::move(cause), fmt::format("{} {}", op, f.source)),
                         "reading {}", f.source);
    };
    net::OwnedFd fd(::open(f.source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Valid()) return failed("open", base::FromErrno(errno));
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return failed("stat", base::FromErrno(errno));
    if (S_ISDIR(st.st_mode)) return failed("read", base::FromErrno(EISDIR));
    if (!S_ISREG(st.st_mode)) return failed("read", base::New("not a regular file"));
    (void)::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    fds.push_back(std::move(fd));
  }
  return fds;
}

base::Error UploadFiles(const base::Context& ctx, const ExecOptions& opts, int err_fd) {
  auto fds = OpenSources(opts.Files);
  if (!fds.ok()) return base::Wrap(fds.error(), "failed to upload files");
  const plovets::PlovetFS fs =
      opts.Plovet->FilesystemAt(opts.WorkingDir.empty() ? "/" : opts.WorkingDir);
  std::atomic<std::size_t> next{0};
  std::mutex print_mu;
  base::TaskGroup group(ctx);
  const std::size_t workers = std::min(kMaxParallelUploads, opts.Files.size());
  for (std::size_t w = 0; w < workers; ++w) {
    group.Go([&](const base::Context& gctx) -> base::Error {
      for (std::size_t i = next++; i < opts.Files.size(); i = next++) {
        if (base::Error err = gctx.Err()) return err;
        const FileSpec& f = opts.Files[i];
        // Sent a piece at a time as it is read, so memory stays small whatever the files' sizes.
        plovets::PlovetFS task_fs = fs;
        auto sent = task_fs.WriteFileFromContext(gctx, f.dest, (*fds)[i].Get(), 0644);
        (*fds)[i].Reset();
        if (!sent.ok()) return base::Wrapf(sent.error(), "uploading to {}", f.dest);
        const std::lock_guard lock(print_mu);
        base::WriteAllOrGiveUp(
            err_fd, fmt::format("Uploaded {} -> {} ({} bytes)\n", f.source, f.dest, *sent));
      }
      return {};
    });
  }
  if (base::Error err = group.Wait()) return base::Wrap(err, "failed to upload files");
  return {};
}

// The uploads under the signals: a signal cancels them at once and ends the command as it does
// during a start, so nothing runs remotely. Gives nothing when the uploads succeeded, else the
// command's result.
std::optional<base::Error> UploadUnderSignals(const base::Context& exec_ctx,
                                              const ExecOptions& opts, const GlobalContext& gctx,
                                              base::SignalSubscription& sigs) {
  auto [ctx, cancel] = base::WithCancel(exec_ctx);
  const int err_fd = gctx.io.err_fd;
  const base::StepTask upload(
      "exec upload", [&opts, err_fd, ctx = ctx] { return UploadFiles(ctx, opts, err_fd); });
  auto result = upload.Await(sigs.Signals());
  if (const int* sig = std::get_if<int>(&result)) {
    // Cancelled uploads end promptly: each transfer watches its context. The step borrows the
    // options, so it is waited for.
    cancel.Cancel();
    (void)upload.Result();
    return EndBeforeStart(*sig, gctx.io.out_fd);
  }
  if (base::Error& err = std::get<base::Error>(result)) return std::move(err);
  return std::nullopt;
}

// The organisation and plovet of the command. With `sigs` they are resolved under the signals
// (the resolution may wait on the service): a signal ends the command at once as it does during
// a start. Gives the resolution, or the command's result: its failure, or the end a signal chose.
// A resolution given up for a signal ends on its own; it owns what it uses.
std::variant<OrgClientPlovet, base::Error> Resolve(const base::Context& ctx, GlobalContext& gctx,
                                                   base::SignalSubscription* sigs) {
  auto [rctx, cancel] = base::WithCancel(ctx);
  auto found = std::make_shared<std::optional<OrgClientPlovet>>();
  auto step = [ctx = rctx, &gctx, found, org = gctx.org_override,
               plovet = gctx.plovet_override]() -> base::Error {
    auto r = GetOrgClientAndPlovetWithOp(ctx, gctx, org, plovet, "exec");
    if (!r.ok()) return r.error();
    *found = std::move(*r);
    return {};
  };
  if (sigs == nullptr) {
    if (base::Error err = step()) return err;
    return std::move(**found);
  }
  const base::StepTask resolve("exec resolve", step);
  auto result = resolve.Await(sigs->Signals());
  if (const int* sig = std::get_if<int>(&result)) {
    cancel.Cancel();
    return EndBeforeStart(*sig, gctx.io.out_fd);
  }
  if (base::Error& err = std::get<base::Error>(result)) return std::move(err);
  return std::move(**found);
}

}  // namespace

base::Error FileFlags::Set(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) {
    return base::Errorf("invalid file spec {}, expected source:dest format", base::Quote(text));
  }
  target_->push_back(FileSpec{.source = std::string(text.substr(0, colon)),
                              .dest = std::string(text.substr(colon + 1))});
  return {};
}

std::string FileFlags::String() const {
  std::string out = "[";
  for (std::size_t i = 0; i < target_->size(); ++i) {
    if (i > 0) out += " ";
    out += "{" + (*target_)[i].source + " " + (*target_)[i].dest + "}";
  }
  return out + "]";
}

std::vector<std::string> BuildExecEnv(std::string_view env_vars, bool tty, const base::Env& env) {
  std::vector<std::string> out;
  if (!env_vars.empty()) {
    for (std::string_view piece : base::Split(env_vars, ','))
      out.emplace_back(base::TrimSpace(piece));
  }
  if (tty) {
    for (const char* name : {"TERM", "COLORTERM", "LANG", "LC_ALL"}) {
      const std::string value = env.Lookup(name).value_or("");
      if (value.empty()) continue;
      const std::string prefix = std::string(name) + "=";
      bool given = false;
      for (const auto& e : out)
        given = given || e.starts_with(prefix);
      if (!given) out.push_back(prefix + value);
    }
  }
  return out;
}

void SetExecHTTPPostRunner(ExecHTTPPostFunc run) {
  const std::lock_guard lock(HTTPPostMu());
  HTTPPostRunner() = std::move(run);
}

base::Error RunExec(const base::Context& ctx, GlobalContext& gctx, ExecOptions& opts,
                    std::unique_ptr<base::SignalSubscription> sigs) {
  if (opts.UseControl) {
    // A failed lookup leaves the token empty; the service then answers for itself.
    auto found = opts.Org->GetToken(gctx.io.Env());
    const std::string token = found.ok() ? *found : std::string();
    auto control = plovets::New(
        token, {plovets::WithBaseURL(format::GetPlovetsAPIURL(opts.Org.get(), gctx.io.Env())),
                plovets::WithClientSignals(DetectedSignals())});
    opts.Plovet = control->PlovetWithOrg(opts.Plovet->Name(), OrgInfo(*opts.Org));
  }
  const std::vector<std::string> env = BuildExecEnv(opts.EnvVars, opts.TTY, gctx.io.Env());
  std::string command_line;
  for (const auto& a : opts.Args)
    command_line += (command_line.empty() ? "" : " ") + a;

  if (opts.HTTPPost) {
    ExecHTTPPostFunc run;
    {
      const std::lock_guard lock(HTTPPostMu());
      run = HTTPPostRunner();
    }
    if (!run) return base::New("--http-post is not available in this build");
    sigs.reset();
    return run(ctx, gctx, opts, env);
  }

  terminal::TerminalCell cell({.in = gctx.io.in_fd, .out = gctx.io.out_fd});
  if (!sigs) sigs = base::NotifySignals({SIGINT, SIGTERM, SIGQUIT}, 1);
  auto [exec_ctx, cancel] = base::WithCancel(ctx);
  struct CancelOnExit {
    base::Canceler c;
    ~CancelOnExit() { c.Cancel(); }
  } cancel_on_exit{cancel};

  std::shared_ptr<terminal::ChunkQueue> chunks;
  std::unique_ptr<terminal::StdinPump> pump;
  if (opts.TTY) {
    chunks = std::make_shared<terminal::ChunkQueue>(terminal::kChunkQueueCapacity);
    pump = std::make_unique<terminal::StdinPump>(gctx.io.in_fd, chunks, cell);
    if (base::Error err = pump->Start()) return err;
  }
  const int attempts = MaxRetriesFromEnv(gctx.io.Env());
  if (!opts.Files.empty()) {
    if (auto done = UploadUnderSignals(exec_ctx, opts, gctx, *sigs)) return *done;
  }

  // A signal that ends the process outright (nobody subscribed any more) still finds the terminal
  // restored; every ordinary way out restores it through the cell below.
  base::SetTerminalRestore([&cell] { cell.Restore(); });
  struct RestoreOnExit {
    terminal::TerminalCell& cell;
    ~RestoreOnExit() {
      cell.Restore();
      base::SetTerminalRestore({});
    }
  } restore_on_exit{cell};

  ExecDriver driver{.cmd_ctx = ctx,
                    .exec_ctx = exec_ctx,
                    .gctx = gctx,
                    .opts = opts,
                    .env = env,
                    .command_line = command_line,
                    .cell = cell,
                    .sigs = *sigs,
                    .chunks = chunks,
                    .attempts = attempts,
                    .release_input = [&pump, &sigs] {
                      if (pump) pump->Stop();
                      sigs.reset();
                    }};
  return driver.Run();
}

std::unique_ptr<cli::Command> NewCmdExec(GlobalContext& gctx) {
  auto cmd = std::make_unique<cli::Command>("exec [flags] -- <command> [args...]",
                                            "Execute a command in the plovet environment");
  cmd->aliases = {"x"};
  WithPlovetFlags(*cmd, gctx);
  auto opts = std::make_shared<ExecOptions>();
  auto& f = cmd->Flags();
  f.String(&opts->WorkingDir, "dir", "", "", "Working directory for the command");
  f.Bool(&opts->TTY, "tty", "", false, "Allocate a pseudo-TTY");
  f.String(&opts->EnvVars, "env", "", "", "Environment variables (KEY=value,KEY2=value2)");
  f.Bool(&opts->HTTPPost, "http-post", "", false,
         "Use HTTP/1.1 POST /exec instead of WebSockets (non-TTY only)");
  f.Bool(&opts->NoPortForward, "no-port-forward", "", false,
         "Disable automatic local port forwarding for ports opened by the command");
  f.Bool(&opts->UseControl, "control", "", false,
         "Use control channel (persistent WebSocket connection)")
      .hidden = true;
  f.Var(std::make_unique<FileFlags>(&opts->Files), "file", "",
        "Upload file before exec (source:dest format, can be repeated)");
  cmd->validate_args = cli::ArbitraryArgs;
  cmd->flag_error_func = [](cli::Command& c, base::Error err) -> base::Error {
    return NewUsageError(
        std::move(err),
        fmt::format("Use '{} -s <plovet> -- <command>' to pass flags to the remote command.",
                    c.CommandPath()));
  };
  cmd->run = [&gctx, opts](cli::Command& c, const cli::Args& args) -> base::Error {
    if (args.empty()) {
      return NewUsageError("command required",
                           "Use 'plovet sessions' to list, attach to, or kill running sessions.");
    }
    opts->Args.assign(args.begin(), args.end());
    opts->Logger = gctx.logger;
    opts->Tracker = gctx.tracker;
    // Watched from here to the end, so that no moment of the run leaves a signal to its default
    // action; the HTTP POST mode catches none.
    auto sigs = opts->HTTPPost ? nullptr : base::NotifySignals({SIGINT, SIGTERM, SIGQUIT}, 1);
    auto r = Resolve(c.Context(), gctx, sigs.get());
    if (auto* done = std::get_if<base::Error>(&r)) return std::move(*done);
    auto& resolved = std::get<OrgClientPlovet>(r);
    opts->Org = resolved.org;
    opts->Plovet = resolved.plovet;
    return RunExec(c.Context(), gctx, *opts, std::move(sigs));
  };
  return cmd;
}

}  // namespace plovet::commands

// file edit: a remote file edited in the local editor through a temporary copy, or replaced
// from standard input; uploaded only when its content changed and the plovet's copy did not
// change meanwhile, keeping its mode.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>
#include <ostream>
#include <thread>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "client/commands/files/file.h"
#include "client/commands/files/file_paths.h"
#include "client/commands/shared/args.h"
#include "client/commands/shared/resolve.h"
#include "lib/base/chan.h"
#include "lib/base/child_process.h"
#include "lib/base/log.h"
#include "lib/base/process_exit.h"
#include "lib/base/signals.h"
#include "lib/base/tasks.h"
#include "lib/cli/shell_words.h"

namespace plovet::commands {
namespace {

std::string Sha256(std::string_view data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(data.data(), data.size(), md, &len, EVP_sha256(), nullptr);
  std::string hex;
  for (unsigned int i = 0; i < len; ++i)
    hex += fmt::format("{:02x}", md[i]);
  return hex;
}

base::Result<std::string> ReadFd(int fd) {
  std::string data;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) return data;
    if (n < 0) {
      if (errno == EINTR) continue;
      return base::FromErrno(errno);
    }
    data.append(buf, static_cast<std::size_t>(n));
  }
}

base::Error WriteAllToFd(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return base::FromErrno(errno);
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// How long an editor told to end (the command got SIGTERM or SIGHUP) may take before it is
// killed.
constexpr auto kEditorEndGrace = std::chrono::seconds(5);

// A copy of the file in the system's temporary directory, named "plovet-edit-" and a random part
// followed by the remote file's extension, mode 0600. Removed when this goes, unless kept.
class TempFile {
 public:
  static base::Result<std::unique_ptr<TempFile>> Create(const base::Env& env,
                                                        const std::string& ext,
                                                        std::string_view content) {
    std::string dir = env.Get("TMPDIR");
    if (dir.empty()) dir = "/tmp";
    std::string pattern = dir + "/plovet-edit-XXXXXX" + ext;
    const int fd = ::mkostemps(pattern.data(), static_cast<int>(ext.size()), O_CLOEXEC);
    if (fd < 0) return base::Wrap(base::FromErrno(errno), "creating temp file");
    auto tmp = std::unique_ptr<TempFile>(new TempFile(std::move(pattern)));
    if (base::Error err = WriteAllToFd(fd, content)) {
      ::close(fd);
      return base::Wrap(err, "writing temp file");
    }
    if (::close(fd) != 0) return base::Wrap(base::FromErrno(errno), "closing temp file");
    return tmp;
  }

  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  TempFile(TempFile&&) = delete;
  TempFile& operator=(TempFile&&) = delete;
  ~TempFile() {
    if (!keep_) ::unlink(path_.c_str());
  }

  [[nodiscard]] const std::string& Path() const { return path_; }
  /// Leaves the file in place when this goes.
  const std::string& Keep() {
    keep_ = true;
    return path_;
  }

 private:
  explicit TempFile(std::string path) : path_(std::move(path)) {}
  std::string path_;
  bool keep_ = false;
};

// Whether the replacement is read from standard input: only when something was given there on
// purpose, a pipe, a socket or a regular file. A terminal is a person, who gets the editor;
// /dev/null or another device is what a caller gives that gives nothing (xargs does), and
// reading it would empty the remote file.
bool ReplacementOnInput(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISREG(st.st_mode);
}

// The editor's words: VISUAL, else EDITOR, else vi or nano when found on PATH.
base::Result<std::vector<std::string>> EditorCommand(const base::Env& env) {
  std::string editor = env.Get("VISUAL");
  if (editor.empty()) editor = env.Get("EDITOR");
  if (editor.empty()) {
    for (const char* name : {"vi", "nano"}) {
      if (base::FindProgram(name, env).ok()) {
        editor = name;
        break;
      }
    }
  }
  if (editor.empty()) return base::New("no editor found: set $EDITOR to your preferred editor");
  auto words = cli::SplitShellWords(editor);
  if (!words.ok()) return base::Wrap(words.error(), "parsing editor command");
  if (words->empty()) {
    return base::Wrap(base::New("empty command"), "parsing editor command");
  }
  return *words;
}

// Sends `sig` to the editor, waits for its end for a while, then kills it.
void EndEditor(const base::Child& editor, const base::Event& exited, int sig) {
  (void)editor.Kill(sig);
  if (!exited.WaitFor(kEditorEndGrace)) (void)editor.Kill(SIGKILL);
}

// The editor's run. `signal` is the SIGTERM or SIGHUP that ended the edit (the editor was told
// to end too), 0 when the editor ended by itself.
struct EditorRun {
  int signal = 0;
};

// Runs the editor on `path` and waits for it, as a shell runs a program in the foreground: the
// terminal's Ctrl-C and Ctrl-\ are the editor's own (this process ignores SIGINT and SIGQUIT
// meanwhile, as system(3) does), while SIGTERM and SIGHUP sent to this process end the editor
// with the same signal. Errors: "editor: <start failure>", "editor: exit status <n>".
base::Result<EditorRun> RunEditor(const base::Context& ctx, const GlobalContext& gctx,
                                  const std::string& path) {
  auto words = EditorCommand(gctx.io.Env());
  if (!words.ok()) return words.error();
  // Held from before the start, so that no signal meant for the edit ends this process.
  const auto signals = base::NotifySignals({SIGINT, SIGQUIT, SIGTERM, SIGHUP}, 4);
  base::SpawnOptions spawn;
  spawn.argv = *words;
  spawn.argv.push_back(path);
  spawn.stdin_fd = gctx.io.in_fd;
  spawn.stdout_fd = gctx.io.out_fd;
  spawn.stderr_fd = gctx.io.err_fd;
  spawn.env = &gctx.io.Env();
  auto child = base::Spawn(spawn);
  if (!child.ok()) return base::Wrap(child.error(), "editor");

  // Told of the editor's end without reaping it, so that its process ID stays its own for a
  // signal until the Wait below reaps it.
  auto exited = std::make_shared<base::Event>();
  std::thread([pid = child->Pid(), exited] {
    const base::ScopedTask task("editor wait");
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    exited->Fire();
  }).detach();

  EditorRun run;
  base::Error ended;
  for (;;) {
    auto ready = base::Select(ctx, {exited.get(), &signals->Signals()});
    if (!ready.ok()) {
      ended = ready.error();
      EndEditor(*child, *exited, SIGTERM);
      break;
    }
    if (*ready == 0) break;
    const auto sig = signals->Signals().TryRecv();
    if (!sig || *sig == SIGINT || *sig == SIGQUIT) continue;
    run.signal = *sig;
    EndEditor(*child, *exited, *sig);
    break;
  }
  auto status = child->Wait();
  if (ended) return base::Wrap(ended, "editor");
  if (run.signal != 0) return run;
  if (!status.ok()) return base::Wrap(status.error(), "editor");
  if (*status != 0) return base::Wrap(base::Errorf("exit status {}", *status), "editor");
  return run;
}

base::Result<std::string> ReadLocalFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return base::FromErrno(errno);
  auto data = ReadFd(fd);
  ::close(fd);
  return data;
}

// Ends the process as `sig` would have, once nothing holds it any more.
[[noreturn]] void DieOf(int sig) {
  ::kill(::getpid(), sig);
  // The hub gives the signal its default action; should another part of the program hold it
  // after all, the command still ends as a failure.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  base::ExitProcess(128 + sig);
}

base::Error RunFileEdit(cli::Command& cmd, GlobalContext& gctx, const std::string& arg) {
  auto resolved = ResolveFileArgs(cmd.Context(), gctx, {arg});
  if (!resolved.ok()) return resolved.error();
  auto& [cache, paths] = *resolved;
  const PlovetPath& target = paths.front();
  plovets::PlovetFS fs = RemoteFS(*target.plovet);

  auto info = RemoteInfo(cmd.Context(), fs, target.path);
  if (!info.ok()) return base::Wrap(info.error(), target.path);
  if (info->IsDir()) return base::Errorf("{} is a directory", target.path);
  auto content = fs.ReadFileContext(cmd.Context(), target.path);
  if (!content.ok()) return content.error();
  TrackPlovetUsage(gctx.tracker, *cache.org, target.plovet->Name());
  const std::string before = Sha256(*content);
  const std::string ext = slashpath::Ext(slashpath::Base(target.path));

  std::unique_ptr<TempFile> copy;
  std::string edited;
  if (ReplacementOnInput(gctx.io.in_fd)) {
    auto in = ReadFd(gctx.io.in_fd);
    if (!in.ok()) return base::Wrap(in.error(), "reading stdin");
    edited = std::move(*in);
  } else {
    auto tmp = TempFile::Create(gctx.io.Env(), ext, *content);
    if (!tmp.ok()) return tmp.error();
    copy = std::move(*tmp);
    auto run = RunEditor(cmd.Context(), gctx, copy->Path());
    if (!run.ok()) return run.error();
    if (run->signal != 0) {
      copy.reset();
      cmd.Err() << "Error: editing ended by " << (run->signal == SIGHUP ? "SIGHUP" : "SIGTERM")
                << ": the editor was ended and nothing was uploaded\n";
      cmd.Err().flush();
      DieOf(run->signal);
    }
    auto back = ReadLocalFile(copy->Path());
    if (!back.ok()) return base::Wrap(back.error(), "reading temp file");
    edited = std::move(*back);
  }
  const std::string after = Sha256(edited);
  if (after == before) {
    base::LogDebug("file is unchanged, skipping upload", {{"sha256", after}});
    return {};
  }

  // The file is not locked: what is uploaded must replace the content that was edited, not a
  // change made in the plovet meanwhile.
  auto now = fs.ReadFileContext(cmd.Context(), target.path);
  base::Error failed;
  std::string what;
  if (!now.ok() && !base::Is(now.error(), base::kNotExist)) {
    failed = now.error();
    what = fmt::format("uploading {}: reading it again: {}", target.path, now.error().Message());
  } else if (!now.ok() || Sha256(*now) != before) {
    what = fmt::format("{} changed in the plovet meanwhile: nothing was uploaded", target.path);
  } else if (base::Error err =
                 fs.WriteFileContext(cmd.Context(), target.path, edited, info->Mode())) {
    failed = err;
    what = fmt::format("uploading {}: {}", target.path, err.Message());
  } else {
    return {};
  }
  // The edit is never lost: it stays in a temporary file the message names.
  if (!copy) {
    auto tmp = TempFile::Create(gctx.io.Env(), ext, edited);
    if (!tmp.ok()) {
      return base::WithCause(fmt::format("{}; the edit is lost: {}", what, tmp.error().Message()),
                             failed ? failed : tmp.error());
    }
    copy = std::move(*tmp);
  }
  what += fmt::format("; the edited copy is kept in {}", copy->Keep());
  return failed ? base::WithCause(std::move(what), failed) : base::New(std::move(what));
}

}  // namespace

std::unique_ptr<cli::Command> NewCmdFileEdit(GlobalContext& gctx) {
  auto cmd =
      std::make_unique<cli::Command>("edit [flags] [<plovet>:]<path>", "Edit a file in a plovet");
  cmd->validate_args = ExactArgs(1, "path required");
  cmd->valid_args_function = ValidRemotePaths(gctx, false);
  cmd->run = [&gctx](cli::Command& c, const cli::Args& args) {
    return RunFileEdit(c, gctx, args[0]);
  };
  return cmd;
}

}  // namespace plovet::commands

// The file group and its push and pull commands: whole files and directory trees copied into
// and out of plovets through the remote file API.
#include "client/commands/files/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <set>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "client/commands/files/file_paths.h"
#include "client/commands/shared/args.h"
#include "client/commands/shared/flags.h"
#include "client/commands/shared/interrupt_guard.h"
#include "client/commands/shared/resolve.h"
#include "lib/base/atomicfile.h"
#include "lib/base/quote.h"
#include "lib/base/trim.h"
#include "lib/tui/visible.h"
#include "sdk/cmd.h"
#include "sdk/exec_io.h"

namespace plovet::commands {
namespace {

base::Error PathErr(std::string_view op, const std::string& path, int err) {
  return base::WithCause(fmt::format("{} {}: {}", op, path, base::ErrnoText(err)),
                         base::FromErrno(err));
}

base::Result<struct stat> LocalStat(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return PathErr("stat", path, errno);
  return st;
}

// Closes a descriptor when it goes out of scope.
struct FdCloser {
  explicit FdCloser(int f) : fd(f) {}
  int fd;
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  FdCloser(FdCloser&&) = delete;
  FdCloser& operator=(FdCloser&&) = delete;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// The process's umask, read without changing it (other threads may be creating files).
mode_t CurrentUmask() {
  if (auto status = base::ReadFile("/proc/self/status"); status.ok()) {
    for (std::string_view line : base::Split(*status, '\n')) {
      if (line.starts_with("Umask:")) {
        return static_cast<mode_t>(std::strtoul(std::string(line.substr(6)).c_str(), nullptr, 8));
      }
    }
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A pulled file written as it arrives into a temporary file beside its target (the same
// directory, so the rename is atomic), created 0600 and given its final mode just before it is
// renamed over the target, once the whole body arrived. Until then the target is untouched: a
// failed or interrupted pull leaves an existing file byte for byte as it was and never shows a
// partial new file under its name; the temporary file is removed on every other way out. The
// final mode is an existing file's own, or `mode` less the umask for a new one. A link is
// written through (what it leads to is replaced); a target that is not a regular file (a
// device, a pipe) cannot be replaced and is written directly.
class LocalFileSink final : public plovets::FileSink {
 public:
  LocalFileSink(std::string path, mode_t mode) : path_(std::move(path)), mode_(mode) {}
  LocalFileSink(const LocalFileSink&) = delete;
  LocalFileSink& operator=(const LocalFileSink&) = delete;
  LocalFileSink(LocalFileSink&&) = delete;
  LocalFileSink& operator=(LocalFileSink&&) = delete;
  ~LocalFileSink() override {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }

  base::Error Begin() override {
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) {
      if (!S_ISREG(st.st_mode)) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0) return PathErr("open", path_, errno);
        return {};
      }
      char resolved[PATH_MAX];
      if (::realpath(path_.c_str(), resolved) == nullptr) return PathErr("open", path_, errno);
      final_ = resolved;
      final_mode_ = st.st_mode & 07777;
      replacing_ = true;
    } else if (errno == ENOENT) {
      final_ = path_;
      final_mode_ = mode_ & ~CurrentUmask();
    } else {
      return PathErr("open", path_, errno);
    }
    std::string name = final_ + ".tmpXXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return PathErr("open", path_, errno);
    temp_ = std::move(name);
    return {};
  }

  base::Error Write(std::span<const char> piece) override {
    while (!piece.empty()) {
      const ssize_t n = ::write(fd_, piece.data(), piece.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return PathErr("write", path_, errno);
      }
      piece = piece.subspan(static_cast<std::size_t>(n));
    }
    return {};
  }

  // After the whole body arrived: the file takes the target's place.
  base::Error Close() {
    if (!temp_.empty()) {
      if (::fchmod(fd_, final_mode_) != 0) return PathErr("chmod", path_, errno);
      // The old content goes only once the new one is on the disk.
      if (replacing_ && ::fsync(fd_) != 0) return PathErr("sync", path_, errno);
    }
    const int fd = std::exchange(fd_, -1);
    if (fd >= 0 && ::close(fd) != 0) return PathErr("close", path_, errno);
    if (temp_.empty()) return {};
    if (::rename(temp_.c_str(), final_.c_str()) != 0) return PathErr("rename", path_, errno);
    temp_.clear();
    return {};
  }

 private:
  std::string path_;
  mode_t mode_;
  std::string final_;
  mode_t final_mode_ = 0600;
  bool replacing_ = false;
  std::string temp_;
  int fd_ = -1;
};

base::Error MkdirAll(const std::string& path, mode_t mode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return PathErr("mkdir", path, ENOTDIR);
  }
  const std::string parent = slashpath::Dir(path);
  if (parent != path && parent != "." && parent != "/") {
    if (base::Error err = MkdirAll(parent, mode)) return err;
  }
  if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) return PathErr("mkdir", path, errno);
  return {};
}

// The remote mode kept only as permission bits: a pulled file never becomes set-uid,
// set-gid or sticky here, whatever the remote side reports.
mode_t LocalMode(plovets::FileMode remote) {
  return static_cast<mode_t>(remote & plovets::kModePerm);
}

// Entry names of a remote listing become local path elements: anything that is not exactly one
// element would place a file outside the target.
bool SafeEntryName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

struct PushOptions {
  bool parents = false;
  bool recursive = false;
};

// What a tree entry that is neither a directory nor a regular file is, for its warning.
std::string_view SpecialKind(mode_t mode) {
  if (S_ISLNK(mode)) return "symbolic link";
  if (S_ISFIFO(mode)) return "named pipe";
  if (S_ISSOCK(mode)) return "socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "device";
  return "special file";
}

// Sends the file a piece at a time as it is read. A file named on the command line is read
// whatever it is (a pipe such as a process substitution streams in); an entry of a pushed tree
// must still be a regular file when it is opened (it is opened without waiting and without
// following a link, so one replaced by a pipe or link since the walk is skipped, not waited on).
// Gives whether the file was sent (false: skipped with a warning).
base::Result<bool> PushFile(cli::Command& cmd, plovets::PlovetFS& fs, const std::string& local,
                            const std::string& remote, bool tree_entry) {
  const int flags = O_RDONLY | O_CLOEXEC | (tree_entry ? O_NONBLOCK | O_NOFOLLOW : 0);
  const FdCloser file{::open(local.c_str(), flags)};
  if (file.fd < 0) {
    if (tree_entry && errno == ELOOP) {
      cmd.Err() << "Warning: skipping symbolic link " << tui::VisibleLine(local) << "\n";
      cmd.Err().flush();
      return false;
    }
    return PathErr("open", local, errno);
  }
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return PathErr("stat", local, errno);
  if (tree_entry && !S_ISREG(st.st_mode)) {
    cmd.Err() << "Warning: skipping " << SpecialKind(st.st_mode) << " " << tui::VisibleLine(local)
              << "\n";
    cmd.Err().flush();
    return false;
  }
  if (tree_entry) {
    // Reads of a regular file never wait; clear the flag all the same.
    (void)::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
  }
  auto sent = fs.WriteFileFromContext(cmd.Context(), remote, file.fd,
                                      static_cast<plovets::FileMode>(st.st_mode & 0777));
  if (!sent.ok()) return sent.error();
  cmd.Out() << tui::VisibleLine(remote) << "\n";
  cmd.Out().flush();
  return true;
}

// Visits `dir` before its entries, entries in byte order. The root, named on the command line,
// is followed when it is a link (as `cp -H` does); links met inside the tree are not.
base::Error Walk(const std::string& root, const std::string& rel,
                 const std::function<base::Error(const std::string& rel, const struct stat&)>& fn) {
  const std::string path = rel.empty() ? root : root + "/" + rel;
  struct stat st {};
  if (rel.empty()) {
    if (::stat(path.c_str(), &st) != 0) return PathErr("stat", path, errno);
  } else if (::lstat(path.c_str(), &st) != 0) {
    return PathErr("lstat", path, errno);
  }
  if (base::Error err = fn(rel, st)) return err;
  if (!S_ISDIR(st.st_mode)) return {};
  DIR* d = ::opendir(path.c_str());
  if (d == nullptr) return PathErr("open", path, errno);
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    if (base::Error err = Walk(root, rel.empty() ? name : rel + "/" + name, fn)) return err;
  }
  return {};
}

// How much of a failed remote helper's output its error shows.
constexpr std::size_t kHelperOutputLimit = 2000;

// A failed remote helper command with what it said, its distinct lines joined with "; ", so
// that the reason shows and not only its exit status: "<what>: <output> (exit status 1)".
base::Error RemoteHelperError(std::string_view what, base::Error err, std::string_view output) {
  if (!err) return {};
  std::string said;
  std::set<std::string_view> seen;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string_view::npos) end = output.size();
    const std::string_view line = base::TrimSpace(output.substr(start, end - start));
    if (!line.empty() && seen.insert(line).second) {
      said += (said.empty() ? "" : "; ") + std::string(line);
    }
    start = end + 1;
  }
  if (said.size() > kHelperOutputLimit) said = said.substr(0, kHelperOutputLimit) + "...";
  if (said.empty()) return base::Wrap(err, std::string(what));
  return base::WithCause(fmt::format("{}: {} ({})", what, said, err.Message()), err);
}

base::Error PushDirectory(cli::Command& cmd, const std::shared_ptr<plovets::Plovet>& plovet,
                          plovets::PlovetFS& fs, const std::string& local,
                          const std::string& remote) {
  std::set<std::string> to_create;
  base::Error err = Walk(local, "", [&](const std::string& rel, const struct stat& st) {
    const std::string remote_path = rel.empty() ? remote : slashpath::Join(remote, rel);
    const std::string local_path = rel.empty() ? local : local + "/" + rel;
    if (S_ISDIR(st.st_mode)) {
      to_create.insert(slashpath::Clean(remote_path));
      return base::Error();
    }
    if (!S_ISREG(st.st_mode)) {
      // A link may lead anywhere on this machine, so its target's content stays here; a named
      // pipe, socket or device has no content to copy (opening a pipe would wait for a writer).
      cmd.Err() << "Warning: skipping " << SpecialKind(st.st_mode) << " "
                << tui::VisibleLine(local_path) << "\n";
      cmd.Err().flush();
      return base::Error();
    }
    auto sent = PushFile(cmd, fs, local_path, remote_path, true);
    if (!sent.ok()) return sent.error();
    if (*sent) to_create.erase(slashpath::Dir(remote_path));
    return base::Error();
  });
  if (err) return err;
  if (to_create.empty()) return {};
  // Made absolute against the working directory the file API resolves them against: a name
  // then never reads as an option of mkdir ("-dash").
  std::vector<std::string> args{"-p"};
  for (const std::string& dir : to_create) {
    args.push_back(dir.starts_with('/') ? dir
                                        : slashpath::Join(std::string(kRemoteWorkingDir), dir));
  }
  auto mkdir = plovets::CommandContext(plovet, cmd.Context(), "mkdir", std::move(args));
  auto said = std::make_shared<plovets::BufferWriter>();
  mkdir->Stdout = said;
  mkdir->Stderr = said;
  base::Error ran = mkdir->Run();
  return RemoteHelperError("creating remote directories", std::move(ran), said->Contents());
}

base::Error RunFilePush(cli::Command& cmd, GlobalContext& gctx, const cli::Args& args,
                        const PushOptions& o) {
  auto resolved = ResolveFileArgs(cmd.Context(), gctx, {args.back()});
  if (!resolved.ok()) return resolved.error();
  auto& [cache, paths] = *resolved;
  const PlovetPath& target = paths.front();
  const std::vector<std::string> sources(args.begin(), args.end() - 1);
  plovets::PlovetFS fs = RemoteFS(*target.plovet);

  if (!o.parents) {
    const std::string parent = slashpath::Dir(target.path);
    if (auto info = RemoteInfo(cmd.Context(), fs, parent); !info.ok()) {
      // Only a parent the service reports missing is one; a refused token, a failing service
      // or a lost connection is reported as what it is.
      if (base::Is(info.error(), base::kNotExist)) {
        return base::Errorf("directory {} does not exist", parent);
      }
      return info.error();
    }
  }
  for (const std::string& src : sources) {
    auto st = LocalStat(src);
    if (!st.ok()) return st.error();
    const std::string dest =
        sources.size() > 1 ? slashpath::Join(target.path, slashpath::Base(src)) : target.path;
    if (S_ISDIR(st->st_mode)) {
      if (!o.recursive) return base::Errorf("{} is a directory", src);
      if (base::Error err = PushDirectory(cmd, target.plovet, fs, src, dest)) return err;
      continue;
    }
    if (auto sent = PushFile(cmd, fs, src, dest, false); !sent.ok()) return sent.error();
  }
  TrackPlovetUsage(gctx.tracker, *cache.org, target.plovet->Name());
  return {};
}

base::Error PullFile(const base::Context& ctx, plovets::PlovetFS& fs, const std::string& remote,
                     const std::string& local, plovets::FileMode mode) {
  LocalFileSink sink(local, LocalMode(mode));
  auto got = fs.ReadFileToContext(ctx, remote, sink);
  if (!got.ok()) return got.error();
  return sink.Close();
}

base::Error PullDirectory(const base::Context& ctx, std::ostream& warn, plovets::PlovetFS& fs,
                          const std::string& remote, const std::string& local) {
  if (::mkdir(local.c_str(), 0755) != 0) return PathErr("mkdir", local, errno);
  auto entries = fs.ReadDirContext(ctx, remote);
  if (!entries.ok()) return entries.error();
  for (const plovets::PlovetDirEntry& e : *entries) {
    if (!SafeEntryName(e.Name())) {
      return base::Errorf("{}: refusing remote entry name {}", remote, base::Quote(e.Name()));
    }
    const std::string remote_child = slashpath::Join(remote, e.Name());
    const std::string local_child = local + "/" + e.Name();
    if ((e.Type() & plovets::kModeSymlink) != 0) {
      // As push skips local links: a link may lead anywhere in the plovet, and its listed mode
      // is the link's own, not that of what it leads to.
      warn << "Warning: skipping symbolic link " << tui::VisibleLine(remote_child) << "\n";
      warn.flush();
      continue;
    }
    base::Error err = e.IsDir() ? PullDirectory(ctx, warn, fs, remote_child, local_child)
                                : PullFile(ctx, fs, remote_child, local_child, e.Info().Mode());
    if (err) return err;
  }
  return {};
}

base::Error RunFilePull(cli::Command& cmd, GlobalContext& gctx, const cli::Args& args,
                        const PushOptions& o) {
  // Ctrl-C or SIGTERM stops a pull through its context, so that the file being written is
  // removed before the signal ends the process.
  const InterruptGuard guard(cmd.Context());
  const base::Context& ctx = guard.Context();
  auto resolved =
      ResolveFileArgs(ctx, gctx, std::vector<std::string>(args.begin(), args.end() - 1));
  if (!resolved.ok()) return resolved.error();
  auto& [cache, sources] = *resolved;
  std::string target = args.back();

  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    if (o.parents) {
      if (base::Error err = MkdirAll(slashpath::Dir(target), 0755)) return err;
    }
    if (sources.size() > 1 && ::mkdir(target.c_str(), 0755) != 0) {
      return PathErr("mkdir", target, errno);
    }
  } else if (S_ISDIR(st.st_mode) && sources.size() == 1) {
    target = slashpath::Join(target, slashpath::Base(sources.front().path));
  } else if (!S_ISDIR(st.st_mode) && sources.size() > 1) {
    return base::New("target must be a directory when pulling multiple files");
  }

  std::set<std::string> recorded;
  for (const PlovetPath& src : sources) {
    plovets::PlovetFS fs = RemoteFS(*src.plovet);
    auto info = RemoteInfo(ctx, fs, src.path);
    if (!info.ok()) return base::Wrap(info.error(), src.path);
    const std::string local =
        sources.size() > 1 ? slashpath::Join(target, slashpath::Base(src.path)) : target;
    base::Error err;
    if (info->IsDir()) {
      if (!o.recursive) return base::Errorf("{} is a directory on the remote", src.path);
      err = PullDirectory(ctx, cmd.Err(), fs, src.path, local);
    } else {
      err = PullFile(ctx, fs, src.path, local, info->Mode());
    }
    if (err) return err;
    if (recorded.insert(src.plovet->Name()).second) {
      TrackPlovetUsage(gctx.tracker, *cache.org, src.plovet->Name());
    }
  }
  return {};
}

cli::CompletionFunc PushCompletion(GlobalContext& gctx) {
  auto later = ValidRemotePaths(gctx, true);
  return [later](cli::Command& cmd, const std::vector<std::string>& args, std::string_view word) {
    if (args.empty()) return cli::Completions{};
    return later(cmd, args, word);
  };
}

cli::CompletionFunc PullCompletion(GlobalContext& gctx) {
  auto first = ValidRemotePaths(gctx, false);
  auto later = ValidRemotePaths(gctx, true);
  return [first, later](cli::Command& cmd, const std::vector<std::string>& args,
                        std::string_view word) {
    return args.empty() ? first(cmd, args, word) : later(cmd, args, word);
  };
}

template <class Run>
std::unique_ptr<cli::Command> TransferCommand(GlobalContext& gctx, std::string use,
                                              std::string short_text, std::string parents_help,
                                              std::string recursive_help, Run run) {
  auto cmd = std::make_unique<cli::Command>(std::move(use), std::move(short_text));
  auto o = std::make_shared<PushOptions>();
  cmd->Flags().Bool(&o->parents, "parents", "p", false, std::move(parents_help));
  cmd->Flags().Bool(&o->recursive, "recursive", "r", false, std::move(recursive_help));
  cmd->validate_args = MinimumNArgs(2, "source and destination required");
  cmd->run = [&gctx, o, run](cli::Command& c, const cli::Args& args) {
    return run(c, gctx, args, *o);
  };
  return cmd;
}

}  // namespace

std::unique_ptr<cli::Command> NewCmdFilePush(GlobalContext& gctx) {
  auto cmd = TransferCommand(gctx, "push [flags] <source>... [<plovet>:]<path>",
                             "Copy local files into a plovet",
                             "Create missing parent directories on the remote",
                             "Recursively push a directory", RunFilePush);
  cmd->valid_args_function = PushCompletion(gctx);
  return cmd;
}

std::unique_ptr<cli::Command> NewCmdFilePull(GlobalContext& gctx) {
  auto cmd = TransferCommand(gctx, "pull [flags] [<plovet>:]<path>... <target>",
                             "Copy files out of a plovet to the local machine",
                             "Create missing parent directories locally",
                             "Recursively pull a directory", RunFilePull);
  cmd->valid_args_function = PullCompletion(gctx);
  return cmd;
}

std::unique_ptr<cli::Command> NewCmdFile(GlobalContext& gctx) {
  auto group = std::make_unique<cli::Command>("file <subcommand>", "Manage files in a plovet");
  group->disable_flags_in_use_line = true;
  WithPlovetFlags(*group, gctx);
  group->AddCommand(NewCmdFileEdit(gctx));
  group->AddCommand(NewCmdFilePush(gctx));
  group->AddCommand(NewCmdFilePull(gctx));
  return group;
}

}  // namespace plovet::commands

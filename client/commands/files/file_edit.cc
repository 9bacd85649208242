// file edit: a remote file edited in the local editor through a temporary copy, or replaced
// from standard input; uploaded only when its content changed, keeping its mode.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "client/commands/files/file.h"
#include "client/commands/files/file_paths.h"
#include "client/commands/shared/args.h"
#include "client/commands/shared/resolve.h"
#include "lib/base/child_process.h"
#include "lib/base/log.h"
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

// Removes the temporary file on every way out.
struct TempFile {
  std::string path{};
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (!path.empty()) ::unlink(path.c_str());
  }
};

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

// Copies `content` to a temporary file, runs the editor on it and gives what it left there.
base::Result<std::string> EditInEditor(const GlobalContext& gctx, const std::string& remote_path,
                                       const std::string& content) {
  const std::string ext = slashpath::Ext(slashpath::Base(remote_path));
  std::string dir = gctx.io.Env().Get("TMPDIR");
  if (dir.empty()) dir = "/tmp";
  TempFile tmp;
  std::string pattern = dir + "/plovet-edit-XXXXXX" + ext;
  const int fd = ::mkostemps(pattern.data(), static_cast<int>(ext.size()), O_CLOEXEC);
  if (fd < 0) return base::Wrap(base::FromErrno(errno), "creating temp file");
  tmp.path = pattern;
  if (base::Error err = WriteAllToFd(fd, content)) {
    ::close(fd);
    return base::Wrap(err, "writing temp file");
  }
  if (::close(fd) != 0) return base::Wrap(base::FromErrno(errno), "closing temp file");

  auto words = EditorCommand(gctx.io.Env());
  if (!words.ok()) return words.error();
  base::SpawnOptions spawn;
  spawn.argv = *words;
  spawn.argv.push_back(tmp.path);
  spawn.stdin_fd = gctx.io.in_fd;
  spawn.stdout_fd = gctx.io.out_fd;
  spawn.stderr_fd = gctx.io.err_fd;
  spawn.env = &gctx.io.Env();
  auto child = base::Spawn(spawn);
  if (!child.ok()) return base::Wrap(child.error(), "editor");
  auto status = child->Wait();
  if (!status.ok()) return base::Wrap(status.error(), "editor");
  if (*status != 0) return base::Wrap(base::Errorf("exit status {}", *status), "editor");

  const int rfd = ::open(tmp.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (rfd < 0) return base::Wrap(base::FromErrno(errno), "reading temp file");
  auto edited = ReadFd(rfd);
  ::close(rfd);
  if (!edited.ok()) return base::Wrap(edited.error(), "reading temp file");
  return *edited;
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

  // The replacement comes from standard input only when standard input is not a terminal: a
  // person at the terminal always gets the editor, so a stray Ctrl-D cannot empty the file.
  base::Result<std::string> edited = std::string();
  if (::isatty(gctx.io.in_fd) == 1) {
    edited = EditInEditor(gctx, target.path, *content);
  } else {
    edited = ReadFd(gctx.io.in_fd);
    if (!edited.ok()) return base::Wrap(edited.error(), "reading stdin");
  }
  if (!edited.ok()) return edited.error();
  const std::string after = Sha256(*edited);
  if (after == before) {
    base::LogDebug("file is unchanged, skipping upload", {{"sha256", after}});
    return {};
  }
  if (base::Error err = fs.WriteFileContext(cmd.Context(), target.path, *edited, info->Mode())) {
    return base::Wrap(err, "uploading " + target.path);
  }
  return {};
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

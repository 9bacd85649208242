// The working-directory plovet file.
#include "client/config/plovet_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>

#include "lib/base/atomicfile.h"
#include "lib/base/json.h"

namespace plovet::config {

void ReadJson(base::JsonReader& r, PlovetFile& f) {
  r.Get("organization", f.organization).Get("plovet", f.plovet);
}

namespace {

constexpr std::string_view kPlovetFileName = ".plovet";
constexpr std::string_view kSelectedName = "selected";
// The file holds two short names; a file in a cloned repository may be anything, so reads stop
// well beyond what a real one needs.
constexpr std::size_t kMaxPlovetFileSize = 64 * 1024;

std::string JoinPath(const std::string& dir, std::string_view name) {
  if (!dir.empty() && dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

base::Error PathError(std::string_view op, const std::string& path, int errno_value) {
  return base::Wrap(base::FromErrno(errno_value), fmt::format("{} {}", op, path));
}

/// The file that writes and removals in `dir` act on.
base::Result<std::string> TargetIn(const std::string& dir) {
  std::string base = dir;
  if (base.empty()) {
    auto wd = WorkingDir();
    if (!wd.ok()) return wd.error();
    base = *wd;
  }
  std::string path = JoinPath(base, kPlovetFileName);
  // A directory, or a link to one, redirects to its "selected", as reading does; the write
  // itself never follows a link at the file it opens.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return JoinPath(path, kSelectedName);
  }
  return path;
}

}  // namespace

base::Result<std::string> WorkingDir() {
  std::vector<char> buf(4096);
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return PathError("getwd", ".", errno);
    buf.resize(buf.size() * 2);
  }
  std::string cwd(buf.data());
  if (const char* pwd = std::getenv("PWD"); pwd != nullptr && pwd[0] == '/') {
    struct stat a {};
    struct stat b {};
    if (::stat(pwd, &a) == 0 && ::stat(".", &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino) {
      return std::string(pwd);
    }
  }
  return cwd;
}

std::string FindPlovetFile(const std::string& dir) {
  std::string path = JoinPath(dir, kPlovetFileName);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  if (!S_ISDIR(st.st_mode)) return path;
  std::string selected = JoinPath(path, kSelectedName);
  if (::lstat(selected.c_str(), &st) != 0) return {};
  return selected;
}

base::Result<std::optional<FoundPlovetFile>> ReadPlovetFile(const std::string& dir) {
  std::string current = dir;
  if (current.empty()) {
    auto wd = WorkingDir();
    if (!wd.ok()) return wd.error();
    current = *wd;
  }
  for (;;) {
    if (std::string path = FindPlovetFile(current); !path.empty()) {
      auto text = base::ReadRegularFile(path, kMaxPlovetFileSize);
      if (!text.ok()) return base::Wrap(text.error(), "failed to read plovet file");
      FoundPlovetFile found{.path = path};
      if (base::Error err = base::DecodeJson(*text, found.file)) {
        return base::Wrap(err, "failed to parse plovet file");
      }
      return std::optional<FoundPlovetFile>(std::move(found));
    }
    std::string parent = base::DirName(current);
    if (parent == current) return std::optional<FoundPlovetFile>();
    current = std::move(parent);
  }
}

base::Error WritePlovetFile(std::string_view organization, std::string_view plovet,
                            const std::string& dir) {
  // Both members always, an empty organisation (from a token in the environment) included.
  base::Json j = base::Json::object();
  j["organization"] = std::string(organization);
  j["plovet"] = std::string(plovet);
  std::string data = base::JsonDump(j, {.indent = 2});

  auto target = TargetIn(dir);
  if (!target.ok()) return target.error();
  // O_NOFOLLOW: a link planted at the target must not redirect the write to another file.
  int fd = ::open(target->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return PathError("open", *target, errno);
  std::string_view rest = data;
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return PathError("write", *target, e);
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(fd) != 0) return PathError("close", *target, errno);
  return {};
}

base::Error RemovePlovetFile(const std::string& dir) {
  auto target = TargetIn(dir);
  if (!target.ok()) return target.error();
  if (::unlink(target->c_str()) != 0) return PathError("remove", *target, errno);
  return {};
}

}  // namespace plovet::config

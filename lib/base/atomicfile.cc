// Whole-file reads and writes, directory creation and atomic replacement.
#include "lib/base/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace plovet::base {
namespace {

Error OpError(std::string_view op, const std::string& path, int errno_value) {
  return Wrap(FromErrno(errno_value), fmt::format("{} {}", op, path));
}

Error WriteAll(int fd, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return OpError("write", path, errno);
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

constexpr std::size_t kNoLimit = std::string::npos - 1;

// Reads `fd` to its end, or to `limit` + 1 bytes, and closes it.
Result<std::string> ReadAndClose(int fd, const std::string& path, std::size_t limit) {
  // A regular file is read in one call of its size, and a small one that sees its end; anything
  // else in steps that double.
  constexpr std::size_t kStep = 8192;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::size_t want_next = regular && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : kStep;
  std::string out;
  out.reserve(std::min(want_next + kStep, limit + 1));
  while (out.size() <= limit) {
    const std::size_t have = out.size();
    const std::size_t want = std::min(want_next, limit + 1 - have);
    out.resize(have + want);
    const ssize_t n = ::read(fd, out.data() + have, want);
    out.resize(have + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return OpError("read", path, e);
    }
    if (n == 0) break;
    want_next = regular ? kStep : std::max(kStep, out.size());
  }
  ::close(fd);
  return out;
}

}  // namespace

Result<std::string> ReadFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return OpError("open", path, errno);
  return ReadAndClose(fd, path, kNoLimit);
}

Result<std::string> ReadRegularFile(const std::string& path, std::size_t limit) {
  const auto not_regular = [&] {
    return Errorf("read {}: not a regular file", path);
  };
  // Checked before opening, so that no device or FIFO is opened at all, and again on the open
  // file, which may have been replaced in between (O_NONBLOCK keeps that open from waiting for a
  // FIFO's writer).
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return OpError("open", path, errno);
  if (!S_ISREG(st.st_mode)) return not_regular();
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return OpError("open", path, errno);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return not_regular();
  }
  // One byte beyond the limit tells a file of exactly `limit` bytes from a longer one.
  auto out = ReadAndClose(fd, path, limit);
  if (out.ok() && out->size() > limit) {
    return Errorf("read {}: file is larger than {} bytes", path, limit);
  }
  return out;
}

Error WriteFile(const std::string& path, std::string_view data, mode_t mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return OpError("open", path, errno);
  Error err = WriteAll(fd, data, path);
  if (::close(fd) != 0 && !err) err = OpError("close", path, errno);
  return err;
}

std::string DirName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') {
    path.remove_suffix(1);
  }
  auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  std::string_view dir = path.substr(0, slash);
  while (dir.size() > 1 && dir.back() == '/') {
    dir.remove_suffix(1);
  }
  if (dir.empty()) return "/";
  return std::string(dir);
}

Error AtomicWriteFile(const std::string& path, std::string_view data, mode_t mode) {
  std::string tmpl = path + ".tmpXXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return OpError("open", tmpl, errno);
  std::string tmp(name.data());
  auto fail = [&](Error err) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return err;
  };
  if (Error err = WriteAll(fd, data, tmp)) return fail(err);
  if (::fchmod(fd, mode) != 0) return fail(OpError("chmod", tmp, errno));
  if (::fsync(fd) != 0) return fail(OpError("sync", tmp, errno));
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail(OpError("close", tmp, errno));
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    return fail(Wrap(FromErrno(errno), fmt::format("rename {} {}", tmp, path)));
  }
  // Make the rename itself durable; a directory that cannot be synced is not an error.
  int dfd = ::open(DirName(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

Error MkdirAll(const std::string& path, mode_t mode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return OpError("mkdir", path, ENOTDIR);
  }
  std::string parent = DirName(path);
  if (parent != path && parent != ".") {
    if (Error err = MkdirAll(parent, mode)) return err;
  }
  if (::mkdir(path.c_str(), mode) != 0) {
    int e = errno;
    if (e == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    return OpError("mkdir", path, e);
  }
  return {};
}

bool IsNotExist(const Error& err) {
  return IsErrno(err, ENOENT);
}

}  // namespace plovet::base

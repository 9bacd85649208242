// The stand-in's file API over a directory per plovet. Every path is opened relative to the
// plovet's directory with RESOLVE_BENEATH, so the kernel refuses any ".." step or symbolic link
// that would leave it.
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include <fmt/core.h>

#include "lib/base/url.h"
#include "testing/fakeservice/plovet_routes.h"

namespace plovet::fakeservice {
namespace {

// Closes a file descriptor when it goes out of scope.
class Fd {
 public:
  // Takes ownership of the descriptor. A negative value means there is none, so the result of a
  // failed open can be passed straight in and tested with ok().
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  // Leaves -1 behind, so that only one of the two objects closes the descriptor.
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  // The swap hands this object's old descriptor to the source, whose destructor closes it.
  Fd& operator=(Fd&& o) noexcept {
    std::swap(fd_, o.fd_);
    return *this;
  }
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool ok() const { return fd_ >= 0; }
  // The descriptor, no longer closed here.
  int Release() { return std::exchange(fd_, -1); }

 private:
  // Negative when nothing is owned.
  int fd_;
};

// Opens `rel` under `dir`, never leaving it. Sets errno on failure (EXDEV for an escape).
Fd OpenBeneath(int dir, const std::string& rel, std::uint64_t flags, std::uint64_t mode = 0) {
  // Must start out zeroed, and mode must stay 0 unless a file is being created: openat2 answers
  // EINVAL otherwise.
  open_how how{};
  how.flags = flags | O_CLOEXEC;
  how.mode = mode;
  // RESOLVE_BENEATH also refuses absolute paths, so `rel` must not begin with a slash. Symbolic
  // links that stay inside the directory are still followed.
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return Fd(static_cast<int>(::syscall(SYS_openat2, dir, rel.c_str(), &how, sizeof how)));
}

// The keys differ from those of ErrorResponse: here "error" holds the message and "code" the short
// code, while ErrorResponse puts the code in "error".
Response FsError(int status, std::string_view code, std::string_view message,
                 std::string_view path) {
  base::Json body = base::Json::object();
  body["error"] = std::string(message);
  body["code"] = std::string(code);
  body["path"] = std::string(path);
  return JSONResponse(status, base::JsonDump(body));
}

// Turns an errno into the file API's answer. Callers must pass errno before another call can
// change it. For example, "../../../x" from the default working directory climbs above the root,
// fails with EXDEV and gives a 403.
Response ErrnoAnswer(int err, std::string_view path) {
  switch (err) {
    case ENOENT:
      return FsError(404, "not_found", "file does not exist", path);
    case EXDEV:
    case ELOOP:
      return FsError(403, "forbidden", "path escapes the plovet's file system", path);
    case ENOTDIR:
      return FsError(400, "not_a_directory", "not a directory", path);
    case EISDIR:
      return FsError(400, "is_a_directory", "is a directory", path);
    default:
      return FsError(500, "internal", std::strerror(err), path);
  }
}

// The request's path resolved against its working directory, as the plovet sees it ("/a/b"),
// and relative to the plovet's directory ("a/b", "." for the root).
struct Target {
  // Used in answers only. It is not normalized, so a ".." in the request is still there.
  std::string shown;
  // Never begins with a slash, as OpenBeneath needs.
  std::string rel;
  std::string root_dir;
};

// A relative path is joined to workingDir, or to /home/plovet without one: "notes.txt" becomes
// shown "/home/plovet/notes.txt" and rel "home/plovet/notes.txt". Steps such as ".." are left in
// for the kernel to judge when the path is opened.
Target Resolve(const Request& req, const PlovetState& state) {
  const base::Values q = base::ParseQuery(req.RawQuery()).values;
  std::string path = q.Get("path");
  if (!path.starts_with('/')) {
    std::string wd = q.Get("workingDir");
    if (wd.empty()) wd = "/home/plovet";
    path = wd + (wd.ends_with('/') ? "" : "/") + path;
  }
  std::string rel = path;
  // Strips every leading slash, so "//a" becomes "a"; one left over would make the path absolute
  // and have it refused.
  while (rel.starts_with('/')) {
    rel.erase(0, 1);
  }
  if (rel.empty()) rel = ".";
  // Needed when workingDir itself is relative: "tmp" and "a" give "tmp/a", shown as "/tmp/a".
  if (!path.starts_with('/')) path.insert(0, "/");
  return {path, rel, state.PlovetDir(WildcardSegment(req, 0))};
}

base::Json Entry(const std::string& name, const std::string& path, const struct stat& st) {
  base::Json e = base::Json::object();
  e["name"] = name;
  e["path"] = path;
  // "symlink" appears only when `st` was taken without following links, as List does for the
  // children of a directory.
  e["type"] = S_ISDIR(st.st_mode) ? "directory" : S_ISLNK(st.st_mode) ? "symlink" : "file";
  e["size"] = static_cast<std::int64_t>(st.st_size);
  // The mask drops the file type and keeps the permission, set-id and sticky bits, so 0100644 is
  // given as "644".
  e["mode"] = fmt::format("{:o}", st.st_mode & 07777);
  const auto mtime = std::chrono::system_clock::time_point(
      std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec));
  e["modTime"] = base::FormatRFC3339Nano(
      base::Time::Utc(std::chrono::time_point_cast<std::chrono::system_clock::duration>(mtime)));
  e["isDir"] = S_ISDIR(st.st_mode);
  return e;
}

// "/a/b/" gives "b". The root has no last part and stays "/", which is why the loop stops at one
// character.
std::string BaseName(const std::string& shown) {
  std::string s = shown;
  while (s.size() > 1 && s.ends_with('/')) {
    s.pop_back();
  }
  if (s == "/") return s;
  return s.substr(s.rfind('/') + 1);
}

// A directory is answered with its children, and anything else with a single entry for itself. A
// final symbolic link in the path is followed, so that entry describes the link's target.
Response List(const Request& req, const PlovetState& state) {
  const Target t = Resolve(req, state);
  const Fd root = Fd(::open(t.root_dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  // O_PATH only locates the file, so a FIFO or a file without read permission can be listed too.
  // If the root could not be opened, its -1 makes this call fail as well, and the error is
  // answered below.
  const Fd at = OpenBeneath(root.get(), t.rel, O_PATH);
  if (!at.ok()) return ErrnoAnswer(errno, t.shown);
  struct stat st {};
  if (::fstat(at.get(), &st) != 0) return ErrnoAnswer(errno, t.shown);
  base::Json entries = base::Json::array();
  if (S_ISDIR(st.st_mode)) {
    // An O_PATH descriptor cannot be read from, so the directory is opened again through itself,
    // without walking the path a second time.
    const int dfd = ::openat(at.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return ErrnoAnswer(errno, t.shown);
    // On success the stream owns dfd and closedir closes it; on failure it is still ours to close.
    DIR* dir = ::fdopendir(dfd);
    if (dir == nullptr) {
      ::close(dfd);
      return ErrnoAnswer(errno, t.shown);
    }
    std::vector<std::string> names;
    while (const dirent* d = ::readdir(dir)) {
      const std::string n = d->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    // readdir gives names in no fixed order; sorting makes the answer repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
      struct stat est {};
      // A name removed since readdir is skipped. Links are not followed, so they are listed as
      // links and nothing outside the directory is looked at.
      if (::fstatat(dfd, n.c_str(), &est, AT_SYMLINK_NOFOLLOW) != 0) continue;
      entries.push_back(Entry(n, t.shown + (t.shown.ends_with('/') ? "" : "/") + n, est));
    }
    ::closedir(dir);
  } else {
    entries.push_back(Entry(BaseName(t.shown), t.shown, st));
  }
  base::Json answer = base::Json::object();
  answer["path"] = t.shown;
  // Taken before the array is moved into the answer on the next line.
  answer["count"] = entries.size();
  answer["entries"] = std::move(entries);
  return JSONResponse(200, base::JsonDump(answer));
}

Response Read(const Request& req, const PlovetState& state) {
  const Target t = Resolve(req, state);
  const Fd root = Fd(::open(t.root_dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  // Without O_NONBLOCK, opening a FIFO with no writer would block here, before the file type can
  // be checked.
  Fd fd = OpenBeneath(root.get(), t.rel, O_RDONLY | O_NONBLOCK);
  if (!fd.ok()) return ErrnoAnswer(errno, t.shown);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return ErrnoAnswer(errno, t.shown);
  // Opening a directory read-only succeeds, so this error has to be raised by hand.
  if (S_ISDIR(st.st_mode)) return ErrnoAnswer(EISDIR, t.shown);
  if (!S_ISREG(st.st_mode)) return FsError(400, "not_a_file", "not a regular file", t.shown);
  // Sent from the file as it is read, whatever its size.
  Response r{.status = 200, .headers = {{"Content-Type", "application/octet-stream"}}};
  // Release gives the descriptor up to the body, which is sent after this function has returned;
  // otherwise fd's destructor would close it first.
  r.body_file = std::make_shared<BodyFile>(fd.Release(), static_cast<std::uint64_t>(st.st_size));
  return r;
}

// The body goes to a file piece by piece as it arrives, so any size fits.
Response Write(const Request& req, const BodyPieces& body, const PlovetState& state) {
  const Target t = Resolve(req, state);
  const base::Values q = base::ParseQuery(req.RawQuery()).values;
  unsigned long mode = 0644;
  if (q.Has("mode")) {
    char* end = nullptr;
    const std::string m = q.Get("mode");
    mode = std::strtoul(m.c_str(), &end, 8);
    // The whole value must be octal: "755" passes, "79" stops at the 9, and "10000" is above
    // 07777. A negative number wraps to a huge one and fails the range check too.
    if (m.empty() || *end != '\0' || mode > 07777) {
      return FsError(400, "invalid_mode", "invalid mode: " + m, t.shown);
    }
  }
  const Fd root = Fd(::open(t.root_dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (q.Get("mkdirParents") == "true") {
    // Make each missing parent; every step is resolved beneath the plovet's directory.
    std::size_t pos = 0;
    // Visits each prefix that ends before a slash: for "a/b/c.txt" it makes "a", then "a/b", and
    // leaves the file name alone.
    while ((pos = t.rel.find('/', pos)) != std::string::npos) {
      const std::string prefix = t.rel.substr(0, pos++);
      const auto slash = prefix.rfind('/');
      const std::string parent = slash == std::string::npos ? "." : prefix.substr(0, slash);
      const std::string last = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
      // A doubled slash or a dot step names nothing to create; "a//b" gives the prefix "a/" with
      // an empty last part.
      if (last.empty() || last == "." || last == "..") continue;
      const Fd pfd = OpenBeneath(root.get(), parent, O_PATH | O_DIRECTORY);
      if (!pfd.ok()) return ErrnoAnswer(errno, t.shown);
      // EEXIST is fine, as another upload may have made the same parent. If a plain file has that
      // name, the next open with O_DIRECTORY fails with ENOTDIR.
      if (::mkdirat(pfd.get(), last.c_str(), 0755) != 0 && errno != EEXIST) {
        return ErrnoAnswer(errno, t.shown);
      }
    }
  }
  // The body goes to a temporary file beside the target, made with the mode asked for; it
  // replaces the target only once the body is whole, so a cut upload leaves the old file as it
  // was and nothing else behind.
  const auto slash = t.rel.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : t.rel.substr(0, slash);
  const std::string last = slash == std::string::npos ? t.rel : t.rel.substr(slash + 1);
  // Such a path names a directory, which cannot be replaced by a file.
  if (last.empty() || last == "." || last == "..") return ErrnoAnswer(EISDIR, t.shown);
  // Held until the end, so that the temporary file, the rename and any clean-up all act on the
  // same directory, even if the path changes meanwhile.
  const Fd dir = OpenBeneath(root.get(), parent, O_PATH | O_DIRECTORY);
  if (!dir.ok()) return ErrnoAnswer(errno, t.shown);
  static std::atomic<std::uint64_t> uploads{0};
  // The process id and the counter keep parallel uploads to one target apart: process 123's first
  // upload of "a.txt" goes to ".a.txt.upload-123-1".
  const std::string temp = fmt::format(".{}.upload-{}-{}", last, ::getpid(), ++uploads);
  Fd fd(::openat(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 0600));
  if (!fd.ok()) return ErrnoAnswer(errno, t.shown);
  // The answer is built as the argument, so errno has been read before unlinkat can change it.
  auto discard = [&](Response answer) {
    (void)::unlinkat(dir.get(), temp.c_str(), 0);
    return answer;
  };
  // Set on the descriptor, so the umask does not narrow it.
  if (::fchmod(fd.get(), static_cast<mode_t>(mode)) != 0)
    return discard(ErrnoAnswer(errno, t.shown));
  std::vector<char> piece(256 * 1024);
  std::uint64_t total = 0;
  for (;;) {
    // Each call fills up to the whole buffer and gives the number of bytes; 0 is the end of the
    // body, and an error means it did not arrive whole.
    auto got = body(piece);
    if (!got.ok()) return discard(FsError(400, "bad_request", got.error().Message(), t.shown));
    if (*got == 0) break;
    std::string_view data(piece.data(), *got);
    // write may take fewer bytes than it was offered, so the rest is offered again.
    while (!data.empty()) {
      const ssize_t n = ::write(fd.get(), data.data(), data.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return discard(ErrnoAnswer(errno, t.shown));
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    total += *got;
  }
  // Within one directory the rename swaps the file in a single step, so readers see the old
  // content or the new. A symbolic link at the target is itself replaced, not followed.
  if (::renameat(dir.get(), temp.c_str(), dir.get(), last.c_str()) != 0) {
    return discard(ErrnoAnswer(errno, t.shown));
  }
  base::Json answer = base::Json::object();
  answer["path"] = t.shown;
  answer["size"] = total;
  return JSONResponse(200, base::JsonDump(answer));
}

}  // namespace

// The handlers hold their own references to the state, so it lives as long as the routes do. Each
// checks that the plovet exists before any path is resolved.
void RegisterFileRoutes(FakeService& service, const std::shared_ptr<PlovetState>& state) {
  auto known = [state](Response (*route)(const Request&, const PlovetState&)) {
    return [state, route](const Request& req) {
      const std::string name = WildcardSegment(req, 0);
      if (!state->Exists(name)) return ErrorResponse(404, "not_found", "plovet not found: " + name);
      return route(req, *state);
    };
  };
  service.Handle("GET", "/v1/plovets/*/fs/list", known(List));
  service.Handle("GET", "/v1/plovets/*/fs/read", known(Read));
  // The streaming handler takes the body as well, so it does not fit `known` and makes the same
  // check itself. An unknown plovet is refused before any of the body is read.
  service.HandleStream("PUT", "/v1/plovets/*/fs/write",
                       [state](const Request& req, const BodyPieces& body) {
                         const std::string name = WildcardSegment(req, 0);
                         if (!state->Exists(name)) {
                           return ErrorResponse(404, "not_found", "plovet not found: " + name);
                         }
                         return Write(req, body, *state);
                       });
}

}  // namespace plovet::fakeservice

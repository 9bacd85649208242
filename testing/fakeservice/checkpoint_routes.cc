// The stand-in's checkpoint routes: listing, lookup and deletion, and progress streams for
// creation (a copy of the plovet's tree) and restore (the copy put back in its place).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "lib/base/url.h"
#include "testing/fakeservice/plovet_routes.h"

namespace plovet::fakeservice {
namespace {

// One event line; an "error" event carries its text in "error", every other kind in "data".
std::string Line(std::string_view type, std::string_view text) {
  base::Json m = base::Json::object();
  m["type"] = std::string(type);
  if (!text.empty()) m[type == "error" ? "error" : "data"] = std::string(text);
  return base::JsonDump(m);
}

// A failure at `shown`, a path as the plovet sees it.
base::Error CopyFailed(const std::string& shown, const std::error_code& ec) {
  return base::Errorf("{}: {}", shown.empty() ? "/" : shown, ec.message());
}

// Copies a regular file's bytes into a new file `to`; both are opened close-on-exec, so that
// no command started meanwhile holds them.
std::error_code CopyFileBytes(const char* from, const char* to) {
  std::error_code ec;
  const int in = ::open(from, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return {errno, std::generic_category()};
  const int out = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) ec.assign(errno, std::generic_category());
  std::vector<char> buf(std::size_t{256} * 1024);
  while (!ec) {
    const ssize_t n = ::read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) ec.assign(errno, std::generic_category());
      break;
    }
    for (ssize_t done = 0; done < n && !ec;) {
      const ssize_t w = ::write(out, buf.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno != EINTR) ec.assign(errno, std::generic_category());
      if (w > 0) done += w;
    }
  }
  if (out >= 0 && ::close(out) != 0 && !ec) ec.assign(errno, std::generic_category());
  ::close(in);
  return ec;
}

// Copies every entry of the directory `from` into the existing directory `to`, each as what it
// is: directories with their contents, files, symbolic links (never followed), and named pipes,
// sockets and devices as nodes of the same kind. Owners (where this process may set them) and
// permissions are kept. `shown` is `from` as the plovet sees it, for the failure's text.
base::Error CopyEntries(const std::filesystem::path& from, const std::filesystem::path& to,
                        const std::string& shown) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (auto it = fs::directory_iterator(from, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const fs::path src = it->path();
    const fs::path dst = to / src.filename();
    const std::string rel = shown + "/" + src.filename().string();
    struct stat st {};
    if (::lstat(src.c_str(), &st) != 0) return CopyFailed(rel, {errno, std::generic_category()});
    std::error_code step;
    switch (st.st_mode & S_IFMT) {
      case S_IFDIR:
        if (::mkdir(dst.c_str(), 0700) != 0) {
          step.assign(errno, std::generic_category());
        } else if (base::Error err = CopyEntries(src, dst, rel)) {
          return err;
        }
        break;
      case S_IFREG:
        step = CopyFileBytes(src.c_str(), dst.c_str());
        break;
      case S_IFLNK:
        fs::copy_symlink(src, dst, step);
        break;
      default:  // a named pipe, a socket or a device
        if (::mknod(dst.c_str(), (st.st_mode & S_IFMT) | 0600, st.st_rdev) != 0) {
          step.assign(errno, std::generic_category());
        }
    }
    if (step) return CopyFailed(rel, step);
    // The owner first: changing it clears set-user-ID bits that the permissions then restore.
    if (::lchown(dst.c_str(), st.st_uid, st.st_gid) != 0 && errno != EPERM) {
      return CopyFailed(rel, {errno, std::generic_category()});
    }
    if (!S_ISLNK(st.st_mode) && ::chmod(dst.c_str(), st.st_mode & 07777) != 0) {
      return CopyFailed(rel, {errno, std::generic_category()});
    }
  }
  if (ec) return CopyFailed(shown, ec);
  return {};
}

// Copies the tree `from` into `to` (made empty first).
base::Error CopyTree(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::remove_all(to, ec);
  fs::create_directories(to, ec);
  if (ec) return base::Errorf("the checkpoint's folder: {}", ec.message());
  return CopyEntries(from, to, "");
}

// Replaces the contents of `root` with those of `copy`, keeping `root` itself: a sandbox that
// has it as its "/" keeps seeing it.
base::Error RestoreTree(const std::string& copy, const std::string& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root, ec)) {
    fs::remove_all(entry.path(), ec);
    if (ec) return CopyFailed("/" + entry.path().filename().string(), ec);
  }
  if (ec) return CopyFailed("", ec);
  return CopyEntries(copy, root, "");
}

}  // namespace

void RegisterCheckpointRoutes(FakeService& service, const std::shared_ptr<PlovetState>& state) {
  service.Handle("POST", "/v1/plovets/*/checkpoint", [state](const Request& req) {
    const std::string name = WildcardSegment(req, 0);
    if (!state->GetPlovet(name)) {
      return ErrorResponse(404, "not_found", "plovet not found: " + name);
    }
    auto body = base::JsonParse(req.body);
    std::string comment;
    if (body.ok() && body->is_object() && (*body)["comment"].is_string()) {
      comment = (*body)["comment"].get<std::string>();
    }
    const std::string id = state->NextCheckpointID();
    base::Json cp = base::Json::object();
    cp["id"] = id;
    cp["create_time"] = base::FormatRFC3339(base::Time::Utc(std::chrono::system_clock::now()));
    if (!comment.empty()) cp["comment"] = comment;
    // The copy runs while the stream is open, after its progress lines went out.
    Response r = NdjsonStream(
        {Line("info", "Creating checkpoint of " + name), Line("info", "Saving file system"), ""});
    r.chunks[2].make = [state, name, id, cp] {
      if (base::Error err = CopyTree(state->PlovetDir(name), state->CheckpointDir(name, id))) {
        return Line("error", "saving the file system failed: " + err.Message()) + "\n";
      }
      state->PutCheckpoint(name, cp);
      // The service names the new checkpoint in an info line before the end of the stream.
      return Line("info", "  ID: " + id) + "\n" + Line("complete", id) + "\n";
    };
    return r;
  });

  service.Handle("GET", "/v1/plovets/*/checkpoints", [state](const Request& req) {
    if (!state->Exists(WildcardSegment(req, 0))) return PlovetNotFound(WildcardSegment(req, 0));
    const base::Values q = base::ParseQuery(req.RawQuery()).values;
    const bool include_auto = q.Get("includeAuto") == "true";
    const std::string history = q.Get("history");
    base::Json list = base::Json::array();
    for (const base::Json& cp : state->Checkpoints(WildcardSegment(req, 0))) {
      if (!include_auto && cp.value("is_auto", false)) continue;
      if (!history.empty() && cp.value("id", "") != history) {
        bool in_history = false;
        if (cp.contains("history") && cp["history"].is_array()) {
          for (const auto& h : cp["history"]) {
            in_history = in_history || (h.is_string() && h.get<std::string>() == history);
          }
        }
        if (!in_history) continue;
      }
      list.push_back(cp);
    }
    return JSONResponse(200, base::JsonDump(list));
  });

  service.Handle("GET", "/v1/plovets/*/checkpoints/*", [state](const Request& req) {
    if (!state->Exists(WildcardSegment(req, 0))) return PlovetNotFound(WildcardSegment(req, 0));
    const std::string id = WildcardSegment(req, 1);
    for (const base::Json& cp : state->Checkpoints(WildcardSegment(req, 0))) {
      if (cp.value("id", "") == id) return JSONResponse(200, base::JsonDump(cp));
    }
    return ErrorResponse(404, "not_found", "checkpoint not found: " + id);
  });

  service.Handle("DELETE", "/v1/plovets/*/checkpoints/*", [state](const Request& req) {
    const std::string name = WildcardSegment(req, 0);
    if (!state->Exists(name)) return PlovetNotFound(name);
    const std::string id = WildcardSegment(req, 1);
    if (!state->DeleteCheckpoint(name, id)) {
      return ErrorResponse(404, "not_found", "checkpoint not found: " + id);
    }
    return Response{.status = 204};
  });

  service.Handle("POST", "/v1/plovets/*/checkpoints/*/restore", [state](const Request& req) {
    const std::string name = WildcardSegment(req, 0);
    if (!state->Exists(name)) return PlovetNotFound(name);
    const std::string id = WildcardSegment(req, 1);
    for (const base::Json& cp : state->Checkpoints(name)) {
      if (cp.value("id", "") != id) continue;
      const std::string copy = state->CheckpointDir(name, id);
      std::error_code ec;
      if (!std::filesystem::is_directory(copy, ec)) {
        // A checkpoint record without a copy (put in by a test): nothing to put back.
        return NdjsonStream({Line("info", "Restoring checkpoint " + id),
                             Line("info", "Restarting plovet"), Line("complete", id)});
      }
      Response r = NdjsonStream({Line("info", "Restoring checkpoint " + id), ""});
      r.chunks[1].make = [state, name, copy, id] {
        // The plovet restarts: its machine ends with the commands in it, and the next command
        // starts a fresh one over the restored tree.
        state->StopMachine(name);
        if (base::Error err = RestoreTree(copy, state->PlovetDir(name))) {
          return Line("error", "restoring the file system failed: " + err.Message()) + "\n";
        }
        return Line("info", "Restarting plovet") + "\n" + Line("complete", id) + "\n";
      };
      return r;
    }
    return ErrorResponse(404, "not_found", "checkpoint not found: " + id);
  });
}

}  // namespace plovet::fakeservice

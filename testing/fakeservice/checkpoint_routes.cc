// The stand-in's checkpoint routes: listing, lookup and deletion, and progress streams for
// creation (a copy of the plovet's tree) and restore (the copy put back in its place).
#include <chrono>
#include <filesystem>
#include <memory>

#include "lib/base/url.h"
#include "testing/fakeservice/plovet_routes.h"

namespace plovet::fakeservice {
namespace {

std::string Line(std::string_view type, std::string_view data) {
  base::Json m = base::Json::object();
  m["type"] = std::string(type);
  if (!data.empty()) m["data"] = std::string(data);
  return base::JsonDump(m);
}

// Copies `from` into `to` (made empty first); symbolic links are copied as links, never
// followed. Gives the number of entries copied, or the failure.
base::Result<std::size_t> CopyTree(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::remove_all(to, ec);
  fs::create_directories(to, ec);
  if (ec) return base::Errorf("{}: {}", to, ec.message());
  std::size_t n = 0;
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    fs::copy(entry.path(), fs::path(to) / entry.path().filename(),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) return base::Errorf("{}: {}", entry.path().string(), ec.message());
    ++n;
  }
  if (ec) return base::Errorf("{}: {}", from, ec.message());
  for (auto it = fs::recursive_directory_iterator(to, ec); !ec && it != fs::end(it);
       it.increment(ec))
    ++n;
  return n;
}

// Replaces the contents of `root` with those of `copy`, keeping `root` itself: a sandbox that
// has it as its "/" keeps seeing it.
base::Error RestoreTree(const std::string& copy, const std::string& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root, ec)) {
    fs::remove_all(entry.path(), ec);
    if (ec) return base::Errorf("{}: {}", entry.path().string(), ec.message());
  }
  for (const auto& entry : fs::directory_iterator(copy, ec)) {
    fs::copy(entry.path(), fs::path(root) / entry.path().filename(),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) return base::Errorf("{}: {}", entry.path().string(), ec.message());
  }
  if (ec) return base::Errorf("{}: {}", copy, ec.message());
  return {};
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
      auto copied = CopyTree(state->PlovetDir(name), state->CheckpointDir(name, id));
      if (!copied.ok()) return Line("error", "saving the file system failed") + "\n";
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
        if (RestoreTree(copy, state->PlovetDir(name))) {
          return Line("error", "restoring the file system failed") + "\n";
        }
        return Line("info", "Restarting plovet") + "\n" + Line("complete", id) + "\n";
      };
      return r;
    }
    return ErrorResponse(404, "not_found", "checkpoint not found: " + id);
  });
}

}  // namespace plovet::fakeservice

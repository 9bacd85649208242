// The stand-in's checkpoint routes: listing and lookup, and progress streams for creation and
// restore.
#include <chrono>

#include "lib/base/url.h"
#include "testing/fakeservice/plovet_routes.h"

namespace plovet::fakeservice {
namespace {

std::string Segment(const Request& req, std::size_t i) {
  auto decoded = base::PathUnescape(req.wildcards.at(i));
  return decoded.ok() ? *decoded : req.wildcards.at(i);
}

std::string Line(std::string_view type, std::string_view data) {
  base::Json m = base::Json::object();
  m["type"] = std::string(type);
  if (!data.empty()) m["data"] = std::string(data);
  return base::JsonDump(m);
}

}  // namespace

void RegisterCheckpointRoutes(FakeService& service, const std::shared_ptr<PlovetState>& state) {
  service.Handle("POST", "/v1/plovets/*/checkpoint", [state](const Request& req) {
    const std::string name = Segment(req, 0);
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
    state->PutCheckpoint(name, cp);
    return NdjsonStream({Line("info", "Creating checkpoint of " + name),
                         Line("info", "Saving file system"), Line("complete", id)});
  });

  service.Handle("GET", "/v1/plovets/*/checkpoints", [state](const Request& req) {
    const base::Values q = base::ParseQuery(req.RawQuery()).values;
    const bool include_auto = q.Get("includeAuto") == "true";
    const std::string history = q.Get("history");
    base::Json list = base::Json::array();
    for (const base::Json& cp : state->Checkpoints(Segment(req, 0))) {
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
    const std::string id = Segment(req, 1);
    for (const base::Json& cp : state->Checkpoints(Segment(req, 0))) {
      if (cp.value("id", "") == id) return JSONResponse(200, base::JsonDump(cp));
    }
    return ErrorResponse(404, "not_found", "checkpoint not found: " + id);
  });

  service.Handle("POST", "/v1/plovets/*/checkpoints/*/restore", [state](const Request& req) {
    const std::string id = Segment(req, 1);
    for (const base::Json& cp : state->Checkpoints(Segment(req, 0))) {
      if (cp.value("id", "") == id) {
        return NdjsonStream({Line("info", "Restoring checkpoint " + id),
                             Line("info", "Restarting plovet"), Line("complete", id)});
      }
    }
    return ErrorResponse(404, "not_found", "checkpoint not found: " + id);
  });
}

}  // namespace plovet::fakeservice

#include "testing/fakeservice/admin_route.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "lib/base/url.h"
#include "testing/fakeservice/session.h"

namespace plovet::fakeservice {
namespace {

using nlohmann::ordered_json;

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool Secret(std::string_view header_name) {
  const std::string n = Lower(header_name);
  return n == "authorization" || n == "proxy-authorization" || n == "cookie" || n == "set-cookie" ||
         n == Lower(kAdminSecretHeader) || n.find("token") != std::string::npos ||
         n.find("secret") != std::string::npos;
}

std::string Redacted(std::string_view value) {
  const auto space = value.find(' ');
  if (space != std::string_view::npos && space > 0) {
    return std::string(value.substr(0, space)) + " <redacted>";
  }
  return "<redacted>";
}

std::string Dump(const ordered_json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Response Answer(int status, const ordered_json& j) {
  return JSONResponse(status, Dump(j));
}

Response Fail(int status, std::string_view message) {
  return ErrorResponse(status, "bad_request", message);
}

// The scripted answer a JSON description gives: "status", "headers" (object or list of
// [name, value]), "body" (text, or any other JSON value written as JSON), "drop".
std::optional<Response> ParseAnswer(const nlohmann::json& j) {
  Response r;
  if (j.contains("status")) {
    if (!j["status"].is_number_integer()) return std::nullopt;
    r.status = j["status"].get<int>();
    if (r.status < 100 || r.status > 599) return std::nullopt;
  }
  if (auto h = j.find("headers"); h != j.end()) {
    if (h->is_object()) {
      for (const auto& [name, value] : h->items()) {
        if (!value.is_string()) return std::nullopt;
        r.headers.push_back({name, value.get<std::string>()});
      }
    } else if (h->is_array()) {
      for (const auto& pair : *h) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
          return std::nullopt;
        }
        r.headers.push_back({pair[0].get<std::string>(), pair[1].get<std::string>()});
      }
    } else {
      return std::nullopt;
    }
  }
  for (const auto& h : r.headers) {
    // Header text goes onto the wire as it stands.
    const auto bad = [](char c) {
      return c == '\r' || c == '\n' || c == '\0';
    };
    if (h.name.empty() || std::any_of(h.name.begin(), h.name.end(), bad) ||
        std::any_of(h.value.begin(), h.value.end(), bad)) {
      return std::nullopt;
    }
  }
  if (auto b = j.find("body"); b != j.end()) {
    r.body = b->is_string() ? b->get<std::string>() : b->dump();
    if (!b->is_string() && !FindHeader(r.headers, "Content-Type")) {
      r.headers.push_back({"Content-Type", "application/json"});
    }
  }
  r.drop = j.value("drop", false);
  return r;
}

std::shared_ptr<Session> FindSession(const AdminOptions& o, const Request& req) {
  if (!o.world) return nullptr;
  return o.world->Registry().Find(WildcardSegment(req, 0), WildcardSegment(req, 1));
}

}  // namespace

std::string RequestLogJSON(const std::vector<Request>& requests) {
  ordered_json list = ordered_json::array();
  for (const auto& r : requests) {
    ordered_json e;
    e["method"] = r.method;
    e["target"] = r.target;
    ordered_json headers = ordered_json::array();
    for (const auto& h : r.headers) {
      ordered_json hj;
      hj["name"] = h.name;
      hj["value"] = Secret(h.name) ? Redacted(h.value) : h.value;
      headers.push_back(std::move(hj));
    }
    e["headers"] = std::move(headers);
    e["body"] = r.body;
    e["listener"] = r.listener;
    list.push_back(std::move(e));
  }
  return Dump(list);
}

void InstallAdminRoute(FakeService& service, AdminOptions options) {
  service.ExcludeFromLog(std::string(kAdminPrefix));
  auto o = std::make_shared<const AdminOptions>(std::move(options));
  FakeService* svc = &service;
  auto guarded = [o](std::function<Response(const Request&, const nlohmann::json&)> fn) {
    return AdminOnly(o->secret, [fn = std::move(fn)](const Request& req) {
      nlohmann::json body = nlohmann::json::object();
      if (!req.body.empty()) {
        body = nlohmann::json::parse(req.body, nullptr, false);
        if (body.is_discarded()) body = nlohmann::json();
      }
      return fn(req, body);
    });
  };
  const std::string p(kAdminPrefix);

  service.Handle("GET", p + "requests", guarded([svc](const Request&, const nlohmann::json&) {
                   return JSONResponse(200, RequestLogJSON(svc->Requests()));
                 }));
  service.Handle("DELETE", p + "requests", guarded([svc](const Request&, const nlohmann::json&) {
                   svc->ClearRequests();
                   return Response{.status = 204};
                 }));
  service.Handle("PUT", p + "version", guarded([svc](const Request&, const nlohmann::json& j) {
                   if (!j.is_object() || !j.contains("version") || !j["version"].is_string()) {
                     return Fail(400, "want {\"version\": text}");
                   }
                   svc->SetPlovetVersion(j["version"].get<std::string>());
                   return Answer(200, {{"version", j["version"]}});
                 }));
  service.Handle("POST", p + "answers", guarded([svc](const Request&, const nlohmann::json& j) {
                   if (!j.is_object() || !j.value("path", "").starts_with("/")) {
                     return Fail(400,
                                 "want {\"method\", \"path\", \"status\", \"headers\", \"body\"}");
                   }
                   auto answer = ParseAnswer(j);
                   if (!answer) return Fail(400, "invalid status, headers or body");
                   const int count = j.value("count", 1);
                   if (count < 1 || count > 1000) return Fail(400, "count must be 1 to 1000");
                   const std::string method = j.value("method", "*");
                   for (int i = 0; i < count; ++i)
                     svc->PushResponse(method, j["path"].get<std::string>(), *answer);
                   return Answer(200, {{"queued", count}});
                 }));
  service.Handle("POST", p + "upgrades", guarded([svc](const Request&, const nlohmann::json& j) {
                   if (!j.is_object() || !j.value("path", "").starts_with("/")) {
                     return Fail(400, "want {\"path\", \"action\": \"refuse\"|\"drop\"}");
                   }
                   const std::string action = j.value("action", "refuse");
                   std::optional<Response> answer;
                   if (action == "drop") {
                     answer = Response{.drop = true};
                   } else if (action == "refuse") {
                     nlohmann::json desc = j;
                     if (!desc.contains("status")) desc["status"] = 503;
                     answer = ParseAnswer(desc);
                   }
                   if (!answer) return Fail(400, "invalid action, status, headers or body");
                   svc->PushUpgradeResponse(j["path"].get<std::string>(), *answer);
                   return Answer(200, {{"queued", 1}});
                 }));
  service.Handle("POST", p + "exec/drop", guarded([o](const Request&, const nlohmann::json&) {
                   const int n = o->world ? o->world->Registry().DropConnections() : 0;
                   return Answer(200, {{"dropped", n}});
                 }));
  service.Handle("POST", p + "sessions/*/*/text",
                 guarded([o](const Request& req, const nlohmann::json&) {
                   auto s = FindSession(*o, req);
                   if (!s || s->Ended()) return ErrorResponse(404, "not_found", "no such session");
                   if (!s->SendText(req.body)) {
                     return ErrorResponse(409, "detached", "no connection is attached");
                   }
                   return Answer(200, {{"sent", true}});
                 }));
  service.Handle("POST", p + "sessions/*/*/port",
                 guarded([o](const Request& req, const nlohmann::json& j) {
                   const std::string event = j.is_object() ? j.value("event", "") : "";
                   if ((event != "opened" && event != "closed") || !j.contains("port") ||
                       !j["port"].is_number_integer()) {
                     return Fail(400, "want {\"event\": \"opened\"|\"closed\", \"port\": n}");
                   }
                   auto s = FindSession(*o, req);
                   if (!s || s->Ended()) return ErrorResponse(404, "not_found", "no such session");
                   ordered_json notice;
                   notice["type"] = "port_" + event;
                   notice["port"] = j["port"];
                   if (j.contains("address") && j["address"].is_string())
                     notice["address"] = j["address"];
                   if (!s->SendText(Dump(notice))) {
                     return ErrorResponse(409, "detached", "no connection is attached");
                   }
                   return Answer(200, {{"sent", notice}});
                 }));
  service.Handle("PUT", p + "session-ids", guarded([o](const Request&, const nlohmann::json& j) {
                   const std::string style = j.is_object() ? j.value("style", "number") : "";
                   if (!o->world || (style != "number" && style != "text") ||
                       (j.contains("next") && !j["next"].is_number_unsigned())) {
                     return Fail(400, "want {\"style\": \"number\"|\"text\", \"next\": n}");
                   }
                   o->world->Registry().SetIDStyle(style == "text",
                                                   j.value("next", std::uint64_t{1}));
                   return Answer(200, {{"style", style}});
                 }));
  service.Handle(
      "PUT", p + "detach-grace", guarded([o](const Request&, const nlohmann::json& j) {
        if (!o->world || !j.is_object() || !j.contains("milliseconds") ||
            !j["milliseconds"].is_number_unsigned()) {
          return Fail(400, "want {\"milliseconds\": n}");
        }
        o->world->Registry().SetDetachGrace(Millis{j["milliseconds"].get<std::int64_t>()});
        return Answer(200, {{"milliseconds", j["milliseconds"]}});
      }));
}

}  // namespace plovet::fakeservice

// The stand-in login platform.
#include "testing/fakeservice/platform_routes.h"

#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "lib/base/json.h"

namespace plovet::fakeservice {
namespace {

// The scheme word a token calls for: "ZamV1 " when a ","-separated piece has the tag "qz7" or
// "qz6r", else "Bearer ".
std::string SchemeFor(std::string_view token) {
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = token.find(',', start);
    const std::string_view piece = token.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    const std::string_view tag = piece.substr(0, piece.find('_'));
    if (tag == "qz7" || tag == "qz6r") return "ZamV1 ";
    if (comma == std::string_view::npos) return "Bearer ";
    start = comma + 1;
  }
}

Response JsonReply(int status, const nlohmann::json& body) {
  return JSONResponse(status, base::JsonDump(body));
}

}  // namespace

PlatformStandIn::PlatformStandIn(FakeService& service) : service_(service) {
  const std::string p = kPlatformPrefix;
  service_.Handle("POST", p + "/api/v1/cli_sessions",
                  [this](const Request& r) { return Start(r); });
  service_.Handle("GET", p + "/api/v1/cli_sessions/*",
                  [this](const Request& r) { return Poll(r); });
  service_.Handle("GET", p + "/app/auth/cli/*", [this](const Request& r) { return Visit(r); });
  service_.Handle("POST", p + "/graphql", [this](const Request& r) { return Viewer(r); });
  service_.Handle("GET", p + "/v1/tokens/current",
                  [this](const Request& r) { return Introspect(r); });
}

std::string PlatformStandIn::BaseURL() const {
  return service_.BaseURL() + kPlatformPrefix;
}

void PlatformStandIn::SetScript(PlatformScript script) {
  std::lock_guard lock(mu_);
  script_ = std::move(script);
}

PlatformScript PlatformStandIn::Script() const {
  std::lock_guard lock(mu_);
  return script_;
}

std::optional<std::string> PlatformStandIn::InviteCode(const std::string& slug) const {
  std::lock_guard lock(mu_);
  auto it = script_.invite_codes.find(slug);
  if (it == script_.invite_codes.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> PlatformStandIn::Sessions() const {
  std::lock_guard lock(mu_);
  return order_;
}

Response PlatformStandIn::Start(const Request& req) {
  const auto body = nlohmann::json::parse(req.body, nullptr, /*allow_exceptions=*/false);
  if (!body.is_object()) return ErrorResponse(400, "bad_request", "body must be a JSON object");
  std::lock_guard lock(mu_);
  const std::string id = "cli-session-" + std::to_string(order_.size() + 1);
  sessions_[id] = {};
  order_.push_back(id);
  nlohmann::json out = {{"id", id}};
  if (script_.start_mode != PlatformScript::StartMode::kEmptyAuthURL) {
    out["auth_url"] = BaseURL() + "/app/auth/cli/" + id;
  }
  return JsonReply(script_.start_mode == PlatformScript::StartMode::kOK ? 200 : 201, out);
}

Response PlatformStandIn::Poll(const Request& req) {
  std::lock_guard lock(mu_);
  auto it = sessions_.find(req.wildcards.at(0));
  if (it == sessions_.end()) return ErrorResponse(404, "not_found", "no such session");
  const int n = it->second.polls++;
  const int failing = static_cast<int>(script_.failing_polls.size());
  if (n < failing) {
    return ErrorResponse(script_.failing_polls[static_cast<std::size_t>(n)], "poll_failed",
                         "scripted failure");
  }
  nlohmann::json out = {{"id", it->first}};
  const bool approved = !script_.require_visit || it->second.visited;
  if (approved && n - failing >= script_.pending_polls) {
    out["access_token"] = script_.approved_token;
  }
  return JsonReply(200, out);
}

Response PlatformStandIn::Visit(const Request& req) {
  std::lock_guard lock(mu_);
  auto it = sessions_.find(req.wildcards.at(0));
  if (it == sessions_.end()) return ErrorResponse(404, "not_found", "no such session");
  it->second.visited = true;
  return JsonReply(200, {{"id", it->first}, {"approved", true}});
}

Response PlatformStandIn::Viewer(const Request& req) {
  const std::string auth = req.Header("Authorization").value_or("");
  const std::size_t blank = auth.find(' ');
  const std::string token = blank == std::string::npos ? "" : auth.substr(blank + 1);
  if (token.empty() || auth.substr(0, blank + 1) != SchemeFor(token)) {
    return ErrorResponse(401, "unauthorized", "wrong authorization scheme");
  }
  std::lock_guard lock(mu_);
  if (script_.graphql_errors) {
    return JsonReply(200, {{"errors", {{{"message", "not authorized to query viewer"}}}}});
  }
  auto found = script_.users.find(token);
  const PlatformUser& u = found != script_.users.end() ? found->second : script_.user;
  return JsonReply(200,
                   {{"data", {{"viewer", {{"id", u.id}, {"email", u.email}, {"name", u.name}}}}}});
}

Response PlatformStandIn::Introspect(const Request& req) {
  const std::string auth = req.Header("Authorization").value_or("");
  if (auth.empty()) return ErrorResponse(401, "unauthorized", "missing token");
  std::lock_guard lock(mu_);
  if (script_.introspection_accepts && !script_.introspection_accepts(auth)) {
    return ErrorResponse(401, "unauthorized", "the token needs a third-party discharge");
  }
  if (script_.introspection_status != 200) {
    return ErrorResponse(script_.introspection_status, "introspection_failed", "scripted failure");
  }
  nlohmann::json list = nlohmann::json::array();
  for (const IntrospectionEntry& e : script_.introspection) {
    list.push_back({{"organization", e.organization},
                    {"org_slug", e.org_slug},
                    {"token_id", e.token_id},
                    {"user", e.user}});
  }
  return JsonReply(200, {{"tokens", list}});
}

}  // namespace plovet::fakeservice

#include "testing/fakeservice/platform_admin.h"

#include <utility>

#include "lib/base/json.h"
#include "testing/fakeservice/admin_guard.h"

namespace plovet::fakeservice {
namespace {

Response BadRequest() {
  return ErrorResponse(400, "bad_request",
                       "want {\"organizations\": [{\"slug\", \"name\", \"invite_code\"}], "
                       "\"graphql_errors\": bool, \"discharge\": bool}");
}

bool OptionalString(const base::Json& j, const char* key) {
  return !j.contains(key) || j[key].is_string();
}

}  // namespace

void InstallPlatformAdmin(FakeService& service, PlatformAdminOptions options) {
  auto o = std::make_shared<const PlatformAdminOptions>(std::move(options));
  service.Handle(
      "PUT", std::string(kAdminPrefix) + "platform", AdminOnly(o->secret, [o](const Request& req) {
        auto body = base::JsonParse(req.body.empty() ? std::string_view("{}") : req.body);
        if (!body.ok() || !body->is_object()) return BadRequest();
        const base::Json& j = *body;
        const PlatformScript current = o->platform->Script();
        PlatformScript script{.require_visit = current.require_visit};
        if (j.contains("organizations")) {
          if (!j["organizations"].is_array()) return BadRequest();
          script.introspection.clear();
          for (const base::Json& org : j["organizations"]) {
            if (!org.is_object() || !org.contains("slug") || !org["slug"].is_string() ||
                !OptionalString(org, "name") || !OptionalString(org, "invite_code")) {
              return BadRequest();
            }
            const std::string slug = org["slug"].get<std::string>();
            script.introspection.push_back(
                {.organization = org.value("name", slug),
                 .org_slug = slug,
                 .token_id = "tok-" + std::to_string(script.introspection.size() + 1),
                 .user = script.user.email});
            if (org.contains("invite_code")) {
              script.invite_codes[slug] = org["invite_code"].get<std::string>();
            }
          }
        }
        for (const char* flag : {"graphql_errors", "discharge"}) {
          if (j.contains(flag) && !j[flag].is_boolean()) return BadRequest();
        }
        script.graphql_errors = j.value("graphql_errors", false);
        const bool discharge = j.value("discharge", false);
        if (discharge) {
          if (!o->make_discharge_need) {
            return ErrorResponse(501, "not_available", "this stand-in has no discharge service");
          }
          auto need = o->make_discharge_need();
          if (!need.ok()) return ErrorResponse(500, "internal", need.error().Message());
          script.approved_token = need->token;
          script.introspection_accepts = need->discharged;
        }
        const auto count = script.introspection.size();
        o->platform->SetScript(std::move(script));
        base::Json answer = base::Json::object();
        answer["organizations"] = count;
        answer["discharge"] = discharge;
        return JSONResponse(200, base::JsonDump(answer));
      }));
}

void InstallTokenRoute(FakeService& service, const PlatformStandIn& platform) {
  FakeService* svc = &service;
  const PlatformStandIn* p = &platform;
  service.Handle("POST", "/v1/organizations/*/tokens", [svc, p](const Request& req) {
    if (auto code = p->InviteCode(WildcardSegment(req, 0))) {
      auto body = base::JsonParse(req.body);
      const bool has = body.ok() && body->is_object() && body->contains("invite_code") &&
                       (*body)["invite_code"].is_string();
      const std::string given = has ? (*body)["invite_code"].get<std::string>() : "";
      if (given.empty()) {
        return ErrorResponse(403, "forbidden", "Plovets not enabled for this organization");
      }
      if (given != *code) return ErrorResponse(403, "invalid_invite_code", "invalid invite code");
    }
    base::Json answer = base::Json::object();
    answer["token"] = svc->IssuedToken();
    return JSONResponse(201, base::JsonDump(answer));
  });
}

}  // namespace plovet::fakeservice

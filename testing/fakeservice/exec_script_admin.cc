#include "testing/fakeservice/exec_script_admin.h"

#include <nlohmann/json.hpp>

#include "lib/base/json.h"
#include "testing/fakeservice/admin_guard.h"

namespace plovet::fakeservice {

void ExecScriptSettings::Set(ExecScript script) {
  const std::lock_guard lock(mu_);
  script_ = std::move(script);
}

ExecScript ExecScriptSettings::Get() const {
  const std::lock_guard lock(mu_);
  return script_;
}

void InstallExecScriptAdmin(FakeService& service, const std::string& secret,
                            std::shared_ptr<ExecScriptSettings> settings) {
  service.Handle(
      "PUT", std::string(kAdminPrefix) + "exec/script",
      AdminOnly(secret, [settings](const Request& req) {
        const auto j = nlohmann::json::parse(req.body, nullptr, false);
        if (!j.is_object() || (j.contains("exit_by_stream") && !j["exit_by_stream"].is_boolean()) ||
            (j.contains("capabilities") && !j["capabilities"].is_string())) {
          return ErrorResponse(400, "bad_request",
                               "want {\"exit_by_stream\": bool, \"capabilities\": text}");
        }
        ExecScript script;
        script.exit_by_stream = j.value("exit_by_stream", false);
        script.capabilities = j.value("capabilities", script.capabilities);
        settings->Set(script);
        return JSONResponse(200, base::JsonDump(j));
      }));
}

}  // namespace plovet::fakeservice

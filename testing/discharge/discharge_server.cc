// The local discharge service.
#include "testing/discharge/discharge_server.h"

#include "lib/base/json.h"
#include "macaroon/base64.h"
#include "testing/discharge/token_factory.h"

namespace plovet::discharge {

namespace {

constexpr std::string_view kWellKnown = "/.well-known/tovrin/3p";

fakeservice::Response Json(int status, const base::Json& body) {
  return fakeservice::JSONResponse(status, base::JsonDump(body));
}

}  // namespace

DischargeServer::DischargeServer() = default;
DischargeServer::~DischargeServer() {
  Stop();
}

base::Error DischargeServer::Start(bool tls) {
  if (base::Error err = svc_.Start({.tls = tls})) return err;
  const std::string ca = svc_.CACertPEMPath();
  transport_ =
      net::NewPooledTransport({.env = [ca](std::string_view name) -> std::optional<std::string> {
                                 if (name == "SSL_CERT_FILE" && !ca.empty()) return ca;
                                 return std::nullopt;
                               },
                               .proxy_from_env = false});
  svc_.Handle("*", "/**", [this](const fakeservice::Request& r) { return Serve(r); });
  return {};
}

void DischargeServer::Stop() {
  svc_.Stop();
}

std::string DischargeServer::BaseURL() const {
  return svc_.BaseURL();
}

std::string DischargeServer::Location(std::string_view name) const {
  return name.empty() ? BaseURL() : BaseURL() + "/" + std::string(name);
}

std::shared_ptr<net::Transport> DischargeServer::TrustingTransport() const {
  return transport_;
}

void DischargeServer::SetScript(const std::string& name, ThirdPartyScript script) {
  std::lock_guard lock(mu_);
  scripts_[name] = std::move(script);
}

base::Error DischargeServer::Visit(const std::string& user_url) const {
  net::HttpClient http(transport_);
  auto resp = http.Do(base::Context::Background(), net::Request{.method = "GET", .url = user_url});
  if (!resp.ok()) return resp.error();
  if (resp->status != 200) return base::Errorf("user page answered {}", resp->status);
  return {};
}

std::vector<std::string> DischargeServer::Tickets(const std::string& name) const {
  std::lock_guard lock(mu_);
  auto it = tickets_.find(name);
  return it == tickets_.end() ? std::vector<std::string>{} : it->second;
}

std::vector<fakeservice::Request> DischargeServer::Requests() const {
  return svc_.Requests();
}

fakeservice::Response DischargeServer::Serve(const fakeservice::Request& req) {
  const std::string path = req.Path();
  std::unique_lock lock(mu_);
  const auto mint = [&](const Pending& p) {
    const auto& s = scripts_[p.name];
    const std::string loc = s.discharge_location.empty() ? Location(p.name) : s.discharge_location;
    return Json(200, base::Json{{"discharge", MintDischarge(loc, p.ticket, s.not_after)}});
  };

  if (req.method == "POST" && path.ends_with(kWellKnown)) {
    std::string name = path.substr(0, path.size() - kWellKnown.size());
    if (!name.empty()) name.erase(0, 1);
    auto body = base::JsonParse(req.body);
    if (!body.ok() || !body->is_object() || !body->contains("ticket") ||
        !(*body)["ticket"].is_string()) {
      return Json(400, base::Json{{"error", "missing ticket"}});
    }
    auto ticket = macaroon::Base64Decode((*body)["ticket"].get<std::string>());
    if (!ticket.ok()) return Json(400, base::Json{{"error", "bad ticket"}});
    tickets_[name].push_back(*ticket);
    const ThirdPartyScript s = scripts_[name];
    const std::string id = std::to_string(++next_id_);
    Pending p{.name = name, .ticket = *ticket, .polls_left = s.pending_polls, .approved = false};
    const std::string prefix = Location(name);
    fakeservice::Response resp;
    switch (s.mode) {
      case ThirdPartyScript::Mode::kDirect:
        return mint(p);
      case ThirdPartyScript::Mode::kError:
        return Json(s.error_status, base::Json{{"error", s.error}});
      case ThirdPartyScript::Mode::kGarbage:
        return fakeservice::Response{.status = 500,
                                     .headers = {{"Content-Type", "text/html"}},
                                     .body = "<html>internal error</html>"};
      case ThirdPartyScript::Mode::kPoll:
        resp = Json(200, base::Json{{"poll_url", prefix + "/poll/" + id}});
        break;
      case ThirdPartyScript::Mode::kUserInteractive:
        resp = Json(
            200, base::Json{
                     {"user_interactive",
                      base::Json{{"poll_url", prefix + "/poll/" + id},
                                 {"user_url",
                                  prefix + "/user/" + id +
                                      (s.user_url_query.empty() ? "" : "?" + s.user_url_query)}}}});
        break;
    }
    pending_[id] = p;
    resp.headers.push_back({"Set-Cookie", "dsess=" + id + "; Path=/; Secure; HttpOnly"});
    return resp;
  }

  const auto poll = path.rfind("/poll/");
  const auto user = path.rfind("/user/");
  if (req.method == "GET" && (poll != std::string::npos || user != std::string::npos)) {
    const bool is_poll = poll != std::string::npos;
    const std::string id = path.substr((is_poll ? poll : user) + 6);
    auto it = pending_.find(id);
    if (it == pending_.end()) return Json(404, base::Json{{"error", "no such discharge"}});
    Pending& p = it->second;
    if (!is_poll) {
      p.approved = true;
      return fakeservice::Response{
          .status = 200, .headers = {{"Content-Type", "text/html"}}, .body = "approved"};
    }
    const ThirdPartyScript& s = scripts_[p.name];
    if (s.require_cookie &&
        req.Header("Cookie").value_or("").find("dsess=" + id) == std::string::npos) {
      return Json(400, base::Json{{"error", "missing session cookie"}});
    }
    const bool ready =
        s.mode == ThirdPartyScript::Mode::kUserInteractive ? p.approved : p.polls_left == 0;
    if (!ready) {
      if (p.polls_left > 0) --p.polls_left;
      return fakeservice::Response{.status = 202};
    }
    return mint(p);
  }
  return Json(404, base::Json{{"error", "not found"}});
}

}  // namespace plovet::discharge

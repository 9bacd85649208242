#include "testing/fakeservice/proxy_route.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "lib/base/url.h"
#include "testing/fakeservice/plovet_routes.h"

namespace plovet::fakeservice {

ProxyTarget ParseProxyTarget(const std::string& json_text) {
  ProxyTarget t;
  const auto j = nlohmann::json::parse(json_text, nullptr, false);
  if (!j.is_object()) return t;
  const auto host = j.find("host");
  const auto port = j.find("port");
  if (host == j.end() || !host->is_string() || port == j.end() || !port->is_number_integer()) {
    return t;
  }
  const auto p = port->get<long long>();
  if (p < 1 || p > 65535) return t;
  t.valid = true;
  t.host = host->get<std::string>();
  t.port = static_cast<int>(p);
  return t;
}

std::optional<RelayEnd> AnswerAndRelay(WsConnection& ws, const ProxyTarget& target,
                                       const ProxyAnswer& answer, const RelayOptions& relay) {
  switch (answer.mode) {
    case ProxyAnswer::Mode::kSilent:
      return std::nullopt;
    case ProxyAnswer::Mode::kNotJSON:
      (void)ws.WriteText(answer.text);
      return std::nullopt;
    case ProxyAnswer::Mode::kStatus:
      (void)ws.WriteText(nlohmann::json{{"status", answer.status}}.dump());
      return std::nullopt;
    case ProxyAnswer::Mode::kConnected:
      break;
  }
  if (!target.valid) {
    (void)ws.WriteText(
        nlohmann::json{{"status", "error"}, {"message", "invalid proxy request"}}.dump());
    return std::nullopt;
  }
  DialResult d = DialLoopback(target.host, target.port, relay.localhost, relay.net.get());
  if (d.kind == DialResult::Kind::kDenied) {
    (void)ws.WriteText(R"({"status":"denied"})");
    return std::nullopt;
  }
  if (d.kind == DialResult::Kind::kFailed) {
    (void)ws.WriteText(nlohmann::json{{"status", "error"}, {"message", d.error}}.dump());
    return std::nullopt;
  }
  nlohmann::ordered_json ok;
  ok["status"] = "connected";
  ok["target"] = d.target;
  if (ws.WriteText(ok.dump())) return RelayEnd::kClientGone;
  return Relay(ws, d.socket, relay);
}

void InstallProxyRoute(FakeService& service, std::function<ProxyScript(const Request&)> script,
                       std::shared_ptr<ExecLog> log) {
  InstallProxyRoute(service, ProxyRouteOptions{.script = std::move(script), .log = std::move(log)});
}

void InstallProxyRoute(FakeService& service, ProxyRouteOptions options) {
  auto world = options.world;
  auto log = options.log;
  auto pick = [script = std::move(options.script), world](const Request& r) {
    ProxyScript sc = script ? script(r) : ProxyScript{};
    if (!sc.refuse && world && !r.wildcards.empty()) {
      auto decoded = base::PathUnescape(r.wildcards[0]);
      const std::string name = decoded.ok() ? *decoded : r.wildcards[0];
      if (!world->Exists(name)) {
        sc.refuse = ErrorResponse(404, "not_found", "plovet not found: " + name);
      }
    }
    return sc;
  };
  // The service decides an upgrade and then runs its handler on the same connection thread:
  // the decision's script is kept here so that `script` runs once per upgrade.
  static thread_local std::optional<ProxyScript> decided;
  auto decide = [pick](const Request& r) {
    WsUpgrade up;
    decided = pick(r);
    up.refuse = decided->refuse;
    if (up.refuse) decided.reset();
    return up;
  };
  auto handle = [pick, log, world](WsConnection& ws) {
    const ProxyScript sc = decided ? std::move(*decided) : pick(ws.UpgradeRequest());
    decided.reset();
    // The first text message names the target; binary messages before it mean nothing.
    base::Result<WsMessage> first = NextMessage(ws);
    while (first.ok() && first->kind != WsMessage::Kind::kText)
      first = NextMessage(ws);
    if (!first.ok()) return;
    if (log) log->Add(first->data);
    RelayOptions relay;
    if (world) {
      relay.localhost = world->LocalhostAddress();
      if (!ws.UpgradeRequest().wildcards.empty()) {
        auto decoded = base::PathUnescape(ws.UpgradeRequest().wildcards[0]);
        relay.net = world->Network(decoded.ok() ? *decoded : ws.UpgradeRequest().wildcards[0]);
      }
    }
    relay.inject_text = sc.inject_text;
    relay.close_code = sc.close_code;
    relay.drop_at_end = sc.drop_at_end;
    if (log) {
      relay.on_text = [log](const std::string& text) {
        log->Add(text);
        return false;
      };
    }
    if (!AnswerAndRelay(ws, ParseProxyTarget(first->data), sc.answer, relay)) {
      // Nothing to relay: wait for the client to give up and close.
      DrainUntilGone(ws);
    }
  };
  service.HandleWebSocket("/v1/plovets/*/proxy", handle, decide);
}

}  // namespace plovet::fakeservice

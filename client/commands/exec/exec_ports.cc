#include "client/commands/exec/exec_ports.h"

#include <cmath>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/base/log.h"
#include "sdk/cmd.h"
#include "sdk/plovet.h"
#include "sdk/port_forward.h"

namespace plovet::commands {
namespace {

// A JSON number cut to its whole part, when it is one that a 64-bit integer holds.
std::optional<long long> WholeNumber(const nlohmann::json& v) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned() && v.get<unsigned long long>() > 9223372036854775807ULL) {
      return std::nullopt;
    }
    return v.get<long long>();
  }
  if (v.is_number_float()) {
    const double d = std::trunc(v.get<double>());
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) return std::nullopt;
    return static_cast<long long>(d);
  }
  return std::nullopt;
}

std::string Key(const std::string& host, int port) {
  return host + ":" + std::to_string(port);
}

}  // namespace

std::string PortNotifications::SessionID() const {
  const std::lock_guard lock(mu_);
  return session_id_;
}

bool PortNotifications::ExitSeen() const {
  const std::lock_guard lock(mu_);
  return exit_seen_;
}

void PortNotifications::StopForwards() {
  std::map<std::string, std::shared_ptr<plovets::ProxySession>> open;
  {
    const std::lock_guard lock(mu_);
    open.swap(forwards_);
  }
  for (auto& [key, fwd] : open)
    (void)fwd->Close();
}

void PortNotifications::Handle(std::string_view text) {
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return;
  const auto type_it = j.find("type");
  if (type_it == j.end() || !type_it->is_string()) return;
  const auto& type = type_it->get_ref<const std::string&>();
  if (forwarding_ && (type == "port_opened" || type == "port_closed")) {
    const auto port_it = j.find("port");
    if (port_it == j.end()) return;
    const auto port = WholeNumber(*port_it);
    // Port 0 would open a listener on a port the system picks; others cannot be listened on.
    if (!port || *port < 1 || *port > 65535) return;
    std::string host = "localhost";
    if (auto a = j.find("address");
        a != j.end() && a->is_string() && !a->get<std::string>().empty())
      host = a->get<std::string>();
    if (type == "port_opened") {
      Open(host, static_cast<int>(*port));
    } else {
      Close(host, static_cast<int>(*port));
    }
    return;
  }
  if (type == "exit") {
    const std::lock_guard lock(mu_);
    exit_seen_ = true;
  } else if (type == "session_info") {
    const auto id_it = j.find("session_id");
    if (id_it == j.end()) return;
    if (auto id = WholeNumber(*id_it)) {
      const std::lock_guard lock(mu_);
      session_id_ = std::to_string(*id);
    }
  }
}

void PortNotifications::Open(const std::string& host, int port) {
  const std::string key = Key(host, port);
  {
    const std::lock_guard lock(mu_);
    if (forwards_.contains(key)) return;
  }
  auto fwd = plovet_->ProxyPorts(
      ctx_, {plovets::PortMapping{.LocalPort = port, .RemotePort = port, .RemoteHost = host}});
  if (!fwd.ok() || fwd->empty()) {
    base::LogDebug("Failed to start proxy",
                   {{"remote_host", host},
                    {"remote_port", port},
                    {"error", fwd.ok() ? std::string("no forward") : fwd.error().Message()}});
    return;
  }
  const std::string local = fwd->front()->LocalAddr();
  {
    const std::lock_guard lock(mu_);
    forwards_[key] = fwd->front();
  }
  base::LogDebug("Started proxy", {{"local", local}, {"remote_host", host}, {"remote_port", port}});
}

void PortNotifications::Close(const std::string& host, int port) {
  std::shared_ptr<plovets::ProxySession> fwd;
  {
    const std::lock_guard lock(mu_);
    auto it = forwards_.find(Key(host, port));
    if (it == forwards_.end()) return;
    fwd = it->second;
    forwards_.erase(it);
    (void)fwd->Close();
  }
  base::LogDebug("Stopped proxy", {{"remote_host", host}, {"remote_port", port}});
}

std::shared_ptr<PortNotifications> SetPortNotificationHandler(
    const base::Context& ctx, plovets::Cmd& cmd, std::shared_ptr<plovets::Plovet> plovet,
    bool forwarding) {
  auto state = std::make_shared<PortNotifications>();
  state->ctx_ = ctx;
  state->plovet_ = std::move(plovet);
  state->forwarding_ = forwarding;
  cmd.TextMessageHandler = [state](std::string_view text) {
    state->Handle(text);
  };
  return state;
}

}  // namespace plovet::commands

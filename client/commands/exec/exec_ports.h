// The text-message handler of an exec: records the session ID and the exit notice, and forwards
// each port the remote command opens to the same port on the local loopback address while it is
// open.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "lib/base/context.h"

namespace plovet::plovets {
class Cmd;
class Plovet;
class ProxySession;
}  // namespace plovet::plovets

namespace plovet::commands {

/// What the handler learnt, shared by the service library's reader task (which writes it) and
/// the exec (which reads it once the wait has ended).
class PortNotifications {
 public:
  /// The session ID as decimal text; empty until the session information arrived.
  [[nodiscard]] std::string SessionID() const;
  /// Whether the "exit" notice arrived.
  [[nodiscard]] bool ExitSeen() const;
  /// Closes every forward still open.
  void StopForwards();
  /// Handles one text message (a JSON object; anything else is ignored).
  void Handle(std::string_view text);

 private:
  friend std::shared_ptr<PortNotifications> SetPortNotificationHandler(
      const base::Context&, plovets::Cmd&, std::shared_ptr<plovets::Plovet>, bool);
  void Open(const std::string& host, int port);
  void Close(const std::string& host, int port);

  mutable std::mutex mu_;
  bool exit_seen_ = false;
  std::string session_id_{};
  std::map<std::string, std::shared_ptr<plovets::ProxySession>> forwards_{};
  base::Context ctx_{};
  std::shared_ptr<plovets::Plovet> plovet_{};
  bool forwarding_ = false;
};

/// Installs the handler as the command's text-message handler; forwards are opened under `ctx`
/// (the command's context, not an attempt's) when `forwarding` is on. Ports outside 1-65535 are
/// ignored.
std::shared_ptr<PortNotifications> SetPortNotificationHandler(
    const base::Context& ctx, plovets::Cmd& cmd, std::shared_ptr<plovets::Plovet> plovet,
    bool forwarding);

}  // namespace plovet::commands

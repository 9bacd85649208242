// The stand-in's proxy WebSocket: reads the target from the client's first message, connects a
// real loopback TCP socket and relays the stream as binary messages, with scripted refusals,
// answers and endings for tests.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "testing/fakeservice/exec_route.h"
#include "testing/fakeservice/fake_service.h"
#include "testing/fakeservice/tcp_relay.h"

namespace plovet::fakeservice {

/// The answer to a proxy request ({"host","port"} or the control form's start).
struct ProxyAnswer {
  enum class Mode {
    kConnected,  // dial the target and answer {"status":"connected","target":"ip:port"}
    kStatus,     // answer {"status": status} without dialling
    kNotJSON,    // answer with `text` as it stands
    kSilent,     // answer nothing at all
  };
  Mode mode = Mode::kConnected;
  std::string status = "denied";
  std::string text = "not json";
};

/// How one proxy connection behaves. The default relays to the requested loopback target and
/// closes with 1000 when the target ends.
struct ProxyScript {
  /// Refuse the upgrade with this answer.
  std::optional<Response> refuse{};
  ProxyAnswer answer{};
  /// Sent as a text message right after the first chunk relayed from the target.
  std::optional<std::string> inject_text{};
  /// When the target ends: close with this code (1000, 1001, 1011, ...) or drop the connection
  /// without a close frame.
  int close_code = 1000;
  bool drop_at_end = false;
};

/// Registers "/v1/plovets/*/proxy". Per connection the first text message names the target;
/// targets that are not loopback addresses or "localhost" are answered
/// {"status":"denied"}, a target that cannot be reached {"status":"error","message":...}, a
/// first message that is not {"host": text, "port": integer} {"status":"error",...}. After a
/// connected answer every binary message goes to the target and the target's bytes come back
/// as binary messages; text messages are ignored. The client's close or drop closes the
/// target. `script` picks the behaviour from the upgrade request, once per upgrade, on the
/// connection's thread (the request's headers, such as
/// Plovet-Client-Features and User-Agent, are in the service's request log); `log`, when
/// given, receives every text message the route reads, the first messages included.
void InstallProxyRoute(FakeService& service, std::function<ProxyScript(const Request&)> script = {},
                       std::shared_ptr<ExecLog> log = nullptr);

class PlovetState;

struct ProxyRouteOptions {
  std::function<ProxyScript(const Request&)> script{};
  std::shared_ptr<ExecLog> log{};
  /// With a world: upgrades for unknown plovets are refused with 404 and "localhost" reaches
  /// the plovet's own loopback address.
  std::shared_ptr<PlovetState> world{};
};
void InstallProxyRoute(FakeService& service, ProxyRouteOptions options);

/// The target named by a proxy request.
struct ProxyTarget {
  bool valid = false;
  std::string host{};
  int port = 0;
};
/// Reads {"host": text, "port": integer} (other keys ignored); `valid` is false for anything
/// else.
ProxyTarget ParseProxyTarget(const std::string& json_text);

/// Answers a proxy request on `ws` as `answer` says and, when connected, relays with `relay`
/// until one side ends or `relay.on_text` asks for the end. Gives nullopt, after answering,
/// when nothing was relayed (another answer, an invalid request, a denied or failed dial); the
/// caller decides what follows.
std::optional<RelayEnd> AnswerAndRelay(WsConnection& ws, const ProxyTarget& target,
                                       const ProxyAnswer& answer, const RelayOptions& relay);

}  // namespace plovet::fakeservice

// The stand-in's control WebSocket: a long-lived connection that runs one operation at a time
// (a remote command or a proxied TCP stream) and goes back to idle at the client's release,
// with knobs to count, script, poke and drop connections for tests.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testing/fakeservice/exec_route.h"
#include "testing/fakeservice/fake_service.h"
#include "testing/fakeservice/proxy_route.h"

namespace plovet::fakeservice {

/// One operation a client started on a control connection.
struct ControlOperation {
  enum class Kind { kExec, kProxy };
  Kind kind = Kind::kExec;
  /// The start message as received.
  std::string start{};
  /// kExec: the decoded "args" (session_id is "id", set for an attach).
  ExecRequest exec{};
  /// kProxy: the decoded "params".
  ProxyTarget target{};
  /// Accept order of the connection (0 first) and the operation's number on it (0 first).
  int connection = 0;
  int sequence = 0;
  /// The plovet named by the connection's path.
  std::string plovet{};
};

/// How one operation behaves. The default runs the command (or, at an attach, sends the
/// session information and an exit report with code 0) or relays to the proxy target.
struct ControlScript {
  /// Exec: sent first, before the session information (e.g. "control:..." notices).
  std::vector<WsMessage> preamble{};
  /// Exec attach: no session information at all; the "tty" it reports (default: the request's).
  bool skip_session_info = false;
  std::optional<bool> session_tty{};
  /// Exec: these messages instead of running the command (or instead of an attach's exit).
  std::optional<std::vector<WsMessage>> frames{};
  /// Exec: after the frames or the command's end, drop the connection instead of reporting the
  /// exit; report the exit on stream 3 (no terminal); hold the exit report back.
  bool drop_at_end = false;
  bool exit_by_stream = false;
  bool silent_at_end = false;
  /// Proxy: the answer, a text injected after the first relayed chunk.
  ProxyAnswer answer{};
  std::optional<std::string> inject_text{};
};

struct ControlOptions {
  /// Refuse every upgrade with this answer until SetRefuse changes it.
  std::optional<Response> refuse{};
  /// Sent at once after each release, before the connection counts as idle (messages the
  /// client must drop, never hand to its next operation).
  std::vector<WsMessage> late_messages{};
  /// Picks each operation's behaviour; empty uses the defaults.
  std::function<ControlScript(const ControlOperation&)> script{};
  /// With a world: upgrades for unknown plovets are refused with 404; commands run in the
  /// plovet's world as sessions of its registry (the exec route's, so either route attaches to
  /// the other's sessions) with "session_info" first; an attach re-joins the live session
  /// (an unknown or ended one is answered with an "error" text and the exit report 1); proxied
  /// streams to "localhost" reach the plovet's own loopback address.
  std::shared_ptr<PlovetState> world{};
};

/// What one control connection did so far.
struct ControlConnInfo {
  /// Accept order, 0 first.
  int index = 0;
  bool open = true;
  bool idle = false;
  int operations = 0;
  /// Every message the client sent while the connection was idle, but the start messages.
  std::vector<WsMessage> idle_messages{};
};

/// The handle of an installed control route. Thread-safe.
class ControlRoute {
 public:
  explicit ControlRoute(ControlOptions options)
      : options_(std::move(options)), refuse_(options_.refuse) {}

  /// Upgrades accepted so far (counted as the upgrade is decided, just before the 101 goes
  /// out) and connections open now (counted once the connection is being served; WaitForIdle
  /// waits for that).
  [[nodiscard]] int Accepted() const;
  [[nodiscard]] int Open() const;
  /// Waits until exactly `n` connections are open; false on time-out.
  bool WaitForOpen(int n, Millis timeout = Millis{10000}) const;
  /// Waits until at least `n` connections are open and idle; false on time-out.
  bool WaitForIdle(int n, Millis timeout = Millis{10000}) const;
  /// Every text message the route read, in order across its connections: start messages,
  /// releases, resize and signal requests, idle chatter.
  [[nodiscard]] std::vector<std::string> Texts() const;
  /// Waits until at least `n` texts were read; false on time-out.
  bool WaitForTexts(std::size_t n, Millis timeout = Millis{10000}) const;
  /// The connections in accept order, open or not.
  [[nodiscard]] std::vector<ControlConnInfo> Connections() const;
  /// The operations started so far, in order.
  [[nodiscard]] std::vector<ControlOperation> Operations() const;

  /// Sends `text` as one text message to every idle connection ("keepalive", a "dial" JSON,
  /// anything); gives how many got it.
  int SendToIdle(const std::string& text);
  /// Ends every idle connection's TCP connection without a close frame; gives how many.
  int DropIdle();
  /// Refuses new upgrades with `refuse` (nullopt accepts again).
  void SetRefuse(std::optional<Response> refuse);

  /// For InstallControlRoute.
  struct Conn;
  [[nodiscard]] std::optional<Response> Decide();
  [[nodiscard]] std::optional<Response> Decide(const Request& request);
  void Serve(WsConnection& ws);

 private:
  void SetIdle(Conn& c, bool idle);
  // Runs one operation; false when the connection ended with it.
  bool RunOperation(WsConnection& ws, const ControlOperation& op);
  bool WaitForRelease(WsConnection& ws);
  bool RunInWorld(WsConnection& ws, const ControlOperation& op, const ControlScript& sc);

  const ControlOptions options_;
  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  const std::shared_ptr<ExecLog> texts_ = std::make_shared<ExecLog>();
  std::optional<Response> refuse_{};
  int accepted_ = 0;
  int open_ = 0;
  std::vector<std::shared_ptr<Conn>> conns_{};
  std::vector<ControlOperation> operations_{};
};

/// Registers "/v1/plovets/*/control" on `service` and gives its handle. A connection is idle
/// until a start message: "control:" + {"args":{...},"op":"exec","type":"op.start"} runs a
/// command (its input unprefixed, the single byte 4 ending it without a terminal) or attaches
/// to a session (args "id": the session information
/// {"type":"session_info","session_id":id,"tty":bool} first); {"type":"start","operation":
/// "proxy","params":{"host","keep_alive","port"}} relays a loopback TCP stream, and the
/// target's end closes the WebSocket with 1000. {"type":"release"} ends the operation at any
/// point (a running command is killed, a proxied socket closed) and the connection is idle
/// again. Messages on an idle connection get no answer.
std::shared_ptr<ControlRoute> InstallControlRoute(FakeService& service,
                                                  ControlOptions options = {});

}  // namespace plovet::fakeservice

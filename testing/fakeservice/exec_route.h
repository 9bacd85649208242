// The stand-in's exec WebSocket: runs the requested command for real on this machine (a child
// process with pipes, or in a pseudo-terminal when a terminal is asked for) and speaks the exec
// session protocol, with scripted refusals and misbehaviour for tests.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testing/fakeservice/fake_service.h"

namespace plovet::fakeservice {

/// How one exec connection behaves. The default runs the command and reports its exit with an
/// "exit" text message.
struct ExecScript {
  /// Refuse the upgrade with this answer (429 JSON, 404 with an empty body, 500, ...).
  std::optional<Response> refuse{};
  /// Capabilities announced in the handshake answer; empty announces none.
  std::string capabilities = "signal";
  /// The session ID sent in "session_info"; as a JSON number when `session_id_as_number`.
  std::string session_id = "sess-1";
  bool session_id_as_number = false;
  /// Send no "session_info" at all.
  bool skip_session_info = false;
  /// Sent right after "session_info", before anything else (text or binary).
  std::vector<WsMessage> preamble{};
  /// When set, the command is not run: these messages are sent after the preamble instead.
  std::optional<std::vector<WsMessage>> frames{};
  /// After the scripted frames (or instead of the exit report of a run): drop the TCP connection
  /// without a close frame, or keep the connection open and send nothing more.
  bool drop_at_end = false;
  bool silent_at_end = false;
  /// Without a terminal, report the exit as the binary stream-3 message instead of text.
  bool exit_by_stream = false;
};

/// The parts of an exec request the route acts on, decoded from the upgrade's query.
struct ExecRequest {
  std::vector<std::string> argv{};
  std::vector<std::string> env{};
  std::string dir{};
  std::string session_id{};
  bool tty = false;
  bool stdin_given = false;
  unsigned rows = 0;
  unsigned cols = 0;
};
ExecRequest ParseExecRequest(const Request& request);

/// Text messages and control frames received by the route (resize and signal requests
/// included), for assertions; shared by every connection of the route.
class ExecLog {
 public:
  void Add(std::string text);
  [[nodiscard]] std::vector<std::string> Texts() const;

 private:
  mutable std::mutex mu_;
  std::vector<std::string> texts_;
};

/// Registers the exec routes (new commands and both attach forms) on `service`. `script` picks
/// the behaviour of each connection from its upgrade request; empty runs every command.
void InstallExecRoute(FakeService& service, std::function<ExecScript(const Request&)> script = {},
                      std::shared_ptr<ExecLog> log = nullptr);

}  // namespace plovet::fakeservice

// The stand-in's exec WebSocket: runs the requested command for real on this machine (a child
// process with pipes, or in a pseudo-terminal when a terminal is asked for) and speaks the exec
// session protocol, with scripted refusals and misbehaviour for tests.
#pragma once

#include <condition_variable>
#include <cstddef>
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
  /// The session ID sent in "session_info" when the route has no world; as a JSON number when
  /// `session_id_as_number`.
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
  /// Otherwise the close frame that ends the connection: a normal close without a reason
  /// unless told (1001 when the service goes away, a reason saying why).
  int close_code = 1000;
  std::string close_reason{};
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

/// How RunCommand ended.
enum class RunEnd {
  kExited,      // the command ended (or could not start)
  kReleased,    // control mode: the client's {"type":"release"} ended the run
  kClientGone,  // the WebSocket ended; a still-running command goes on detached (with a world)
};

/// How RunCommand treats the client's messages.
enum class InputMode {
  /// Input is binary stream-0 messages ([0, data...]), [4] ends it; the run ends with the
  /// command.
  kDirect,
  /// Input is unprefixed binary messages and a message of the single byte 4 ends it (without a
  /// terminal); the run lasts until the client's release text, which kills the command's
  /// process group if it still runs and stops any further output. The exit report goes out
  /// when the command ends, before the release.
  kControl,
};

class ExecLog;
class PlovetState;
class Session;

/// Where a command runs: in the named plovet's world (its file tree as the command's root,
/// its session registry), or, with no world, on this machine as it stands, unregistered.
struct ExecTarget {
  std::shared_ptr<PlovetState> world{};
  std::string plovet{};
};

/// Starts `req.argv` as a session of `target` (registered there when it has a world).
base::Result<std::shared_ptr<Session>> StartSession(const ExecRequest& req,
                                                    const ExecTarget& target);

/// Runs `req.argv` on this machine over `ws`, as the exec route does: with pipes and
/// stream-prefixed binary output ([1, ...] standard output, [2, ...] standard error) without a
/// terminal, in a pseudo-terminal with raw output with one; resize and signal texts act on the
/// command; the exit report ("exit" text, or stream 3 when `script.exit_by_stream` without a
/// terminal) follows right after the last output unless `script.drop_at_end` (drops the
/// connection) or `script.silent_at_end`; in direct mode the connection is then closed with
/// 1000. An empty argv, or a program that cannot start, reports exit code 127. Every text
/// message read goes to `log` when given. Blocks until the run ends.
RunEnd RunCommand(WsConnection& ws, const ExecRequest& req, const ExecScript& script, ExecLog* log,
                  InputMode mode, const ExecTarget& target = {});

/// Connects `ws` to a started session, as RunCommand does after the start; a session already
/// ended gets its exit report at once. When the connection ends first, a session of a world
/// keeps running (for its detach grace) and can be attached again; any other is killed.
RunEnd DriveSession(WsConnection& ws, const std::shared_ptr<Session>& session,
                    const ExecScript& script, ExecLog* log, InputMode mode,
                    const ExecTarget& target = {});

/// The note sent instead of running a command when the stand-in does not run commands, as the
/// output and exit report of a run (exit status 126).
std::vector<WsMessage> NotRunFrames(bool tty);

/// Text messages and control frames received by the route (resize and signal requests
/// included), for assertions; shared by every connection of the route.
class ExecLog {
 public:
  void Add(std::string text);
  [[nodiscard]] std::vector<std::string> Texts() const;
  /// Waits until at least `n` texts were added; false on time-out.
  bool WaitFor(std::size_t n, Millis timeout = Millis{10000}) const;

 private:
  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  std::vector<std::string> texts_;
};

/// Registers the exec routes (new commands and both attach forms) on `service`. `script` picks
/// the behaviour of each connection from its upgrade request; empty runs every command.
void InstallExecRoute(FakeService& service, std::function<ExecScript(const Request&)> script = {},
                      std::shared_ptr<ExecLog> log = nullptr);

struct ExecRouteOptions {
  std::function<ExecScript(const Request&)> script{};
  std::shared_ptr<ExecLog> log{};
  /// With a world: commands run in the plovet's world and are registered as its sessions
  /// ("session_info" carries the registry's ID unless the script sets `frames`); upgrades for
  /// unknown plovets and sessions are refused with 404, for ended sessions with 410; an attach
  /// (path form /exec/{id} or the query form ?id=) re-joins the live process.
  std::shared_ptr<PlovetState> world{};
  /// false: no command is run; each is answered with NotRunFrames (attaches work as usual).
  bool run_commands = true;
};
void InstallExecRoute(FakeService& service, ExecRouteOptions options);

}  // namespace plovet::fakeservice

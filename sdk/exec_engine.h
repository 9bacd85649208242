// One remote command session over one WebSocket: dial (or reuse a pooled control connection),
// read the service's messages, pump standard input, and detect the end of the session.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/chan.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/base/tuning.h"
#include "lib/net/ws_conn.h"
#include "sdk/exec_io.h"
#include "sdk/exec_writer.h"

namespace plovet::plovets {

/// A pooled control connection lent to one session: its WebSocket, the queue its reading task
/// fills with the messages meant for the session, and the signal raised when it closed.
class ControlConn {
 public:
  ControlConn() = default;
  ControlConn(const ControlConn&) = delete;
  ControlConn& operator=(const ControlConn&) = delete;
  ControlConn(ControlConn&&) = delete;
  ControlConn& operator=(ControlConn&&) = delete;
  virtual ~ControlConn() = default;
  virtual const std::shared_ptr<net::WsConn>& Conn() = 0;
  virtual base::Chan<net::Message>& ReadQueue() = 0;
  virtual base::Event& Closed() = 0;
};

/// Called with the complete bytes of each text message of the service, on the session's task.
/// It must not block, and must not call into the command that runs the session.
using TextHandler = std::function<void(std::string_view)>;

/// What one session runs and where.
struct ExecSessionConfig {
  std::string Path{};
  /// The argument vector, its first element the program.
  std::vector<std::string> Args{};
  /// The exec URL and handshake headers of a direct dial.
  std::string URL{};
  net::WsHeaders Headers{};
  std::shared_ptr<Reader> Stdin{};
  /// Null means the process's own standard output / error.
  std::shared_ptr<Writer> Stdout{};
  std::shared_ptr<Writer> Stderr{};
  std::vector<std::string> Env{};
  std::string Dir{};
  bool Tty = false;
  bool IsAttach = false;
  std::string AttachSessionID{};
  TextHandler TextMessageHandler{};
  /// Set: control mode over this connection instead of a dial.
  std::shared_ptr<ControlConn> Control{};
  /// Dials the TCP connection in place of the built-in dial.
  net::DialFunc Dial{};
};

/// The exec engine. Create, Start once, then Wait; Resize and Signal from any task.
class WsCmd : public std::enable_shared_from_this<WsCmd> {
 public:
  static std::shared_ptr<WsCmd> Create(const base::Context& ctx, ExecSessionConfig config);

  /// Starts the session task and waits for its start result, or the context's end.
  base::Error Start();
  /// Waits for the end of the session (no error) or of the context (its error).
  base::Error Wait();
  /// Terminal mode with a writer: sends the resize message; otherwise does nothing.
  base::Error Resize(std::uint16_t cols, std::uint16_t rows);
  /// Sends the signal message; "websocket not connected" before the writer exists.
  base::Error Signal(const std::string& name);
  /// Direct mode: close 1000 and then the socket; a pooled connection stays open.
  base::Error Close();

  /// Terminal mode: the input the session took from Stdin but did not write to its connection,
  /// in order, once the session has ended (after Wait); taken once, later calls give nothing.
  /// Waits a little for the input tasks to let go of the bytes they still hold, and for a chunk
  /// still with the connection until its outcome is known: a chunk is either sent or given here.
  std::string UnsentInput();

  [[nodiscard]] bool HasCapability(std::string_view name) const;
  [[nodiscard]] std::string SessionID() const;
  /// -1 without an exit report; else the reported code (0 when the report had none).
  [[nodiscard]] std::int64_t ExitCode() const;
  [[nodiscard]] bool Tty() const;
  /// A write of the command's output failed because its reader went away (EPIPE), which ended
  /// the session: nobody takes what the remote command writes any more.
  [[nodiscard]] bool OutputClosed() const;
  /// The OutputError of a write of the command's output that failed otherwise (a full disk),
  /// which ended the session; success when none failed.
  [[nodiscard]] base::Error OutputFailure() const;
  /// The service ended the connection with a normal close frame (1000) before it reported the
  /// command's exit (a direct session; a pooled connection's end is not told apart).
  [[nodiscard]] bool ClosedByService() const;
  /// The reason text of that close frame, as the service wrote it ("" when none).
  [[nodiscard]] std::string ServiceCloseReason() const;

  WsCmd(const base::Context& ctx, ExecSessionConfig config);

 private:
  struct StartOutcome {
    base::Error err{};
  };
  // What the terminal input tasks took from Stdin and could not send, kept for UnsentInput.
  struct Unsent {
    std::mutex mu;
    std::condition_variable cv;
    std::string bytes;
    int tasks = 0;         // input tasks still running
    bool sending = false;  // a chunk is with the connection, its outcome not yet known
  };
  void Run();
  base::Error Connect();
  base::Error WaitForSessionInfo();
  void ReadLoop();
  void StartStdinPumps(const std::shared_ptr<WsAdapter>& adapter);
  base::Result<net::Message> NextMessage();
  // Handles one message; true when it ended the session.
  bool HandleText(const std::string& data);
  bool HandleBinary(const std::string& data);
  void RecordExit(std::int64_t code);
  // Writes output to `stream` ("stdout", "stderr"); false when the write failed, which ends the
  // session.
  bool Output(Writer& w, std::string_view stream, std::string_view data);
  void RenewDeadline();
  void RunInputStoppedHook() const;
  [[nodiscard]] std::shared_ptr<WsAdapter> Adapter() const;

  base::Context ctx_;
  // Taken when the engine is made, so the session's tasks never read the process's record.
  base::Tuning tuning_;
  ExecSessionConfig cfg_;
  std::shared_ptr<net::WsConn> conn_;
  std::shared_ptr<Writer> stdout_;
  std::shared_ptr<Writer> stderr_;
  base::Chan<StartOutcome> start_chan_{1};
  base::Event done_;
  // Messages read before the session information, kept for the reading loop.
  std::deque<net::Message> pending_;

  mutable std::mutex mu_;
  std::shared_ptr<WsAdapter> adapter_;
  std::shared_ptr<Unsent> unsent_;
  // Ends input read on the io thread (set when the input is waited on there).
  std::function<void()> stop_input_;
  std::map<std::string, bool, std::less<>> capabilities_;
  std::string session_id_;
  bool received_exit_ = false;
  std::int64_t exit_code_ = -1;
  bool output_closed_ = false;
  base::Error output_err_{};
  bool closed_by_service_ = false;
  std::string service_close_reason_{};
  bool tty_ = false;
  bool started_ = false;
};

/// Decodes a "session_id" given as text or as a number; empty for other types.
std::string SessionIDFromJSON(std::string_view text);

/// For tests: called on a session's task at its end, right after the session stopped taking
/// input, with that input (null without one), so that a test can make input arrive in that
/// instant. Empty (the default) calls nothing.
void SetInputStoppedHookForTest(std::function<void(const Reader* input)> hook);

}  // namespace plovet::plovets

// The stand-in's exec sessions: one command running on this machine (with pipes, or in a
// pseudo-terminal), which connections attach to and detach from, and the registry that lists,
// finds and signals the sessions of every plovet.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "lib/base/error.h"
#include "lib/base/json.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::fakeservice {

/// Where a session's output goes while a connection is attached. The session calls it from its
/// own thread, one call at a time, and never after Detach returned.
class SessionSink {
 public:
  SessionSink() = default;
  SessionSink(const SessionSink&) = delete;
  SessionSink& operator=(const SessionSink&) = delete;
  virtual ~SessionSink() = default;
  /// Output bytes: `stream` 1 or 2 without a terminal, 0 (raw bytes) with one.
  virtual void Output(int stream, std::string_view data) = 0;
  /// The command ended with `code`, after its last output.
  virtual void Exit(int code) = 0;
  /// A text message for the client (port notices, messages a test injects).
  virtual void Text(std::string_view text) = 0;
  /// Ends the connection's transport at once, without a close frame.
  virtual void Drop() = 0;
  /// Another connection attached to the session in this one's place: this connection ends (the
  /// session goes on with the other), as the service ends it. Called before the new one gets
  /// anything.
  virtual void Replaced() = 0;
};

/// How a command starts.
struct SpawnPlan {
  /// The program first, looked up in PATH.
  std::vector<std::string> argv{};
  /// The whole environment.
  std::vector<std::string> env{};
  /// Working directory on this machine; empty keeps the service's.
  std::string dir{};
  bool tty = false;
  unsigned rows = 24;
  unsigned cols = 80;
};

/// What the session list shows about a session.
struct SessionInfo {
  std::string plovet{};
  /// The ID as the service sends it: a JSON number or text.
  base::Json id{};
  std::string command{};
  std::string workdir{};
  bool tty = false;
};

/// One running command. Thread-safe.
class Session {
 public:
  /// Output kept while no connection is attached, replayed at the next attach; the oldest
  /// bytes go first when it is full.
  static constexpr std::size_t kReplayLimit = 1 << 20;

  /// Starts the command without a shell (posix_spawn: no fork of this multithreaded
  /// process). The child gets its own process group (its own session with a terminal), the
  /// default signal dispositions and an empty signal mask.
  static base::Result<std::shared_ptr<Session>> Start(const SpawnPlan& plan, SessionInfo info);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  [[nodiscard]] const SessionInfo& Info() const { return info_; }
  /// The ID as text ("42", "s-7").
  [[nodiscard]] std::string IDText() const;

  /// Attaches `sink` in place of any attached one, which is told so (Replaced) first: the kept
  /// output is replayed first; when the command has ended, sink->Exit follows at once.
  void Attach(SessionSink* sink);
  /// Detaches `sink` when it is the attached one. With `keep`, a running command goes on for
  /// `grace` (kept output buffered) and is ended then unless a connection attached again;
  /// otherwise the command's process group is killed at once.
  void Detach(SessionSink* sink, bool keep, std::chrono::milliseconds grace);

  /// Standard input (the terminal's input with one).
  void Input(std::string_view data);
  /// Ends standard input (pipes only; a terminal has no end of input).
  void CloseInput();
  void Resize(unsigned rows, unsigned cols);
  /// Delivers `sig` to the terminal's foreground process group, or the command's group.
  void Signal(int sig);
  /// Delivers `sig` to the command's whole process group.
  void SignalGroup(int sig);

  [[nodiscard]] bool Ended() const;
  [[nodiscard]] std::optional<int> ExitCode() const;
  bool WaitEnded(std::chrono::milliseconds timeout) const;
  [[nodiscard]] bool Attached() const;

  /// Sends `text` to the attached connection; false when none is attached.
  bool SendText(std::string_view text);
  /// Drops the attached connection; false when none is attached.
  bool DropConnection();

  /// The session list record: "id", "command", "workdir", "created", "bytes_per_second",
  /// "is_active", "last_activity", "tty".
  [[nodiscard]] base::Json Record() const;
  /// Process ID of the command (of the sandbox around it).
  [[nodiscard]] int Pid() const { return pid_; }

 private:
  Session() = default;
  void Run();
  void Deliver(int stream, std::string_view data);
  void Finish(int code);

  SessionInfo info_{};
  std::chrono::system_clock::time_point created_{};
  int pid_ = -1;
  int master_ = -1;
  int out_ = -1;
  int err_ = -1;
  class InputWriter;
  std::unique_ptr<InputWriter> input_;
  std::thread runner_;
  std::thread grace_;

  // Held while calling the sink, so a Detach waits for a call in progress.
  mutable std::mutex sink_mu_;
  SessionSink* sink_ = nullptr;
  std::deque<std::pair<int, std::string>> kept_;
  std::size_t kept_bytes_ = 0;

  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  bool ended_ = false;
  int exit_code_ = 0;
  bool attached_ = false;
  std::uint64_t attach_epoch_ = 0;
  std::uint64_t bytes_ = 0;
  std::chrono::system_clock::time_point last_activity_{};
  bool stopping_ = false;
};

/// The sessions of every plovet. Thread-safe.
class SessionRegistry {
 public:
  /// How many ended sessions are remembered (for 410 answers) before the oldest go.
  static constexpr std::size_t kEndedKept = 256;

  /// How long a terminal session without a connection keeps running.
  explicit SessionRegistry(std::chrono::milliseconds detach_grace = std::chrono::minutes(10))
      : grace_(detach_grace) {}

  [[nodiscard]] std::chrono::milliseconds DetachGrace() const;
  void SetDetachGrace(std::chrono::milliseconds grace);
  /// The IDs handed out next: numbers from `next` (sent as JSON numbers), or with `text`
  /// "s-<n>" text.
  void SetIDStyle(bool text, std::uint64_t next);
  /// A fresh ID in the current style.
  base::Json NextID();

  void Add(std::shared_ptr<Session> session);
  /// The session of `plovet` whose ID reads `id`, running or ended; nullptr when unknown.
  [[nodiscard]] std::shared_ptr<Session> Find(const std::string& plovet,
                                              const std::string& id) const;
  /// The running sessions of `plovet`, oldest first.
  [[nodiscard]] std::vector<std::shared_ptr<Session>> Running(const std::string& plovet) const;
  /// The running sessions of every plovet, oldest first.
  [[nodiscard]] std::vector<std::shared_ptr<Session>> RunningAll() const;
  /// Drops every attached connection; gives how many.
  int DropConnections();
  /// Kills every running session of `plovet` and forgets them (the plovet was deleted).
  void EndPlovet(const std::string& plovet);
  /// Kills every running session (the service stops).
  void EndAll();

 private:
  mutable std::mutex mu_;
  std::chrono::milliseconds grace_;
  bool text_ids_ = false;
  std::uint64_t next_ = 1;
  std::vector<std::shared_ptr<Session>> sessions_;
};

/// The number of a signal name as the exec protocol names it ("TERM", "INT", "SIGHUP" ...);
/// 0 for an unknown name.
int SignalNumber(std::string_view name);

}  // namespace plovet::fakeservice

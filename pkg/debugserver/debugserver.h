// The diagnostics server: a loopback HTTP server that shows the state of a running plovet (its
// tasks and their waits, memory figures, lock contention, the command line), started on request
// by the profiling signal.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "lib/base/error.h"
#include "lib/base/tasks.h"
#include "lib/net/tcp_listener.h"

namespace plovet::debugserver {

/// Where the server listens when its caller names no address.
inline constexpr std::string_view kDefaultAddr = "127.0.0.1:6060";

/// The word that opens each task's section in the task dump.
inline constexpr std::string_view kTaskWord = "task";

/// One request as the handlers see it.
struct Request {
  std::string method{};
  /// The path without the query.
  std::string path{};
  std::string raw_query{};
  std::string body{};
};

struct Reply {
  int status = 200;
  std::string content_type = "application/json";
  std::string body{};
};

struct ServerOptions {
  /// The process's arguments as started (program name first); shown with token values hidden.
  std::vector<std::string> args{};
  /// The user id of the process at the other end of an accepted loopback connection, or an
  /// error when it cannot be told; null: PeerUid. Connections from other users are refused.
  std::function<base::Result<std::uint32_t>(int fd)> peer_uid{};
};

/// The loopback diagnostics server. Started once, never stopped. Thread-safe.
class DebugServer {
 public:
  /// `addr` empty: kDefaultAddr. Only 127.0.0.1 hosts are accepted by Start.
  explicit DebugServer(std::string addr = {}, ServerOptions options = {});
  DebugServer(const DebugServer&) = delete;
  DebugServer& operator=(const DebugServer&) = delete;
  /// Stops listening and waits for the serving task and every connection still answered.
  ~DebugServer();

  /// Listens and serves on a task of its own (one task per connection). A second call does
  /// nothing. Error: "failed to listen on %s: %w".
  base::Error Start();
  /// The bound address once started (the real port for port 0), else the configured one.
  [[nodiscard]] std::string Addr() const;

  /// The answer to one request (every route, any method).
  [[nodiscard]] Reply Handle(const Request& req) const;

 private:
  void Serve();
  void ServeConn(net::OwnedFd fd) const;

  std::string addr_;
  ServerOptions options_;
  mutable std::mutex mu_;
  std::unique_ptr<net::TcpListener> listener_;
  bool running_ = false;
  std::thread serve_thread_;
  // Connections being answered, each on a thread of its own that uses this object.
  mutable std::condition_variable conns_done_;
  mutable int conns_ = 0;
};

/// The user owning the client end of the loopback TCP connection `fd`, looked up in
/// /proc/net/tcp. Errors when the connection is not found there.
base::Result<std::uint32_t> PeerUid(int fd);
/// The uid column of the /proc/net/tcp row whose local address is `local` and remote address
/// `remote` (both in that file's "0100007F:1F90" form); nullopt when none.
std::optional<std::uint32_t> FindSocketUid(std::string_view proc_net_tcp, std::string_view local,
                                           std::string_view remote);

/// `args` with the value of every flag whose name holds "token" ("--token X", "--token=X")
/// replaced by "REDACTED", also after "--" (a remote command's own flags).
std::vector<std::string> RedactArgs(const std::vector<std::string>& args);

// The parts of the task-dump reading, exposed for tests.

struct ParsedTask {
  std::int64_t id = 0;
  std::string state{};
  std::string duration{};
  std::string stack{};
};
std::map<std::string, std::int64_t> GetTaskStates(std::string_view dump);
std::vector<ParsedTask> ParseTaskStacks(std::string_view dump);
/// Duration notation ("1m30s"), else "<N> minutes|seconds|hours"; zero when unreadable.
std::chrono::nanoseconds ParseWaitDuration(std::string_view text);
std::string TruncateStack(std::string_view stack, std::size_t lines);

/// The deadlock report of a dump for a threshold query text ("30s" when empty or unreadable).
std::string DeadlockReport(std::string_view dump, std::string_view threshold_query);

/// Has the first SIGUSR1 start the server (on a task started then) on a free loopback port,
/// write the discovery file /tmp/plovet-pprof-<pid> and print the address to standard error.
/// Later SIGUSR1 signals are absorbed. Call once, after base::StartSignalHub.
void StartPprofSignalTask(std::vector<std::string> args);

/// Writes the discovery file for `addr` at `path` (mode 0600, through a temporary file and a
/// rename, so a link planted at the path is replaced, never followed).
base::Error WritePprofDiscoveryFile(const std::string& path, const std::string& addr,
                                    const std::vector<std::string>& args);

}  // namespace plovet::debugserver

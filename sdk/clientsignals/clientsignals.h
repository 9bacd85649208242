// Client signals: what kind of environment runs the program (terminal, parent process, coding
// agent, CI), detected once per process and sent to the service as request headers and as a
// User-Agent suffix.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/base/env.h"
#include "lib/net/http_client.h"

namespace plovet::clientsignals {

class ClientSignalsTransport;

/// The header prefix the service reads.
inline constexpr std::string_view kDefaultPrefix = "Zam";

/// The detected facts. Immutable once detected; safe to share between threads.
struct Signals {
  /// Standard output is a character device (the null device counts).
  bool Interactive = false;
  /// Kind of the parent process: "shell", "node", "python" or "other".
  std::string Parent{};
  /// Name of the coding agent running the program, or empty.
  std::string Agent{};
  /// "env:" and the variable the agent was found in; empty when Agent is.
  std::string AgentSource{};
  /// The variable CI or GITHUB_ACTIONS exists.
  bool CI = false;

  /// Puts each signal header into `headers`, replacing any value already there.
  void ApplyHeadersWithPrefix(net::Headers& headers, std::string_view prefix) const;
  void ApplyHeaders(net::Headers& headers) const {
    ApplyHeadersWithPrefix(headers, kDefaultPrefix);
  }
  /// A transport that adds the signal headers and the User-Agent suffix, then forwards to
  /// `inner`.
  [[nodiscard]] std::shared_ptr<ClientSignalsTransport> WrapTransportWithPrefix(
      std::shared_ptr<net::Transport> inner, std::string_view prefix) const;
  [[nodiscard]] std::shared_ptr<ClientSignalsTransport> WrapTransport(
      std::shared_ptr<net::Transport> inner) const {
    return WrapTransportWithPrefix(std::move(inner), kDefaultPrefix);
  }

  friend bool operator==(const Signals&, const Signals&) = default;
};

/// Where detection takes its facts from. The defaults read this process; tests replace them.
struct Environment {
  /// The variables; not owned, must outlive the detection.
  const base::Env* env = &base::RealEnv();
  /// Root of the process file system; a process's name is in "<root>/<pid>/comm".
  std::string procfs_root = "/proc";
  /// The parent process's ID.
  std::function<int()> parent_pid = nullptr;  // nullptr: getppid()
  /// The descriptor whose kind decides Interactive.
  int stdout_fd = 1;
};

/// Runs the detections (agent, interactivity, parent, CI) against this process.
Signals Detect();
Signals Detect(const Environment& env);
/// The first Detect() of the process; later calls give the same value. Concurrent first callers
/// wait for the one detection.
const Signals& DetectOnce();

/// Agent name and source ("env:NAME"), both empty when none is found. A valid ZAM_INVOKED_BY
/// wins, then the first matching row of the agent table, then a valid AGENT.
std::pair<std::string, std::string> DetectAgent(const base::Env& env);
/// Trimmed and lower-cased value when it is 1 to 64 letters, digits and hyphens starting with a
/// letter or digit; nullopt otherwise.
std::optional<std::string> SanitizeInvokedBy(std::string_view value);
/// CI or GITHUB_ACTIONS exists, whatever its value.
bool IsCI(const base::Env& env);
/// The descriptor's status says character device; false when the status cannot be read.
bool IsInteractiveFile(int fd);
/// IsInteractiveFile of standard output.
bool IsInteractive();
/// ClassifyParentName of the parent process's name.
std::string ParentBucket(const Environment& env);
/// The trimmed content of "<procfs_root>/<pid>/comm"; empty when it cannot be read.
std::string LookupParentName(int pid, const std::string& procfs_root = "/proc");
/// "shell", "node", "python" or "other" for a process name or path ("Bash", "bash.exe").
std::string ClassifyParentName(std::string_view name);
/// "(interactive=true; parent=shell; agent=x)", the agent part only when there is one.
std::string UserAgentSuffix(const Signals& signals);

/// Request headers as name and value, in the service's capitalisation ("Zam-Client-Ci").
using HeaderList = std::vector<std::pair<std::string, std::string>>;
/// The signal headers: interactive and parent always, agent and its source when there is an
/// agent, CI only when it is true.
HeaderList HeadersFor(const Signals& signals, std::string_view prefix);

/// Adds the signal headers and the User-Agent suffix to each request, then forwards it. The
/// request's own header set is changed. Sending the same request object again adds nothing
/// more: the suffix is appended only when the User-Agent does not already end with it. Safe for
/// concurrent requests.
class ClientSignalsTransport final : public net::Transport {
 public:
  ClientSignalsTransport(std::shared_ptr<net::Transport> inner, HeaderList headers,
                         std::string ua_suffix)
      : InnerTransport(std::move(inner)),
        headers_(std::move(headers)),
        ua_suffix_(std::move(ua_suffix)) {}

  base::Result<net::Response> RoundTrip(const base::Context& ctx, net::Request& req) override;

  /// The transport requests are forwarded to.
  const std::shared_ptr<net::Transport> InnerTransport;

 private:
  const HeaderList headers_;
  const std::string ua_suffix_;
};

}  // namespace plovet::clientsignals

// Cmd: one command run inside a plovet (or a re-attach to a session that still runs there),
// shaped like a local process handle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lib/base/context.h"
#include "lib/base/error.h"
#include "sdk/control_pool.h"
#include "sdk/exec_engine.h"
#include "sdk/exec_io.h"
#include "sdk/plovet.h"

namespace plovet::plovets {

/// The remote command ended with a non-zero status.
class ExitError final : public base::ErrorNode {
 public:
  explicit ExitError(std::int64_t code) : Code(code) {}
  [[nodiscard]] std::string Message() const override;
  [[nodiscard]] std::int64_t ExitCode() const { return Code; }
  std::int64_t Code = 0;
};

/// Delivers a signal to a session by its ID through the REST API.
using SessionSignaller = std::function<base::Error(const base::Context& ctx, const Client& client,
                                                   const std::string& name, const std::string& id,
                                                   const std::string& signal)>;
/// Replaces the REST signal call used when a session does not take signal messages (by default
/// Client::SignalSession); an empty function restores the default.
void SetSessionSignaller(SessionSignaller signaller);

/// A session ended because the reader of its output went away (a write failed with EPIPE).
inline constexpr base::Sentinel kOutputClosed{"output closed by its reader"};
/// The service closed the session's connection with a normal close frame before the command's
/// exit was reported: it ended this connection on purpose while the command may run on (another
/// client attached to the session, say). The text is that of every end without an exit report,
/// followed by the close frame's reason when it has one ("connection closed: <reason>").
inline constexpr base::Sentinel kClosedByService{"connection closed"};

class Cmd {
 public:
  Cmd(std::shared_ptr<plovets::Plovet> plovet, const base::Context& ctx);
  Cmd(const Cmd&) = delete;
  Cmd& operator=(const Cmd&) = delete;
  Cmd(Cmd&&) = delete;
  Cmd& operator=(Cmd&&) = delete;
  ~Cmd() = default;

  std::string Path{};
  /// The argument vector; its first element is the program name.
  std::vector<std::string> Args{};
  std::vector<std::string> Env{};
  std::string Dir{};
  /// Null: the command gets no input.
  std::shared_ptr<Reader> Stdin{};
  /// Null: the process's own standard output / error.
  std::shared_ptr<Writer> Stdout{};
  std::shared_ptr<Writer> Stderr{};
  /// Observer of the service's text messages; runs on the session's task and must not block or
  /// call this command (during a control-mode attach it runs while Start holds the lock).
  TextHandler TextMessageHandler{};

  /// Terminal mode; before Start only (afterwards the program stops).
  void SetTTY(bool on);
  /// Before Start or after Wait stores the size; while running resizes the remote terminal.
  base::Error SetTTYSize(std::uint16_t rows, std::uint16_t cols);
  base::Error Start();
  /// The result of the session: no error, an ExitError, "connection closed" without an exit
  /// report (kClosedByService when the service ended the connection with a normal close frame),
  /// kOutputClosed when the session ended because its output's reader went away, an
  /// OutputError when its output could not be written otherwise, or the context's error. Later
  /// calls give the same result.
  base::Error Wait();
  base::Error Run();
  /// Sends a signal ("INT", "TERM", ...) to the remote process.
  base::Error Signal(const std::string& name);
  /// "control", "direct", or empty before Start.
  std::string ConnectionMode();
  /// Terminal mode, after Wait: what the session took from Stdin but never wrote to its
  /// connection (keys typed as the connection dropped), in order, for a re-attached session to
  /// send first. Given once; empty for a command that did not start.
  std::string UnsentInput();

  /// The exec URL of a direct dial for the command as it stands.
  base::Result<std::string> BuildWebSocketURL() const;

 private:
  friend std::shared_ptr<Cmd> AttachSessionContext(const std::shared_ptr<Client>&,
                                                   const base::Context&, const std::string&,
                                                   const std::string&,
                                                   std::shared_ptr<const OrganizationInfo>);
  base::Result<std::shared_ptr<WsCmd>> MakeEngine(bool with_control);
  void CloseBorrowed(bool checkin);
  static void ReturnBorrowed(const std::shared_ptr<ControlConnection>& conn,
                             const std::shared_ptr<ControlPool>& pool, bool checkin,
                             const std::string& plovet_name);

  std::shared_ptr<plovets::Plovet> plovet_;
  base::Context ctx_;
  mutable std::mutex mu_;
  std::shared_ptr<WsCmd> engine_;
  bool started_ = false;
  bool finished_ = false;
  bool mode_known_ = false;
  base::Error wait_err_{};
  std::int64_t exit_code_ = -1;
  bool tty_ = false;
  std::optional<std::pair<std::uint16_t, std::uint16_t>> tty_size_{};  // rows, cols
  std::string session_id_{};
  bool control_mode_ = false;
  std::shared_ptr<ControlPool> pool_{};
  std::shared_ptr<ControlConnection> control_conn_{};
};

/// A command running `name` with `args` on the plovet, governed by `ctx`.
std::shared_ptr<Cmd> CommandContext(const std::shared_ptr<Plovet>& plovet, const base::Context& ctx,
                                    std::string name, std::vector<std::string> args = {});
/// A command that re-attaches to session `id` of plovet `name`, on a fresh handle.
std::shared_ptr<Cmd> AttachSessionContext(const std::shared_ptr<Client>& client,
                                          const base::Context& ctx, const std::string& name,
                                          const std::string& id,
                                          std::shared_ptr<const OrganizationInfo> org = nullptr);

/// The same on the handle's plovet and client; the attach works on a fresh handle.
std::shared_ptr<Cmd> AttachSessionContext(const std::shared_ptr<Plovet>& plovet,
                                          const base::Context& ctx, const std::string& id);

}  // namespace plovet::plovets

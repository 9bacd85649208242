// `plovet sessions` (list, attach, kill) and `plovet attach`: the exec sessions a plovet keeps,
// shown as a table or in the selector, re-joined by ID or by the start of their command, and
// signalled through the service.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/commands/exec/sessions_table.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/base/log.h"
#include "lib/cli/command.h"

namespace plovet::config {
struct Organization;
}  // namespace plovet::config
namespace plovet::plovettrack {
class KnownPlovetsHandle;
}  // namespace plovet::plovettrack
namespace plovet::plovets {
class Plovet;
}  // namespace plovet::plovets

namespace plovet::commands {

struct GlobalContext;

struct SessionsListOptions {
  std::shared_ptr<base::LogSink> Logger{};
  plovettrack::KnownPlovetsHandle* Tracker = nullptr;
  std::shared_ptr<config::Organization> Org{};
  std::shared_ptr<plovets::Plovet> Plovet{};
  /// For the attach after a choice in the selector (`attach` without an argument passes its
  /// flag on).
  bool NoPortForward = false;
};

struct SessionsAttachOptions {
  std::shared_ptr<base::LogSink> Logger{};
  plovettrack::KnownPlovetsHandle* Tracker = nullptr;
  std::shared_ptr<config::Organization> Org{};
  bool NoPortForward = false;
  std::string SessionID{};
  std::shared_ptr<plovets::Plovet> Plovet{};
};

struct SessionsKillOptions {
  std::shared_ptr<base::LogSink> Logger{};
  plovettrack::KnownPlovetsHandle* Tracker = nullptr;
  std::shared_ptr<config::Organization> Org{};
  std::string SessionID{};
  std::string Signal = "TERM";
  std::shared_ptr<plovets::Plovet> Plovet{};
  std::string Timeout = "10s";
};

struct AttachOptions {
  std::shared_ptr<base::LogSink> Logger{};
  plovettrack::KnownPlovetsHandle* Tracker = nullptr;
  std::shared_ptr<config::Organization> Org{};
  bool NoPortForward = false;
  std::shared_ptr<plovets::Plovet> Plovet{};
  /// The argument; an empty one given on the command line is a command prefix that matches
  /// every session, unlike no argument at all.
  std::optional<std::string> Target{};
};

/// A listed session and the time since it was created.
struct SessionWithAge {
  SessionItem Session{};
  std::chrono::system_clock::duration Age{};
};

/// The session chosen for `target`: the first whose ID equals it, else the oldest of those whose
/// command begins with it (byte for byte; an empty target matches all). `matches` gets the
/// number of command matches (0 for an ID match). Null when nothing matches.
const SessionItem* ChooseSession(const std::vector<SessionItem>& sessions,
                                 const std::string& target,
                                 std::chrono::system_clock::time_point now, std::size_t* matches);

/// The kill URL: the base without trailing "/" and with the path
/// /v1/plovets/<name>/exec/<id>/kill (both escaped as one path segment each), the base's query
/// plus signal and timeout, keys sorted.
base::Result<std::string> SessionKillURL(std::string_view base_url, std::string_view plovet_name,
                                         std::string_view session_id, std::string_view signal,
                                         std::string_view timeout);
/// Sends a kill request to `url` (from SessionKillURL) with the organisation's `token`; the
/// service's answer body when it answers 200.
base::Result<std::string> PostSessionKill(const base::Context& ctx, const std::string& token,
                                          const std::string& url);

base::Error RunSessionsList(const base::Context& ctx, GlobalContext& gctx,
                            const SessionsListOptions& opts);
base::Error RunSessionsAttach(const base::Context& ctx, GlobalContext& gctx,
                              const SessionsAttachOptions& opts);
base::Error RunSessionsKill(const base::Context& ctx, GlobalContext& gctx,
                            const SessionsKillOptions& opts);
base::Error RunAttach(const base::Context& ctx, GlobalContext& gctx, const AttachOptions& opts);

/// The selector on the terminal: the ID chosen to attach to, or "no sessions available", "no
/// session selected" or the view's failure. Kills chosen in it are sent and the list refreshed.
base::Result<std::string> RunSessionSelector(const base::Context& ctx, GlobalContext& gctx,
                                             std::vector<SessionItem> items,
                                             const config::Organization& org,
                                             const std::shared_ptr<plovets::Plovet>& plovet);
/// The plain table and its hints on standard output.
void ListSessionsNonInteractive(GlobalContext& gctx, const std::vector<SessionItem>& items,
                                std::string_view plovet_name);
/// The selector's kill: signal TERM, time-out 10s.
base::Error PerformSessionKill(const base::Context& ctx, GlobalContext& gctx,
                               const config::Organization& org, const std::string& plovet_name,
                               const std::string& session_id);

std::unique_ptr<cli::Command> NewCmdSessions(GlobalContext& gctx);
std::unique_ptr<cli::Command> NewCmdAttach(GlobalContext& gctx);

}  // namespace plovet::commands

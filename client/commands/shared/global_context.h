// The process-wide command context: built once by main, handed to every command constructor.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "client/commands/shared/backends.h"
#include "lib/base/context.h"
#include "lib/base/env.h"
#include "lib/base/error.h"
#include "lib/base/log.h"

namespace plovet::config {
class Manager;
struct Organization;
}  // namespace plovet::config
namespace plovet::plovettrack {
class KnownPlovetsHandle;
}  // namespace plovet::plovettrack
namespace plovet::plovets {
class Client;
class Plovet;
}  // namespace plovet::plovets

namespace plovet::format {
struct Output;
}  // namespace plovet::format

namespace plovet::commands {

struct GlobalContext;

/// An organisation with the service client built for it.
struct OrgAndClient {
  std::shared_ptr<config::Organization> org{};
  std::shared_ptr<plovets::Client> client{};
};

/// The first-use organisation selection: logs the person in when needed, lets them choose an
/// organisation, creates and saves its service token, and gives what GetOrgAndClient gives for
/// it. Filled by the accounts commands; while empty, resolution reports the missing
/// configuration instead of offering the selection.
using SelectOrganizationFunc =
    std::function<base::Result<OrgAndClient>(const base::Context& ctx, GlobalContext& gctx)>;

/// A new plovet's console as `create` hands it over.
struct ConsoleHandover {
  std::shared_ptr<base::LogSink> logger{};
  std::shared_ptr<config::Organization> org{};
  std::shared_ptr<plovets::Plovet> plovet{};
};

/// Opens an interactive console in a plovet and returns when it ends (its result is the
/// command's). Filled by the console command; while empty, `create` tells the person how to
/// connect later instead.
using RunConsoleFunc = std::function<base::Error(const base::Context& ctx, GlobalContext& gctx,
                                                 const ConsoleHandover& handover)>;

/// A plovet to create after a login, as `create` makes one (without tracking it).
struct PlovetCreation {
  std::shared_ptr<base::LogSink> logger{};
  std::shared_ptr<PlovetBackend> plovet_backend{};
  std::shared_ptr<config::Organization> org{};
  std::string plovet_name{};
};

/// Creates a plovet as `create` does, prints what it prints and hands over to the console on an
/// interactive terminal. Filled by the create command; while empty, the flow after a login
/// offers no creation.
using CreatePlovetFunc = std::function<base::Error(const base::Context& ctx, GlobalContext& gctx,
                                                   const PlovetCreation& creation)>;

/// Where commands read and write: the process's descriptors and streams, and its environment.
/// Tests give pipes, string streams and a map of variables.
struct IOStreams {
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
  int in_fd = 0;
  int out_fd = 1;
  int err_fd = 2;
  /// Null: the process environment. Not owned.
  const base::Env* env = nullptr;

  [[nodiscard]] const base::Env& Env() const { return env != nullptr ? *env : base::RealEnv(); }
  std::ostream& Out() const;
  std::ostream& Err() const;
};

/// Fields in the order of the program's design. Fields 4 to 6 are written by the parser while
/// it parses the flags of the command being run, on the main thread before any command task
/// starts; everything else is set by main before the tree is built. Read from any task after
/// that.
struct GlobalContext {
  /// The debug-log target from --debug ("stdout", "-" or a file); empty when off.
  std::string debug{};
  /// The configuration store of the process. Not owned; null only in tests that need none.
  config::Manager* config_mgr = nullptr;
  /// The process log sink (base::Log writes to it); null when logging is off.
  std::shared_ptr<base::LogSink> logger{};
  /// The value of -o/--org.
  std::string org_override{};
  /// The value of -s/--plovet.
  std::string plovet_override{};
  /// The value of --no-pager.
  bool no_pager = false;
  /// The build's version text.
  std::string version{};
  /// The version with the short commit, as --version shows it.
  std::string version_full{};
  /// Kept for the program's design; nothing sets or reads it.
  bool continue_create = false;
  /// The login back end.
  std::shared_ptr<ZamAuthProvider> auth_provider{};
  /// The creation back end.
  std::shared_ptr<PlovetBackend> plovet_backend{};
  /// The known-plovets tracking handle; null when the tracking file could not be opened, and
  /// every user then skips tracking. Not owned.
  plovettrack::KnownPlovetsHandle* tracker = nullptr;

  /// Set for a shell completion request: resolution then never prompts, never runs the
  /// first-use selection, never saves and never builds a client; a failure gives no
  /// candidates.
  bool completion_mode = false;
  /// See SelectOrganizationFunc.
  SelectOrganizationFunc select_organization{};
  /// See RunConsoleFunc.
  RunConsoleFunc run_console{};
  /// See CreatePlovetFunc.
  CreatePlovetFunc create_plovet{};
  /// The process's streams and environment.
  IOStreams io{};

  [[nodiscard]] bool IsDebugEnabled() const { return !debug.empty(); }
};

/// Whether standard input and standard output of `io` are both character devices.
bool HasInteractiveConsole(const IOStreams& io);

/// The command's standard output as the format helpers describe it (its fd and environment).
format::Output OutputOf(const GlobalContext& gctx);

}  // namespace plovet::commands

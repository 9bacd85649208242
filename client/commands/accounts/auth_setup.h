// `plovet auth`: service tokens set up by hand (`auth setup`) and the move of tokens stored
// under older keyring keys to the URL-based key (`auth migrate`).
#pragma once

#include <memory>
#include <string>

#include "client/commands/shared/global_context.h"
#include "lib/base/error.h"
#include "lib/cli/command.h"

namespace plovet::commands {

struct AuthSetupOptions {
  config::Manager* ConfigMgr = nullptr;
  /// The --token value; "-" reads the token from standard input.
  std::string Token{};
  /// Where the command reads and writes. Not owned.
  const IOStreams* io = nullptr;
};

struct AuthMigrateOptions {
  config::Manager* ConfigMgr = nullptr;
  const IOStreams* io = nullptr;
};

std::unique_ptr<cli::Command> NewCmdAuth(GlobalContext& gctx);

/// Stores the service token (org-slug/org-id/token-id/token-value) for its organisation at the
/// service URL of the environment, and makes that organisation the current one. Errors: the
/// format's ("Invalid token format. ...", "Token part N is empty"), "Failed to save credentials:
/// ...", "Failed to set current organization: ...".
base::Error RunAuthSetup(AuthSetupOptions& opts);

/// Moves tokens to their canonical keys and reports each; an ExitError with code 1 when any
/// failed.
base::Error RunAuthMigrate(AuthMigrateOptions& opts);

}  // namespace plovet::commands

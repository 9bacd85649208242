// `plovet create`: makes a plovet through the creation back end, shows the same call as an API
// example, tracks the plovet and opens its console on an interactive terminal.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/commands/shared/global_context.h"
#include "client/config/config.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/cli/command.h"

namespace plovet::commands {

struct CreateOptions {
  /// Carried for callers; RunCreate does not read it.
  config::Manager* config_mgr = nullptr;
  std::shared_ptr<base::LogSink> logger{};
  std::shared_ptr<PlovetBackend> plovet_backend{};
  /// May be null: nothing is tracked then.
  plovettrack::KnownPlovetsHandle* tracker = nullptr;
  /// Must be set before RunCreate.
  std::shared_ptr<config::Organization> org{};
  bool skip_console = false;
  /// Empty: asked for, with a suggestion.
  std::string plovet_name{};
  std::vector<std::string> labels{};
};

/// Validates (or asks for) the name, creates the plovet, prints the done line and the API card,
/// tracks it and, unless skipped or without an interactive console, hands over to the console
/// through gctx.run_console. A skipped name prompt creates nothing and prints nothing.
base::Error RunCreate(const base::Context& ctx, GlobalContext& gctx, CreateOptions& opts);

/// The `create` command; also fills gctx.create_plovet (InstallPlovetCreation).
std::unique_ptr<cli::Command> NewCmdCreate(GlobalContext& gctx);
/// Fills gctx.create_plovet: the creation that RunCreate does, for other commands.
void InstallPlovetCreation(GlobalContext& gctx);

}  // namespace plovet::commands

// `plovet list`: the organisation's plovets as bare names for scripts or as a table with a
// summary line on a terminal, and the listing call that `use` shares.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "client/commands/shared/global_context.h"
#include "client/config/config.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/cli/command.h"
#include "lib/tui/renderer.h"
#include "sdk/client.h"

namespace plovet::commands {

struct ListOptions {
  /// May be null: no tracking sync then.
  plovettrack::KnownPlovetsHandle* tracker = nullptr;
  std::shared_ptr<plovets::Client> client{};
  std::shared_ptr<config::Organization> org{};
  std::string prefix{};
  bool watch = false;
  /// Where the listing goes and what decides its look.
  IOStreams io{};
  /// The instant ages are measured against; the wall clock when unset.
  std::chrono::system_clock::time_point now{};
};

/// Names one per line when standard output is not a terminal; otherwise the summary line and
/// the table (or the "No plovets found" line), then the tracking sync of a full listing.
base::Error RunList(const base::Context& ctx, ListOptions& opts);

/// The summary line and table of `result` for a terminal `width` cells wide, styled by
/// `renderer` (colour sequences of the organisation name by `color`).
std::string RenderPlovetList(const config::Organization& org, const plovets::ListResult& result,
                             int width, const tui::Renderer& renderer, bool color,
                             std::chrono::system_clock::time_point now);

std::unique_ptr<cli::Command> NewCmdList(GlobalContext& gctx);

/// The live full-screen list of the organisation's plovets (list --watch on a terminal).
base::Error WatchPlovets(const base::Context& ctx, GlobalContext& gctx,
                         const config::Organization& org, const std::string& prefix);

}  // namespace plovet::commands

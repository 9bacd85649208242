// The checkpoint group and the top-level restore.
#pragma once

#include <memory>

#include "client/commands/shared/global_context.h"
#include "lib/cli/command.h"

namespace plovet::commands {

/// "checkpoint" (alias "checkpoints") with create, list, info, restore and delete.
std::unique_ptr<cli::Command> NewCmdCheckpoint(GlobalContext& gctx);
/// "restore <version-id>": as "checkpoint restore", announcing organisation and plovet first.
std::unique_ptr<cli::Command> NewCmdRestore(GlobalContext& gctx);

}  // namespace plovet::commands

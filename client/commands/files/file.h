// The file group: edit, push and pull of files in plovets.
#pragma once

#include <memory>

#include "client/commands/shared/global_context.h"
#include "lib/cli/command.h"

namespace plovet::commands {

/// "file" with edit, push and pull.
std::unique_ptr<cli::Command> NewCmdFile(GlobalContext& gctx);
std::unique_ptr<cli::Command> NewCmdFileEdit(GlobalContext& gctx);
std::unique_ptr<cli::Command> NewCmdFilePush(GlobalContext& gctx);
std::unique_ptr<cli::Command> NewCmdFilePull(GlobalContext& gctx);

}  // namespace plovet::commands

// `plovet destroy`: deletes a plovet for good after confirmation.
#pragma once

#include <memory>

#include "client/commands/shared/global_context.h"
#include "lib/cli/command.h"

namespace plovet::commands {

std::unique_ptr<cli::Command> NewCmdDestroy(GlobalContext& gctx);

}  // namespace plovet::commands

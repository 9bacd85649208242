// The process-wide command context.
#include "client/commands/shared/global_context.h"

#include <iostream>

#include "client/format/format.h"

namespace plovet::commands {

std::ostream& IOStreams::Out() const {
  return out != nullptr ? *out : std::cout;
}

std::ostream& IOStreams::Err() const {
  return err != nullptr ? *err : std::cerr;
}

format::Output OutputOf(const GlobalContext& gctx) {
  return format::Output{.env = &gctx.io.Env(), .fd = gctx.io.out_fd};
}

}  // namespace plovet::commands

// The process-wide command context.
#include "client/commands/global_context.h"

#include <iostream>

namespace plovet::commands {

std::ostream& IOStreams::Out() const {
  return out != nullptr ? *out : std::cout;
}

std::ostream& IOStreams::Err() const {
  return err != nullptr ? *err : std::cerr;
}

}  // namespace plovet::commands

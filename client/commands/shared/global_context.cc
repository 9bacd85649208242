// The process-wide command context.
#include "client/commands/shared/global_context.h"

#include <sys/stat.h>

#include <iostream>

#include "client/format/format.h"

namespace plovet::commands {
namespace {

bool IsCharDevice(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace

bool HasInteractiveConsole(const IOStreams& io) {
  return IsCharDevice(io.in_fd) && IsCharDevice(io.out_fd);
}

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

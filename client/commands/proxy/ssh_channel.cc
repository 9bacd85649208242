// The address text of a forwarded stream (the rest of the channel side is inline in the header).
#include "client/commands/proxy/ssh_channel.h"

namespace plovet::commands {

std::string JoinHostPort(std::string_view host, unsigned port) {
  if (host.find(':') != std::string_view::npos) {
    return "[" + std::string(host) + "]:" + std::to_string(port);
  }
  return std::string(host) + ":" + std::to_string(port);
}

}  // namespace plovet::commands

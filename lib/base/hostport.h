// Splitting and joining "host:port" network addresses.
#pragma once

#include <string>
#include <string_view>

#include "lib/base/error.h"

namespace plovet::base {

struct HostPort {
  std::string host;
  std::string port;
};

/// Splits "host:port", "[v6]:port" or "[v6%zone]:port" at the last colon; brackets are removed
/// from the host, and either part may be empty (":80", "h:"). Errors read
/// "address <addr>: missing port in address" (also for a bare "[::1]"), "... too many colons in
/// address", "... missing ']' in address", "... unexpected '[' in address" and
/// "... unexpected ']' in address"; the "address <addr>: " prefix is left out for an empty
/// address.
Result<HostPort> SplitHostPort(std::string_view hostport);

/// "host:port", with the host in brackets when it contains a colon (an IPv6 literal).
std::string JoinHostPort(std::string_view host, std::string_view port);

}  // namespace plovet::base

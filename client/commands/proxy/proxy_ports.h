// Port mappings of `plovet proxy`, and the diagnosis of a local port that is already taken: which
// process holds it, read from lsof, ss or netstat output.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"
#include "sdk/port_forward.h"

namespace plovet::commands {

/// Parses the positional words of port mode: "8080" (same port on both sides) or "4005:4000"
/// (local:remote), each port 1 to 65535. The first bad word gives its error.
base::Result<std::vector<plovets::PortMapping>> ParseProxyMappings(
    const std::vector<std::string>& words);

/// A local process found listening on a port.
struct LocalPortHolder {
  std::string PID{};      // as the system tool printed it
  std::string Command{};  // the process name; may be empty
  /// Whether the holder's command is `name` once both are normalised.
  [[nodiscard]] bool MatchesProcessName(std::string_view name) const;
};

/// The last path element, lower-cased, trimmed, without one trailing ".exe".
std::string NormalizeProcessName(std::string_view name);

/// Whether the failure means the local address is in use (EADDRINUSE in the chain, or the text).
bool IsAddressAlreadyInUse(const base::Error& err);

/// The error for a port held by another instance of this program (an exec that forwarded it):
/// the explanation, then the library's failure on a line of its own.
base::Error ProxyPortInUseError(const base::Error& err, int local_port,
                                const LocalPortHolder& holder);

/// Parsers of the tools' outputs; none when the output names no holder.
std::optional<LocalPortHolder> ParseLocalPortHolder(std::string_view lsof_output);
std::optional<LocalPortHolder> ParseSSLocalPortHolder(std::string_view ss_output, int port);
std::optional<LocalPortHolder> ParseNetstatLocalPortHolder(std::string_view netstat_output,
                                                           int port);
/// Reads `users:(("name",pid=12,fd=3))` (ss) or "12/name" (netstat).
std::optional<LocalPortHolder> ParseLinuxProcessField(std::string_view text);

}  // namespace plovet::commands

// The retry rule and the shell command line of the session channels.
#include "client/commands/proxy/ssh_session.h"

#include <algorithm>
#include <cctype>

namespace plovet::commands {

bool ShouldRetry(const base::Error& err) {
  if (!err) return false;
  if (base::IsTimeout(err)) return true;
  std::string text = err.Message();
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* needle :
       {"connection refused", "connection reset", "no such host", "i/o timeout"}) {
    if (text.find(needle) != std::string::npos) return true;
  }
  return false;
}

std::string RemoteShellCommand(std::string_view command) {
  std::string quoted;
  for (const char c : command) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return "${SHELL:-/bin/bash} -c '" + quoted + "'";
}

}  // namespace plovet::commands

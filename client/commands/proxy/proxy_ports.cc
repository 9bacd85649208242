// Port mappings and busy-port diagnosis of `plovet proxy`.
#include "client/commands/proxy/proxy_ports.h"

#include <cctype>
#include <cerrno>
#include <charconv>

#include "lib/base/quote.h"
#include "lib/base/text.h"
#include "lib/base/trim.h"

namespace plovet::commands {
namespace {

// A base-10 port with an optional sign, 1 to 65535.
std::optional<int> ParsePort(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  long long n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || n < 1 || n > 65535) {
    return std::nullopt;
  }
  return static_cast<int>(n);
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (true) {
    const auto nl = text.find('\n');
    out.push_back(text.substr(0, nl));
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
      ++i;
    const std::size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
      ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

base::Result<std::vector<plovets::PortMapping>> ParseProxyMappings(
    const std::vector<std::string>& words) {
  std::vector<plovets::PortMapping> out;
  for (const auto& word : words) {
    const auto colon = word.find(':');
    if (colon == std::string::npos) {
      const auto port = ParsePort(word);
      if (!port) return base::Errorf("invalid port number: {}", word);
      out.push_back({.LocalPort = *port, .RemotePort = *port});
      continue;
    }
    if (word.find(':', colon + 1) != std::string::npos) {
      return base::Errorf("invalid port mapping format: {} (expected LOCAL:REMOTE)", word);
    }
    const std::string_view local = std::string_view(word).substr(0, colon);
    const std::string_view remote = std::string_view(word).substr(colon + 1);
    const auto lp = ParsePort(local);
    if (!lp) return base::Errorf("invalid local port number: {}", local);
    const auto rp = ParsePort(remote);
    if (!rp) return base::Errorf("invalid remote port number: {}", remote);
    out.push_back({.LocalPort = *lp, .RemotePort = *rp});
  }
  return out;
}

std::string NormalizeProcessName(std::string_view name) {
  if (const auto slash = name.rfind('/'); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  std::string lower(name);
  for (auto& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string out(base::TrimSpace(lower));
  if (EndsWith(out, ".exe")) out.resize(out.size() - 4);
  return out;
}

bool LocalPortHolder::MatchesProcessName(std::string_view name) const {
  return NormalizeProcessName(Command) == NormalizeProcessName(name);
}

bool IsAddressAlreadyInUse(const base::Error& err) {
  if (!err) return false;
  return base::IsErrno(err, EADDRINUSE) ||
         err.Message().find("address already in use") != std::string::npos;
}

base::Error ProxyPortInUseError(const base::Error& err, int local_port,
                                const LocalPortHolder& holder) {
  return base::Join(
      {base::Errorf("failed to create proxy sessions: local port {} is already in use by another "
                    "plovet process (pid {}, command {}). A running `plovet exec` has "
                    "auto-forwarded this port; stop that plovet exec or restart it with "
                    "`--no-port-forward`",
                    local_port, holder.PID, base::Quote(holder.Command)),
       err});
}

std::optional<LocalPortHolder> ParseLocalPortHolder(std::string_view lsof_output) {
  std::string pid;
  std::string command;
  for (const auto line : Lines(lsof_output)) {
    if (line.empty()) continue;
    if (line.front() == 'c') {
      command = std::string(line.substr(1));
    } else if (line.front() == 'p') {
      if (!pid.empty() && !command.empty()) return LocalPortHolder{pid, command};
      pid = std::string(line.substr(1));
      command.clear();
    }
  }
  if (!pid.empty() && !command.empty()) return LocalPortHolder{pid, command};
  return std::nullopt;
}

std::optional<LocalPortHolder> ParseSSLocalPortHolder(std::string_view ss_output, int port) {
  const std::string suffix = ":" + std::to_string(port);
  for (const auto line : Lines(ss_output)) {
    const auto f = Fields(line);
    if (f.size() < 4 || !base::EqualFold(f[0], "LISTEN") || !EndsWith(f[3], suffix)) continue;
    if (auto holder = ParseLinuxProcessField(line)) return holder;
  }
  return std::nullopt;
}

std::optional<LocalPortHolder> ParseNetstatLocalPortHolder(std::string_view netstat_output,
                                                           int port) {
  const std::string suffix = ":" + std::to_string(port);
  for (const auto line : Lines(netstat_output)) {
    const auto f = Fields(line);
    if (f.size() < 5 || !base::EqualFold(f[0], "TCP")) continue;
    if (base::EqualFold(f[3], "LISTENING") && EndsWith(f[1], suffix)) {
      return LocalPortHolder{.PID = std::string(f[4])};
    }
    if (f.size() >= 7 && base::EqualFold(f[5], "LISTEN") && EndsWith(f[3], suffix)) {
      return ParseLinuxProcessField(f[6]);
    }
  }
  return std::nullopt;
}

std::optional<LocalPortHolder> ParseLinuxProcessField(std::string_view text) {
  if (const auto at = text.find("pid="); at != std::string_view::npos) {
    std::size_t end = at + 4;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
      ++end;
    if (end == at + 4) return std::nullopt;
    LocalPortHolder holder{.PID = std::string(text.substr(at + 4, end - at - 4))};
    if (const auto open = text.find("(\""); open != std::string_view::npos) {
      if (const auto close = text.find('"', open + 2); close != std::string_view::npos) {
        holder.Command = std::string(text.substr(open + 2, close - open - 2));
      }
    }
    return holder;
  }
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const auto pid = text.substr(0, slash);
  const auto command = text.substr(slash + 1);
  if (pid.empty() || command.empty() || pid == "-") return std::nullopt;
  return LocalPortHolder{std::string(pid), std::string(command)};
}

}  // namespace plovet::commands

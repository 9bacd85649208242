// Detection of the client signals and their header and User-Agent forms.
#include "sdk/clientsignals/clientsignals.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <re2/re2.h>

#include "lib/base/atomicfile.h"
#include "sdk/clientsignals/agent_table.h"

namespace plovet::clientsignals {
namespace {

// Reads a few facts from variables, a descriptor's status and the parent's process name, and turns
// them into request headers and a User-Agent suffix. Detect gathers the facts into one Signals,
// and DetectOnce keeps the first result for the process. WrapTransportWithPrefix renders both
// forms once and hands them to a transport that puts them on each request. A fact that cannot be
// read is no error: it becomes false, empty or "other".
constexpr std::string_view kSpace = " \t\n\v\f\r";

// The result is a view into the argument, so it must not outlive the argument's text.
std::string_view TrimSpace(std::string_view s) {
  const auto begin = s.find_first_not_of(kSpace);
  if (begin == std::string_view::npos) return {};
  const auto end = s.find_last_not_of(kSpace);
  return s.substr(begin, end - begin + 1);
}

std::string ToLowerASCII(std::string_view s) {
  std::string out(s);
  // Only A to Z change, whatever the locale; other bytes stay and are left for the pattern in
  // SanitizeInvokedBy to refuse.
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

// The last element of a path; "" gives "." and trailing slashes are ignored.
std::string_view BaseName(std::string_view path) {
  if (path.empty()) return ".";
  while (path.size() > 1 && path.back() == '/')
    path.remove_suffix(1);
  // "///" has been cut to "/" by now; without this return the search below would find that slash
  // and give an empty name.
  if (path == "/") return path;
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

const RE2& InvokedByPattern() {
  // One leading letter or digit plus up to 63 more characters gives the limit of 64. Built on
  // first use, then shared.
  static const RE2 pattern("[a-z0-9][a-z0-9-]{0,63}");
  return pattern;
}

bool RuleMatches(const AgentRule& rule, const base::Env& env) {
  const auto value = env.Lookup(rule.variable);
  if (!value) return false;
  if (rule.test == AgentTest::kSet) return true;
  // Values are compared exactly, so a different case does not match.
  return std::find(rule.values.begin(), rule.values.end(), *value) != rule.values.end();
}

}  // namespace

std::optional<std::string> SanitizeInvokedBy(std::string_view value) {
  std::string v = ToLowerASCII(TrimSpace(value));
  // The length is taken after trimming, so blanks around a 64-letter name do not count against it.
  if (v.empty() || v.size() > 64) return std::nullopt;
  if (!RE2::FullMatch(v, InvokedByPattern())) return std::nullopt;
  return v;
}

std::pair<std::string, std::string> DetectAgent(const base::Env& env) {
  // A value that fails sanitising does not end the search: "my/agent" is passed over and the table
  // is tried next.
  if (const auto v = env.Lookup("ZAM_INVOKED_BY")) {
    if (auto agent = SanitizeInvokedBy(*v)) return {std::move(*agent), "env:ZAM_INVOKED_BY"};
  }
  // Row order is precedence, because the first matching row returns.
  for (const AgentRule& rule : kAgentEnvTable) {
    if (RuleMatches(rule, env)) {
      return {std::string(rule.agent), "env:" + std::string(rule.variable)};
    }
  }
  if (const auto v = env.Lookup("AGENT")) {
    if (auto agent = SanitizeInvokedBy(*v)) return {std::move(*agent), "env:AGENT"};
  }
  return {};
}

bool IsCI(const base::Env& env) {
  return env.Lookup("CI").has_value() || env.Lookup("GITHUB_ACTIONS").has_value();
}

bool IsInteractiveFile(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  return S_ISCHR(st.st_mode);
}

bool IsInteractive() {
  return IsInteractiveFile(STDOUT_FILENO);
}

std::string LookupParentName(int pid, const std::string& procfs_root) {
  auto content = base::ReadFile(procfs_root + "/" + std::to_string(pid) + "/comm");
  if (!content.ok()) return {};
  return std::string(TrimSpace(*content));
}

std::string ClassifyParentName(std::string_view name) {
  std::string base = ToLowerASCII(BaseName(name));
  // One suffix is removed, after lower-casing: "Bash.EXE" gives "bash", but "python.exe.exe" gives
  // "python.exe" and so "other".
  if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".exe") == 0)
    base.resize(base.size() - 4);
  static constexpr std::array<std::string_view, 11> kShells{
      "sh", "bash", "dash", "zsh", "ksh", "csh", "tcsh", "fish", "pwsh", "powershell", "cmd"};
  if (std::find(kShells.begin(), kShells.end(), base) != kShells.end()) return "shell";
  if (base == "node") return "node";
  if (base == "python" || base == "python2" || base == "python3") return "python";
  return "other";
}

std::string ParentBucket(const Environment& env) {
  const int ppid = env.parent_pid ? env.parent_pid() : static_cast<int>(getppid());
  return ClassifyParentName(LookupParentName(ppid, env.procfs_root));
}

Signals Detect(const Environment& env) {
  Signals s;
  auto [agent, source] = DetectAgent(*env.env);
  s.Agent = std::move(agent);
  s.AgentSource = std::move(source);
  s.Interactive = IsInteractiveFile(env.stdout_fd);
  s.Parent = ParentBucket(env);
  s.CI = IsCI(*env.env);
  return s;
}

Signals Detect() {
  return Detect(Environment{});
}

const Signals& DetectOnce() {
  // Changes to the variables after the first call are not seen.
  static const Signals signals = Detect();
  return signals;
}

std::string UserAgentSuffix(const Signals& signals) {
  std::string out = "(interactive=";
  out += signals.Interactive ? "true" : "false";
  out += "; parent=";
  out += signals.Parent;
  if (!signals.Agent.empty()) {
    out += "; agent=";
    out += signals.Agent;
  }
  out += ')';
  return out;
}

HeaderList HeadersFor(const Signals& signals, std::string_view prefix) {
  const std::string p(prefix);
  HeaderList h;
  h.reserve(5);
  h.emplace_back(p + "-Client-Interactive", signals.Interactive ? "true" : "false");
  h.emplace_back(p + "-Client-Parent", signals.Parent);
  if (!signals.Agent.empty()) {
    h.emplace_back(p + "-Client-Agent", signals.Agent);
    h.emplace_back(p + "-Client-Agent-Source", signals.AgentSource);
  }
  if (signals.CI) h.emplace_back(p + "-Client-CI", "true");
  // Brings prefix and name to one spelling: "x-pre" with "-Client-CI" becomes "X-Pre-Client-Ci".
  for (auto& entry : h)
    entry.first = net::CanonicalHeaderKey(entry.first);
  return h;
}

void Signals::ApplyHeadersWithPrefix(net::Headers& headers, std::string_view prefix) const {
  for (const auto& [name, value] : HeadersFor(*this, prefix))
    headers.Set(name, value);
}

std::shared_ptr<ClientSignalsTransport> Signals::WrapTransportWithPrefix(
    std::shared_ptr<net::Transport> inner, std::string_view prefix) const {
  // Headers and suffix are fixed here; changing this Signals later does not affect the transport.
  return std::make_shared<ClientSignalsTransport>(std::move(inner), HeadersFor(*this, prefix),
                                                  UserAgentSuffix(*this));
}

base::Result<net::Response> ClientSignalsTransport::RoundTrip(const base::Context& ctx,
                                                              net::Request& req) {
  for (const auto& [name, value] : headers_)
    req.headers.Set(name, value);
  // A request first sent without a User-Agent carries the bare suffix when sent again. It lacks
  // the leading space that the ends_with test looks for, hence the separate equality test.
  const std::string ua = req.headers.Get("User-Agent");
  if (ua.empty()) {
    req.headers.Set("User-Agent", ua_suffix_);
  } else if (ua != ua_suffix_ && !ua.ends_with(" " + ua_suffix_)) {
    // Only once: a request sent again (a retry) keeps the suffix it already carries.
    req.headers.Set("User-Agent", ua + " " + ua_suffix_);
  }
  // A null inner transport means the library's default, looked up at each send.
  const auto& inner = InnerTransport ? InnerTransport : net::DefaultTransport();
  return inner->RoundTrip(ctx, req);
}

}  // namespace plovet::clientsignals

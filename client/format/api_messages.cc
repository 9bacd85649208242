// Service base URLs and the user messages of error answers.
#include "client/format/api_messages.h"

#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "lib/base/log.h"
#include "lib/base/url.h"
#include "lib/tui/form.h"
#include "lib/tui/terminal.h"
#include "sdk/client.h"
#include "sdk/path_segment.h"

namespace plovet::format {
namespace {

// A text that parses with both a scheme and a host becomes "scheme://host[:port]"; anything
// else (a bare host name, say) only loses its trailing slashes rather than turning into "://".
std::string Reduce(std::string_view raw) {
  auto url = base::ParseUrl(raw);
  if (url.ok() && !url->scheme.empty() && !url->host.empty()) {
    return fmt::format("{}://{}", url->scheme, url->host);
  }
  while (raw.ends_with('/'))
    raw.remove_suffix(1);
  return std::string(raw);
}

std::string Reduced(std::string_view log_msg, std::string_view raw) {
  std::string base = Reduce(raw);
  base::LogDebug(log_msg, {{"original", raw}, {"base", base}});
  return base;
}

bool IsWebURL(std::string_view url) {
  auto parsed = base::ParseUrl(url);
  return parsed.ok() && (parsed->scheme == "https" || parsed->scheme == "http") &&
         !parsed->host.empty();
}

void Write(int fd, std::string_view text) {
  (void)tui::WriteAll(fd, text);
}

}  // namespace

std::string GetPlovetsAPIURL(const config::Organization* org, const base::Env& env) {
  if (org != nullptr && !org->url.empty()) {
    if (org->url == kLocalSocketURL) {
      std::string url = fmt::format("http://localhost/v1/orgs/{}", base::PathEscape(org->name));
      base::LogDebug("Using local socket URL", {{"org", org->name}, {"url", url}});
      return url;
    }
    return Reduced("Using org URL", org->url);
  }
  if (auto v = env.Get("PLOVET_URL"); !v.empty()) return Reduced("Using PLOVET_URL env var", v);
  if (auto v = env.Get("PLOVETS_API_URL"); !v.empty()) {
    return Reduced("Using PLOVETS_API_URL env var", v);
  }
  std::string url = plovets::DefaultBaseURL();
  base::LogDebug("Using default URL", {{"url", url}});
  return url;
}

base::Result<std::string> BuildPlovetProxyURL(const config::Organization* org,
                                              std::string_view plovet_name, std::string_view path,
                                              const base::Env& env) {
  auto segment = plovets::PathSegment("plovet name", plovet_name);
  if (!segment.ok()) return segment.error();
  std::string url = fmt::format("{}/v1/plovets/{}", GetPlovetsAPIURL(org, env), *segment);
  if (path.empty()) return url;
  if (!path.starts_with('/')) url += '/';
  url += path;
  return url;
}

const plovets::APIError* IsRateLimitError(const base::Error& err) {
  const auto* api = plovets::IsAPIError(err);
  return api != nullptr && api->IsRateLimitError() ? api : nullptr;
}

std::string FormatAPIError(const base::Error& err, const Output& out) {
  if (const auto* api = plovets::IsAPIError(err)) {
    if (api->IsRateLimitError()) return FormatRateLimitError(*api, out);
    return Fail(api->Error(), out);
  }
  return Fail(err.Message(), out);
}

std::string FormatRateLimitError(const plovets::APIError& err, const Output& out) {
  // Error() is the message, or the code when the answer carried only a code, so the first line
  // never ends up as a bare icon.
  std::vector<std::string> lines{Fail(err.Error(), out)};
  if (err.IsCreationRateLimited()) {
    if (err.Limit > 0 && err.WindowSeconds > 0) {
      lines.push_back(
          Hint(fmt::format("Limit: {} plovets per {}s window", err.Limit, err.WindowSeconds), out));
    }
    if (const auto retry = err.GetRetryAfterSeconds(); retry > 0) {
      lines.push_back(Hint(fmt::format("Retry after: {}s", retry), out));
    }
  } else if (err.IsConcurrentLimitExceeded()) {
    if (err.Limit > 0 && err.CurrentCount > 0) {
      lines.push_back(
          Hint(fmt::format("Current: {}/{} concurrent plovets", err.CurrentCount, err.Limit), out));
    }
    lines.push_back(Hint("Run 'plovet list' to see active plovets", out));
    lines.push_back(Hint("Run 'plovet destroy <name>' to free up capacity", out));
  }
  return fmt::format("{}", fmt::join(lines, "\n"));
}

std::string DefaultUpgradeURL() {
  const std::string base = plovets::DefaultBaseURL();
  std::string_view host = base;
  if (host.starts_with("https://")) host.remove_prefix(8);
  if (host.starts_with("api.")) host.remove_prefix(4);
  return fmt::format("https://{}/account", host);
}

bool PromptUpgradeIfAvailable(const plovets::APIError* err, const BrowserOpener& open,
                              const UpgradeOfferIO& io) {
  if (err == nullptr || !err->UpgradeAvailable) return false;
  const std::string url = IsWebURL(err->UpgradeURL) ? err->UpgradeURL : DefaultUpgradeURL();
  Write(io.err_fd, "\n");
  if (!tui::IsTerminal(io.in_fd)) {
    Write(io.err_fd, Hint("Upgrade: " + URLValue(url, io.out), io.out) + "\n");
    return false;
  }
  Write(io.err_fd, Hint("Press Enter to open upgrade page, or Ctrl+C to exit: ", io.out));
  const tui::LineIO line_io(io.in_fd, io.err_fd);
  if (!line_io.ReadLine().ok() || !open) return false;
  if (auto opened = open(url); opened) {
    Write(io.err_fd,
          Hint("Could not open browser. Visit: " + URLValue(url, io.out), io.out) + "\n");
    return false;
  }
  Write(io.err_fd, Done("Opened " + URLValue(url, io.out), io.out) + "\n");
  return true;
}

bool IsTTY(int fd) {
  return tui::IsCharDevice(fd);
}

}  // namespace plovet::format

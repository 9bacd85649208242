// Authorization scheme and discharge with its cache.
#include "client/zam/auth.h"

#include <iostream>
#include <map>
#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "lib/base/child_process.h"
#include "lib/base/url.h"
#include "lib/tui/visible.h"
#include "tokens/tokens.h"

namespace plovet::zam {
namespace {

struct DischargeCacheEntry {
  std::string token{};
  std::chrono::system_clock::time_point expires{};
};

struct DischargeCache {
  std::mutex mu;
  // Keyed by the token string exactly as the caller passed it.
  std::map<std::string, DischargeCacheEntry, std::less<>> entries;
};

DischargeCache& Cache() {
  static auto* cache = new DischargeCache();
  return *cache;
}

}  // namespace

std::string AuthorizationHeader(std::string_view token) {
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = token.find(',', start);
    const std::string_view piece = token.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    const std::string_view tag = piece.substr(0, piece.find('_'));
    if (tag == "qz7" || tag == "qz6r") return fmt::format("ZamV1 {}", token);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fmt::format("Bearer {}", token);
}

base::Error OpenBrowser(const std::string& url) {
  if (!base::IsBrowserURL(url))
    return base::New("refusing to open a URL that is not http or https");
  return base::StartDetached({.argv = {"xdg-open", url},
                              .stdin_fd = base::kDevNull,
                              .stdout_fd = base::kDevNull,
                              .stderr_fd = base::kDevNull});
}

std::string BrowserNotice(std::string_view url) {
  return fmt::format(
      "\nYour organization requires additional authentication.\nPlease open this URL in your "
      "browser to continue:\n\n    {}\n\nWaiting for authentication to complete (times out "
      "after 30 seconds)...\n\n",
      tui::VisibleLine(url));
}

base::Result<std::string> DischargeToken(const base::Context& ctx, const std::string& token,
                                         const DischargeOptions& options) {
  DischargeCache& cache = Cache();
  {
    std::lock_guard lock(cache.mu);
    if (auto it = cache.entries.find(token);
        it != cache.entries.end() && it->second.expires > options.clock->Now()) {
      return it->second.token;
    }
  }

  tokens::Tokens set(token);
  std::ostream& notices = options.notices != nullptr ? *options.notices : std::cerr;
  BrowserOpener opener = options.open_browser;
  auto on_user_url = [&notices, opener](const base::Context&, const std::string& url) {
    notices << BrowserNotice(url) << std::flush;
    // The URL is already on the screen, so a failed start is not an error.
    if (opener) (void)opener(url);
    return base::Error();
  };
  std::vector<tokens::UpdateOption> update{tokens::WithUserURLCallback(on_user_url),
                                           tokens::WithLocations(options.endpoints.locations),
                                           tokens::WithClock(*options.clock)};
  if (options.transport) update.push_back(tokens::WithTransport(options.transport));
  if (auto [changed, err] = set.Update(ctx, update); err) {
    (void)changed;
    return base::Wrap(std::move(err), "failed to fetch third-party discharge tokens");
  }
  std::string discharged = set.Normalized();

  std::lock_guard lock(cache.mu);
  cache.entries[token] = {.token = discharged,
                          .expires = options.clock->Now() + kDischargeCacheTime};
  return discharged;
}

void ClearDischargeCache() {
  DischargeCache& cache = Cache();
  std::lock_guard lock(cache.mu);
  cache.entries.clear();
}

}  // namespace plovet::zam

// The Authorization scheme of a platform token, and its discharge: the missing third-party
// discharges are fetched through the token set and the result is kept for five minutes.
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "client/zam/endpoints.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/net/http_client.h"
#include "macaroon/tp/clock.h"

namespace plovet::zam {

/// "ZamV1 " followed by `token` when any of its ","-separated pieces (untrimmed) has the tag
/// "qz7" or "qz6r" (the text before its first "_", or the whole piece); otherwise "Bearer "
/// followed by `token`. The token is kept whole.
std::string AuthorizationHeader(std::string_view token);

/// How long a discharged token is reused.
inline constexpr std::chrono::seconds kDischargeCacheTime{300};

/// Opens a URL in the browser; the error is the start's.
using BrowserOpener = std::function<base::Error(const std::string& url)>;

/// Starts "xdg-open <url>" without waiting for it (the child is reaped). Refuses anything but an
/// absolute http or https URL without control characters.
base::Error OpenBrowser(const std::string& url);

/// Seams of DischargeToken; the defaults are the platform, the real clock, standard error and
/// xdg-open.
struct DischargeOptions {
  PlatformEndpoints endpoints = DefaultEndpoints();
  /// Under the discharge client; null: the HTTP library's default transport.
  std::shared_ptr<net::Transport> transport{};
  /// Expiry of cache entries and of macaroons, and the discharge waits. Not owned.
  const macaroon::tp::Clock* clock = &macaroon::tp::RealClock();
  /// Where the browser notice goes; null: standard error. Not owned.
  std::ostream* notices = nullptr;
  BrowserOpener open_browser = OpenBrowser;
};

/// The notice written when a discharge needs the user in the browser; the URL's control
/// characters are shown, not obeyed (tui::VisibleLine).
std::string BrowserNotice(std::string_view url);

/// The token with its third-party caveats discharged: the macaroons joined by ",", or the other
/// tokens when there is no macaroon. A result for the same input string that is less than five
/// minutes old is given again without any request. Errors: "failed to fetch third-party discharge
/// tokens: %w" (nothing is cached then). Thread-safe; blocks for at most the token set's
/// discharge time-out.
base::Result<std::string> DischargeToken(const base::Context& ctx, const std::string& token,
                                         const DischargeOptions& options = {});

/// Forgets every cached discharge (tests).
void ClearDischargeCache();

}  // namespace plovet::zam

// Around service calls: the API base URL of an organisation, the proxied-path URL of a plovet,
// the user messages for error answers (rate limits in detail) and the offer to open the upgrade
// page.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "client/config/config.h"
#include "client/format/format.h"
#include "lib/base/env.h"
#include "lib/base/error.h"
#include "sdk/api_error.h"

namespace plovet::format {

/// The URL of the organisation behind the local socket.
inline constexpr std::string_view kLocalSocketURL = "unix:///.plovet/api.sock";

/// The service API base URL for `org` (may be null): the organisation's own URL wins, then
/// PLOVET_URL, then PLOVETS_API_URL, then the default service URL. A URL is reduced to scheme,
/// "://" and host[:port]; a text without both a scheme and a host only loses its trailing "/".
/// The local-socket organisation gives "http://localhost/v1/orgs/<name>", the name escaped as
/// one path segment.
std::string GetPlovetsAPIURL(const config::Organization* org,
                             const base::Env& env = base::RealEnv());

/// "<base>/v1/plovets/<name>" plus `path` (a "/" is put in front when missing). The name is
/// escaped as one path segment (plovets::PathSegment, which refuses an empty name, "." and
/// ".."); the path is kept as given.
base::Result<std::string> BuildPlovetProxyURL(const config::Organization* org,
                                              std::string_view plovet_name, std::string_view path,
                                              const base::Env& env = base::RealEnv());

/// The error itself as a status-429 answer, else null. A wrapped answer is not looked for.
const plovets::APIError* IsRateLimitError(const base::Error& err);

/// The rate-limit text of a 429 answer, else the error step line of the error's text.
std::string FormatAPIError(const base::Error& err, const Output& out = {});

/// The error step line of the answer's message (its code when it has no message), then indented
/// hints with the limit figures and what to do; lines joined with "\n", no final line end.
std::string FormatRateLimitError(const plovets::APIError& err, const Output& out = {});

/// Opens a URL in the desktop's browser; fails when that cannot be started.
using BrowserOpener = std::function<base::Error(const std::string& url)>;

struct UpgradeOfferIO {
  /// Where the Enter is read from (a byte at a time) and whether it is a terminal.
  int in_fd = 0;
  /// Where the offer is written.
  int err_fd = 2;
  /// Styling of the written lines.
  Output out{.fd = 2};
};

/// The page where a plan can be upgraded when an answer names none.
std::string DefaultUpgradeURL();

/// When the answer offers an upgrade: on a terminal, asks for Enter and opens the upgrade page
/// with `open` (true when that worked); elsewhere prints the page's URL. False without output
/// when there is no answer or no offer. An upgrade URL that is not http or https is replaced by
/// the default page, so a service answer cannot make the desktop open other kinds of targets.
bool PromptUpgradeIfAvailable(const plovets::APIError* err, const BrowserOpener& open,
                              const UpgradeOfferIO& io = {});

/// Whether `fd` (standard output by default) is a character device; /dev/null counts.
bool IsTTY(int fd = 1);

}  // namespace plovet::format

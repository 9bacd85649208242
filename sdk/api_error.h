// Error answers of the service: status, code and message from the body, rate-limit and plan
// figures, and the rate-limit headers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "lib/base/error.h"
#include "lib/base/json.h"
#include "lib/net/http_client.h"

namespace plovet::plovets {

namespace detail {
// Lets APIError keep a field named Message: the error text comes through Text().
class APIErrorNode : public base::ErrorNode {
 public:
  [[nodiscard]] std::string Message() const final { return Text(); }
  [[nodiscard]] virtual std::string Text() const = 0;
};
}  // namespace detail

/// An answer of status 400 or more, as an error value. Callers hold it through base::Error and
/// find it with IsAPIError (the error itself) or base::As<APIError> (anywhere in a chain).
class APIError final : public detail::APIErrorNode {
 public:
  // From the JSON body.
  /// Machine-readable code, such as "plovet_creation_rate_limited". JSON "error".
  std::string ErrorCode{};
  /// Human-readable message. JSON "message".
  std::string Message{};
  /// The limit that was hit. JSON "limit".
  std::int64_t Limit = 0;
  /// Length of the rate-limit window in seconds. JSON "window_seconds".
  std::int64_t WindowSeconds = 0;
  /// Seconds to wait, from the body. JSON "retry_after_seconds".
  std::int64_t RetryAfterSeconds = 0;
  /// Current count against the limit. JSON "current_count".
  std::int64_t CurrentCount = 0;
  /// A plan upgrade would lift the limit. JSON "upgrade_available".
  bool UpgradeAvailable = false;
  /// Where the upgrade can be made. JSON "upgrade_url".
  std::string UpgradeURL{};

  // From the answer itself; never part of the JSON.
  std::int64_t StatusCode = 0;
  /// "Retry-After", when it is a whole decimal number.
  std::int64_t RetryAfterHeader = 0;
  /// "X-RateLimit-Limit", "X-RateLimit-Remaining" and "X-RateLimit-Reset".
  std::int64_t RateLimitLimit = 0;
  std::int64_t RateLimitRemaining = 0;
  std::int64_t RateLimitReset = 0;

  /// The message when there is one, else the code, else "API error (status N)".
  [[nodiscard]] std::string Error() const;
  [[nodiscard]] std::string Text() const override { return Error(); }

  /// Status 429.
  [[nodiscard]] bool IsRateLimitError() const { return StatusCode == 429; }
  [[nodiscard]] bool IsCreationRateLimited() const {
    return ErrorCode == "plovet_creation_rate_limited";
  }
  [[nodiscard]] bool IsConcurrentLimitExceeded() const {
    return ErrorCode == "concurrent_plovet_limit_exceeded";
  }
  /// The body's figure when above 0, else the header's.
  [[nodiscard]] std::int64_t GetRetryAfterSeconds() const {
    return RetryAfterSeconds > 0 ? RetryAfterSeconds : RetryAfterHeader;
  }
};

/// Reads the JSON members of the error object (the answer's own fields are left alone).
void ReadJson(base::JsonReader& r, APIError& e);

/// The APIError of an answer whose body was read in full, or nullptr below status 400. Never
/// fails: malformed headers leave their fields 0, and a body that does not decode as the error
/// object becomes the message.
std::shared_ptr<const APIError> ParseAPIError(const net::Response& response, std::string_view body);

/// "API returned status N: body", the failure of the calls that give no APIError for a status
/// they do not accept. A body that could not be read whole (cut short, too large, too slow) is
/// left out, and what happened to it follows in parentheses.
base::Error StatusTextError(const net::Response& response);

/// The error itself when its top node is an APIError; a wrapped APIError is not looked for.
const APIError* IsAPIError(const base::Error& err);
/// IsAPIError gives one and it is a rate-limit answer.
bool IsRateLimitErr(const base::Error& err);

}  // namespace plovet::plovets

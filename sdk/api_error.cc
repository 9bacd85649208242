// Turning error answers into APIError values.
#include "sdk/api_error.h"

#include <fmt/core.h>

#include "lib/base/intparse.h"

namespace plovet::plovets {
namespace {

// A header counts only as a whole decimal number; anything else (an HTTP date, "5x") is 0.
std::int64_t HeaderInt(const net::Headers& headers, std::string_view name) {
  const std::string value = headers.Get(name);
  if (value.empty()) return 0;
  const auto parsed = base::ParseInt64(value);
  return parsed.ok() ? *parsed : 0;
}

}  // namespace

std::string APIError::Error() const {
  if (!Message.empty()) return Message;
  if (!ErrorCode.empty()) return ErrorCode;
  return fmt::format("API error (status {})", StatusCode);
}

void ReadJson(base::JsonReader& r, APIError& e) {
  r.Get("error", e.ErrorCode)
      .Get("message", e.Message)
      .Get("limit", e.Limit)
      .Get("window_seconds", e.WindowSeconds)
      .Get("retry_after_seconds", e.RetryAfterSeconds)
      .Get("current_count", e.CurrentCount)
      .Get("upgrade_available", e.UpgradeAvailable)
      .Get("upgrade_url", e.UpgradeURL);
}

std::shared_ptr<const APIError> ParseAPIError(const net::Response& response,
                                              std::string_view body) {
  if (response.status < 400) return nullptr;
  auto e = std::make_shared<APIError>();
  e->StatusCode = response.status;
  e->RetryAfterHeader = HeaderInt(response.headers, "Retry-After");
  e->RateLimitLimit = HeaderInt(response.headers, "X-RateLimit-Limit");
  e->RateLimitRemaining = HeaderInt(response.headers, "X-RateLimit-Remaining");
  e->RateLimitReset = HeaderInt(response.headers, "X-RateLimit-Reset");
  // A body that is not the error object (plain text, a wrongly typed member) is the message;
  // the members that did decode stay.
  if (!body.empty() && base::DecodeJson(body, *e)) e->Message = std::string(body);
  if (e->Message.empty() && e->ErrorCode.empty()) {
    e->Message = fmt::format("API error (status {})", response.status);
  }
  return e;
}

base::Error StatusTextError(const net::Response& response) {
  if (!response.body_error) {
    return base::Errorf("API returned status {}: {}", response.status, response.body);
  }
  return base::Errorf("API returned status {}: (its body could not be read: {})", response.status,
                      response.body_error.Message());
}

const APIError* IsAPIError(const base::Error& err) {
  return base::AsTop<APIError>(err);
}

bool IsRateLimitErr(const base::Error& err) {
  const APIError* e = IsAPIError(err);
  return e != nullptr && e->IsRateLimitError();
}

}  // namespace plovet::plovets

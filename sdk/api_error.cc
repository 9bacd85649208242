// Turning error answers into APIError values.
#include "sdk/api_error.h"

#include <array>
#include <limits>
#include <variant>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace plovet::plovets {
namespace {

using Json = nlohmann::json;

bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Whole decimal integer with an optional sign, no blanks, within 64 bits.
std::optional<std::int64_t> ParseDecimal(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  const std::uint64_t limit =
      negative ? std::uint64_t{1} << 63 : std::uint64_t{std::numeric_limits<std::int64_t>::max()};
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  if (negative) return static_cast<std::int64_t>(0 - magnitude);
  return static_cast<std::int64_t>(magnitude);
}

std::int64_t HeaderInt(const HeaderGetter& header, std::string_view name) {
  const auto value = header(name);
  if (!value || value->empty()) return 0;
  return ParseDecimal(*value).value_or(0);
}

// Stores one JSON value into a field the way a strict record decoder does: null leaves the
// field alone, a value of another type is refused (the caller still goes on with other keys).
bool Assign(std::string& field, const Json& v) {
  if (v.is_null()) return true;
  if (!v.is_string()) return false;
  field = v.get<std::string>();
  return true;
}
bool Assign(bool& field, const Json& v) {
  if (v.is_null()) return true;
  if (!v.is_boolean()) return false;
  field = v.get<bool>();
  return true;
}
bool Assign(std::int64_t& field, const Json& v) {
  if (v.is_null()) return true;
  if (v.is_number_integer() && !v.is_number_unsigned()) {
    field = v.get<std::int64_t>();
    return true;
  }
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    field = static_cast<std::int64_t>(u);
    return true;
  }
  return false;  // fractions and exponents are no integers
}

// Decodes the error object into `e`; false when the body is not JSON, not an object, or holds
// a known key of the wrong type (well-typed keys are still stored, as a record decoder does).
bool DecodeBody(std::string_view body, APIError& e) {
  const Json doc = Json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return false;
  if (doc.is_null()) return true;
  if (!doc.is_object()) return false;

  using Field = std::variant<std::string*, std::int64_t*, bool*>;
  const std::array<std::pair<std::string_view, Field>, 8> fields{{
      {"error", &e.ErrorCode},
      {"message", &e.Message},
      {"limit", &e.Limit},
      {"window_seconds", &e.WindowSeconds},
      {"retry_after_seconds", &e.RetryAfterSeconds},
      {"current_count", &e.CurrentCount},
      {"upgrade_available", &e.UpgradeAvailable},
      {"upgrade_url", &e.UpgradeURL},
  }};
  bool ok = true;
  for (const auto& [key, value] : doc.items()) {
    // An exact key is preferred; otherwise keys match without regard to case.
    const Field* target = nullptr;
    for (const auto& [name, field] : fields) {
      if (name == key) target = &field;
    }
    for (const auto& [name, field] : fields) {
      if (target == nullptr && EqualFold(name, key)) target = &field;
    }
    if (target == nullptr) continue;
    const bool stored = std::visit([&](auto* f) { return Assign(*f, value); }, *target);
    ok = ok && stored;
  }
  return ok;
}

}  // namespace

std::string APIError::Error() const {
  if (!Message.empty()) return Message;
  if (!ErrorCode.empty()) return ErrorCode;
  return fmt::format("API error (status {})", StatusCode);
}

std::shared_ptr<const APIError> ParseAPIError(int status, const HeaderGetter& header,
                                              std::string_view body) {
  if (status < 400) return nullptr;
  auto e = std::make_shared<APIError>();
  e->StatusCode = status;
  e->RetryAfterHeader = HeaderInt(header, "Retry-After");
  e->RateLimitLimit = HeaderInt(header, "X-RateLimit-Limit");
  e->RateLimitRemaining = HeaderInt(header, "X-RateLimit-Remaining");
  e->RateLimitReset = HeaderInt(header, "X-RateLimit-Reset");
  if (!body.empty() && !DecodeBody(body, *e)) e->Message = std::string(body);
  if (e->Message.empty() && e->ErrorCode.empty()) {
    e->Message = fmt::format("API error (status {})", status);
  }
  return e;
}

const APIError* IsAPIError(const base::Error& err) {
  return base::AsTop<APIError>(err);
}

bool IsRateLimitErr(const base::Error& err) {
  const APIError* e = IsAPIError(err);
  return e != nullptr && e->IsRateLimitError();
}

}  // namespace plovet::plovets

// Request accessors, route pattern matching and the service's canned answers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/base/json.h"
#include "lib/base/text.h"
#include "lib/base/url.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::fakeservice {
namespace {

std::vector<std::string_view> Segments(std::string_view path) {
  std::vector<std::string_view> out;
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (true) {
    const auto slash = path.find('/');
    out.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

}  // namespace

std::optional<std::string> FindHeader(const Headers& headers, std::string_view name) {
  for (const auto& h : headers) {
    if (base::EqualFold(h.name, name)) return h.value;
  }
  return std::nullopt;
}

std::string Request::Path() const {
  return target.substr(0, target.find('?'));
}

std::string Request::RawQuery() const {
  const auto q = target.find('?');
  return q == std::string::npos ? std::string() : target.substr(q + 1);
}

std::optional<std::string> Request::Header(std::string_view name) const {
  return FindHeader(headers, name);
}

std::optional<std::vector<std::string>> MatchPattern(std::string_view pattern,
                                                     std::string_view path) {
  const auto want = Segments(pattern);
  const auto got = Segments(path);
  std::vector<std::string> captured;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] == "**" && i + 1 == want.size()) {
      std::string rest;
      for (std::size_t j = i; j < got.size(); ++j) {
        if (j > i) rest += '/';
        rest += got[j];
      }
      captured.push_back(std::move(rest));
      return captured;
    }
    if (i >= got.size()) return std::nullopt;
    if (want[i] == "*") {
      captured.emplace_back(got[i]);
    } else if (want[i] != got[i]) {
      return std::nullopt;
    }
  }
  if (got.size() != want.size()) return std::nullopt;
  return captured;
}

Response JSONResponse(int status, std::string body) {
  Response r;
  r.status = status;
  r.headers.push_back({"Content-Type", "application/json"});
  r.body = std::move(body);
  return r;
}

Response ErrorResponse(int status, std::string_view code, std::string_view message) {
  nlohmann::ordered_json j;
  j["error"] = code;
  j["message"] = message;
  // Messages quote what the client sent (a plovet name, a path), which need not be UTF-8: the
  // service's writer turns each invalid byte into U+FFFD rather than failing.
  return JSONResponse(status, base::JsonDump(j));
}

std::string WildcardSegment(const Request& req, std::size_t i) {
  auto decoded = base::PathUnescape(req.wildcards.at(i));
  return decoded.ok() ? *decoded : req.wildcards.at(i);
}

Response PlovetNotFound(const std::string& name) {
  return ErrorResponse(404, "not_found", "plovet not found: " + name);
}

Response RateLimitResponse(const RateLimit& r) {
  nlohmann::ordered_json j;
  j["error"] = r.error_code;
  if (!r.message.empty()) j["message"] = r.message;
  if (r.limit != 0) j["limit"] = r.limit;
  if (r.window_seconds != 0) j["window_seconds"] = r.window_seconds;
  if (r.retry_after_seconds != 0) j["retry_after_seconds"] = r.retry_after_seconds;
  if (r.current_count != 0) j["current_count"] = r.current_count;
  if (r.upgrade_available) j["upgrade_available"] = true;
  if (!r.upgrade_url.empty()) j["upgrade_url"] = r.upgrade_url;
  Response res = JSONResponse(r.status, base::JsonDump(j));
  if (r.retry_after_header) res.headers.push_back({"Retry-After", *r.retry_after_header});
  if (r.limit_header) res.headers.push_back({"X-RateLimit-Limit", *r.limit_header});
  if (r.remaining_header) res.headers.push_back({"X-RateLimit-Remaining", *r.remaining_header});
  if (r.reset_header) res.headers.push_back({"X-RateLimit-Reset", *r.reset_header});
  return res;
}

}  // namespace plovet::fakeservice

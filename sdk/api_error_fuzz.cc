// Fuzz target for error answers: a status, rate-limit headers and a body of arbitrary bytes.
// Nothing may crash; an answer of 400 or more always gives an error with a text, a body that is
// not the error object becomes the message whole, and statuses below 400 give no error.
//
// Input: byte 0 chooses the status (0-199: 400-599; else the byte itself, below 400); then
// "Name: value" header lines up to an empty line; the rest is the body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lib/base/json.h"
#include "lib/net/http_client.h"
#include "sdk/api_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using plovet::plovets::APIError;
  if (size == 0) return 0;
  plovet::net::Response resp;
  resp.status = data[0] < 200 ? 400 + data[0] : data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  while (!rest.empty()) {
    const std::size_t nl = rest.find('\n');
    const std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    if (line.empty()) break;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ')
      value.remove_prefix(1);
    resp.headers.Add(line.substr(0, colon), value);
  }
  const std::string_view body = rest;

  auto e = plovet::plovets::ParseAPIError(resp, body);
  if (resp.status < 400) {
    if (e != nullptr) std::abort();
    return 0;
  }
  if (e == nullptr || e->StatusCode != resp.status || e->Error().empty()) std::abort();
  APIError decoded;
  if (!body.empty() && plovet::base::DecodeJson(body, decoded) && e->Message != body) std::abort();
  // The error reaches callers through the common error type, found again as itself.
  const plovet::base::Error err(e);
  if (plovet::plovets::IsAPIError(err) != e.get()) std::abort();
  if (plovet::plovets::IsRateLimitErr(err) != (resp.status == 429)) std::abort();
  (void)e->GetRetryAfterSeconds();
  (void)err.Message();
  return 0;
}

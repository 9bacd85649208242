// Service token creation.
#include "sdk/create_token.h"

#include <fmt/core.h>

#include "lib/base/json.h"
#include "lib/base/tuning.h"
#include "lib/base/url.h"
#include "lib/net/http_client.h"
#include "sdk/api_error.h"
#include "sdk/client.h"
#include "sdk/path_segment.h"

namespace plovet::plovets {
namespace {

struct CreateTokenResponse {
  std::string Token{};
};

void ReadJson(base::JsonReader& r, CreateTokenResponse& out) {
  r.Get("token", out.Token);
}

std::string RequestBody(std::string_view invite_code) {
  base::Json body = base::Json::object();
  body["description"] = "Plovet SDK Token";
  if (!invite_code.empty()) body["invite_code"] = std::string(invite_code);
  return base::JsonDump(body);
}

}  // namespace

std::string detail::TokenURL(std::string_view base_url, std::string_view org_slug) {
  std::string base = base_url.empty() ? DefaultBaseURL() : std::string(base_url);
  // A configured URL may end in "/"; the service does not accept "//v1/...".
  while (base.ends_with('/'))
    base.pop_back();
  return base + "/v1/organizations/" + base::PathEscape(org_slug) + "/tokens";
}

base::Result<std::string> CreateToken(const base::Context& ctx, std::string_view platform_token,
                                      std::string_view org_slug, std::string_view invite_code,
                                      std::string_view base_url) {
  if (auto seg = PathSegment("organization slug", org_slug); !seg.ok()) {
    return base::Wrap(seg.error(), "failed to create request");
  }
  net::Request req{.method = "POST",
                   .url = detail::TokenURL(base_url, org_slug),
                   .body = RequestBody(invite_code)};
  if (auto parsed = base::ParseUrl(req.url); !parsed.ok()) {
    return base::Wrap(parsed.error(), "failed to create request");
  }
  req.headers.Set("Authorization", "ZamV1 " + std::string(platform_token));
  req.headers.Set("Content-Type", "application/json");

  // A client for this one call: no connection is kept, and no client signals are added.
  net::HttpClient client(net::NewPooledTransport({.disable_keep_alives = true, .http1_only = true}),
                         base::GetTuning().token_timeout);
  auto resp = client.Do(ctx, std::move(req));
  if (!resp.ok()) return base::Wrap(resp.error(), "failed to create token");
  if (resp->body_error) return base::Wrap(resp->body_error, "failed to read response");
  const std::string& body = resp->body;

  if (resp->status == 200 || resp->status == 201) {
    CreateTokenResponse out;
    if (base::Error err = base::DecodeJson(body, out)) {
      return base::Wrap(err, "failed to parse response");
    }
    if (out.Token.empty()) return base::New("no token returned in response");
    return std::move(out.Token);
  }
  if (auto api = ParseAPIError(*resp, body)) return base::Error(std::move(api));
  return base::Errorf("API returned status {}: {}", resp->status, body);
}

}  // namespace plovet::plovets

// Organisation discovery and service tokens.
#include "client/zam/orgs.h"

#include <algorithm>
#include <set>
#include <utility>

#include "client/httpclient/httpclient.h"
#include "lib/base/json.h"
#include "lib/base/log.h"
#include "sdk/create_token.h"

namespace plovet::zam {

// Found by argument-dependent lookup, so outside the unnamed namespace.
void ReadJson(base::JsonReader& r, TokenInfo& t);
void ReadJson(base::JsonReader& r, TokenInfo& t) {
  r.Get("organization", t.organization).Get("org_slug", t.org_slug);
  r.Get("token_id", t.token_id).Get("user", t.user);
}

namespace {

struct TokensResponse {
  std::vector<TokenInfo> tokens{};
};
void ReadJson(base::JsonReader& r, TokensResponse& t) {
  r.Get("tokens", t.tokens);
}

struct Fetched {
  int status = 0;
  std::string body{};
};

// Sends the introspection GET with `authorization`; gives the status and body.
base::Result<Fetched> Introspect(const base::Context& ctx, const std::string& authorization,
                                 const OrgOptions& options) {
  std::shared_ptr<net::HttpClient> client =
      options.client ? options.client : httpclient::New(std::chrono::seconds(30));
  const std::string url = options.endpoints.introspection_url + "/v1/tokens/current";
  net::Request req{.method = "GET", .url = url, .max_body = base::GetTuning().platform_body_limit};
  req.headers.Set("Authorization", authorization);
  base::LogDebug("Zam API request", {{"method", "GET"}, {"url", url}});
  auto resp = client->Do(ctx, std::move(req));
  if (!resp.ok()) {
    base::LogDebug("Zam API request failed", {{"error", resp.error().Message()}});
    return base::Wrap(resp.error(), "failed to fetch organizations");
  }
  if (resp->body_error) return base::Wrap(resp->body_error, "failed to read response");
  // The body's length only: a reply could some day carry secrets.
  base::LogDebug("Zam API response",
                 {{"status", resp->status}, {"body_length", resp->body.size()}});
  return Fetched{.status = resp->status, .body = std::move(resp->body)};
}

base::Result<std::vector<Organization>> Parse(const Fetched& f) {
  if (f.status != 200) return base::Errorf("API returned status {}: {}", f.status, f.body);
  TokensResponse reply;
  if (base::Error err = base::DecodeJson(f.body, reply)) {
    base::LogDebug("Failed to parse tokens response", {{"error", err.Message()}});
    return base::Wrap(std::move(err), "failed to parse response");
  }
  return OrganizationsOf(reply.tokens);
}

bool NeedsInviteCode(const std::string& text) {
  for (const char* s : {"401", "403", "Plovets not enabled", "Forbidden"}) {
    if (text.find(s) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

std::vector<Organization> OrganizationsOf(const std::vector<TokenInfo>& entries) {
  std::vector<Organization> out;
  std::set<std::string> seen;
  for (const TokenInfo& e : entries) {
    if (!seen.insert(e.org_slug).second) continue;
    out.push_back({.id = e.token_id,
                   .slug = e.org_slug,
                   .name = e.organization,
                   .type = "organization",
                   .status = "active"});
  }
  std::sort(out.begin(), out.end(),
            [](const Organization& a, const Organization& b) { return a.slug < b.slug; });
  return out;
}

base::Result<std::vector<Organization>> FetchOrganizations(const base::Context& ctx,
                                                           const std::string& platform_token,
                                                           const OrgOptions& options) {
  auto fetched = Introspect(ctx, AuthorizationHeader(platform_token), options);
  if (!fetched.ok()) return fetched.error();
  return Parse(*fetched);
}

base::Result<std::vector<Organization>> FetchZamOrganizations(const std::string& platform_token,
                                                              const OrgOptions& options) {
  DischargeOptions discharge = options.discharge;
  discharge.endpoints = options.endpoints;
  base::CancelScope bound(base::Context::Background(), options.discharge_timeout);
  auto discharged = DischargeToken(bound.ctx(), platform_token, discharge);
  if (!discharged.ok()) return base::Wrap(discharged.error(), "failed to prepare Zam token");

  auto fetched = Introspect(base::Context::Background(), "ZamV1 " + *discharged, options);
  if (!fetched.ok()) return fetched.error();
  auto orgs = Parse(*fetched);
  if (!orgs.ok()) return orgs;
  base::LogDebug("Parsed organizations", {{"count", orgs->size()}});
  for (std::size_t i = 0; i < orgs->size(); ++i) {
    const Organization& o = (*orgs)[i];
    base::LogDebug("Organization", {{"index", i},
                                    {"id", o.id},
                                    {"slug", o.slug},
                                    {"name", o.name},
                                    {"type", o.type},
                                    {"status", o.status}});
  }
  return orgs;
}

base::Result<std::string> CreatePlovetToken(const base::Context& ctx,
                                            const std::string& platform_token,
                                            const std::string& org_slug, const std::string& api_url,
                                            const CreateTokenOptions& options) {
  auto create = options.create_token;
  if (!create) {
    create = [](const base::Context& c, const std::string& token, const std::string& slug,
                const std::string& code, const std::string& url) {
      return plovets::CreateToken(c, token, slug, code, url);
    };
  }
  auto first = create(ctx, platform_token, org_slug, "", api_url);
  if (first.ok()) return first;
  const std::string text = first.error().Message();
  if (!NeedsInviteCode(text)) return first.error();
  base::LogDebug("Organization requires invite code", {{"error", text}});

  auto code =
      options.prompt_invite_code ? options.prompt_invite_code() : prompts::PromptForInviteCode();
  if (!code.ok()) return base::Wrap(code.error(), "organization requires an invite code");
  if (code->empty()) {
    return base::Wrap(base::New("no invite code provided"), "organization requires an invite code");
  }
  auto second = create(ctx, platform_token, org_slug, *code, api_url);
  if (!second.ok()) return base::Wrap(second.error(), "failed to create token with invite code");
  return second;
}

}  // namespace plovet::zam

// CLI-session login and the user query.
#include "client/zam/cli_session.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "client/httpclient/httpclient.h"
#include "client/zam/auth.h"
#include "lib/base/url.h"

namespace plovet::zam {

// Found by argument-dependent lookup, so outside the unnamed namespace.
void ReadJson(base::JsonReader& r, CLISession& s);
void ReadJson(base::JsonReader& r, User& u);
void ReadJson(base::JsonReader& r, CLISession& s) {
  r.Get("id", s.id).Get("auth_url", s.url).Get("access_token", s.access_token);
  r.Get("metadata", s.metadata);
}
void ReadJson(base::JsonReader& r, User& u) {
  r.Get("id", u.id).Get("email", u.email).Get("name", u.name);
}

namespace {

struct Viewer {
  User viewer{};
};
void ReadJson(base::JsonReader& r, Viewer& v) {
  r.Get("viewer", v.viewer);
}

struct ViewerReply {
  Viewer data{};
};
void ReadJson(base::JsonReader& r, ViewerReply& v) {
  r.Get("data", v.data);
}

const net::HttpClient& SessionClient(const SessionOptions& o) {
  return o.client ? *o.client : *httpclient::DefaultClient();
}

std::string SessionsURL(const SessionOptions& o) {
  return o.endpoints.api_url + "/api/v1/cli_sessions";
}

}  // namespace

base::Result<CLISession> StartCLISession(const base::Context& ctx, const std::string& name,
                                         const base::Json& fields, const SessionOptions& options) {
  // A plain (key-sorted) object, as the platform has always been sent.
  nlohmann::json body = nlohmann::json::object();
  if (fields.is_object()) {
    body = nlohmann::json::parse(base::JsonDump(fields), nullptr, /*allow_exceptions=*/false);
    if (body.is_discarded()) return base::New("failed to marshal request: invalid fields");
  } else if (!fields.is_null()) {
    return base::New("failed to marshal request: fields are not an object");
  }
  body["name"] = name;

  net::Request req{.method = "POST",
                   .url = SessionsURL(options),
                   .max_body = base::GetTuning().platform_body_limit};
  req.headers.Set("Content-Type", "application/json");
  req.body = base::JsonDump(body);
  req.timeout = options.start_timeout;
  auto resp = SessionClient(options).Do(ctx, std::move(req));
  if (!resp.ok()) return base::Wrap(resp.error(), "failed to start CLI session");
  if (resp->body_error) return base::Wrap(resp->body_error, "failed to decode response");
  if (resp->status != 201) {
    return base::Errorf("unexpected status {}: {}", resp->status, resp->body);
  }
  CLISession session;
  if (base::Error err = base::DecodeJson(resp->body, session)) {
    return base::Wrap(std::move(err), "failed to decode response");
  }
  if (session.url.empty()) {
    return base::New("server returned empty auth_url - check target parameter");
  }
  return session;
}

base::Result<CLISession> GetCLISessionState(const base::Context& ctx, const std::string& id,
                                            const SessionOptions& options) {
  net::Request req{.method = "GET",
                   .url = SessionsURL(options) + "/" + base::PathEscape(id),
                   .max_body = base::GetTuning().platform_body_limit};
  auto resp = SessionClient(options).Do(ctx, std::move(req));
  if (!resp.ok()) return resp.error();
  if (resp->status == 404) return base::Error(kErrSessionNotFound);
  if (resp->status != 200) return base::Error(kErrSessionUnknown);
  if (resp->body_error) return base::Wrap(resp->body_error, "failed to decode session");
  CLISession session;
  if (base::Error err = base::DecodeJson(resp->body, session)) {
    return base::Wrap(std::move(err), "failed to decode session");
  }
  return session;
}

base::Result<std::string> WaitForCLISession(const base::Context& ctx, const std::string& id,
                                            const SessionOptions& options) {
  const macaroon::tp::Clock& clock = *options.clock;
  auto [wait_ctx, cancel] = clock.WithTimeout(ctx, options.wait_limit);
  struct Release {
    base::Canceler c;
    ~Release() { c(); }
  } release{cancel};
  while (true) {
    if (base::Error err = clock.Sleep(wait_ctx, options.poll_interval)) {
      // The wait's own limit and a deadline the caller set both mean the login ran out of time.
      if (base::Is(err, base::kDeadlineExceeded)) return base::Error(kErrLoginExpired);
      return err;
    }
    auto session = GetCLISessionState(wait_ctx, id, options);
    if (session.ok() && !session->access_token.empty()) return session->access_token;
  }
}

base::Result<User> GetCurrentUser(const base::Context& ctx, const std::string& platform_token,
                                  const UserQueryOptions& options) {
  std::shared_ptr<net::HttpClient> client =
      options.client ? options.client : httpclient::New(std::chrono::seconds(10));
  nlohmann::json body = {{"query", "query { viewer { id email name } }"}};
  net::Request req{.method = "POST",
                   .url = options.endpoints.api_url + "/graphql",
                   .max_body = base::GetTuning().platform_body_limit};
  req.headers.Set("Authorization", AuthorizationHeader(platform_token));
  req.headers.Set("Content-Type", "application/json");
  req.body = base::JsonDump(body);
  auto resp = client->Do(ctx, std::move(req));
  if (!resp.ok()) return base::Wrap(resp.error(), "failed to fetch user");
  if (resp->body_error) return base::Wrap(resp->body_error, "failed to read response");
  if (resp->status != 200) {
    return base::Errorf("user fetch failed with status {}: {}", resp->status, resp->body);
  }
  ViewerReply reply;
  if (base::Error err = base::DecodeJson(resp->body, reply)) {
    return base::Wrap(std::move(err), "failed to parse response");
  }
  if (reply.data.viewer.id.empty()) return base::New("no user ID in response");
  if (reply.data.viewer.email.empty()) return base::New("no user email in response");
  return reply.data.viewer;
}

}  // namespace plovet::zam

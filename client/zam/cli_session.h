// The platform calls of a browser login: opening a CLI session, polling it until the user has
// approved it in the browser, and asking whom the resulting platform token belongs to.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "client/zam/endpoints.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/base/json.h"
#include "lib/net/http_client.h"
#include "macaroon/tp/clock.h"

namespace plovet::zam {

/// A CLI session as the platform's session endpoints give it (wire names "id", "auth_url",
/// "access_token", "metadata").
struct CLISession {
  std::string id{};
  /// The browser page where the user approves the session.
  std::string url{};
  /// The platform token, present once the user has approved.
  std::string access_token{};
  base::Json metadata{};
};

/// The owner of a platform token (the GraphQL viewer: "id", "email", "name").
struct User {
  std::string id{};
  std::string email{};
  std::string name{};
};

inline constexpr base::Sentinel kErrLoginExpired{"login expired, please try again"};
inline constexpr base::Sentinel kErrSessionNotFound{"not found"};
inline constexpr base::Sentinel kErrSessionUnknown{"unknown error"};

/// Seams of the session calls; the defaults are the platform, the shared client and the real
/// clock.
struct SessionOptions {
  PlatformEndpoints endpoints = DefaultEndpoints();
  /// The session calls' client; null: httpclient::DefaultClient().
  std::shared_ptr<net::HttpClient> client{};
  /// The poll ticks and the wait's limit. Not owned.
  const macaroon::tp::Clock* clock = &macaroon::tp::RealClock();
  /// Bound of the start call.
  base::Clock::duration start_timeout = std::chrono::seconds(30);
  std::chrono::seconds poll_interval{1};
  std::chrono::seconds wait_limit{900};
};

/// POSTs {"name": name, ...fields} (keys sorted; `fields` an object or null, its "name"
/// replaced) to <api>/api/v1/cli_sessions without Authorization. Errors: "failed to marshal
/// request: %w", "failed to start CLI session: %w", "failed to decode response: %w", "server
/// returned empty auth_url - check target parameter", "unexpected status %d: %s" for any status
/// but 201. Ends with `ctx` and after the start time-out. Blocks.
base::Result<CLISession> StartCLISession(const base::Context& ctx, const std::string& name,
                                         const base::Json& fields,
                                         const SessionOptions& options = {});

/// GETs <api>/api/v1/cli_sessions/<id> (the ID escaped as one path segment). Errors: the
/// transport's unchanged, "failed to decode session: %w", kErrSessionNotFound for 404,
/// kErrSessionUnknown for other statuses. Blocks.
base::Result<CLISession> GetCLISessionState(const base::Context& ctx, const std::string& id,
                                            const SessionOptions& options = {});

/// Polls the session every poll interval (the first poll one interval after the start, never
/// overlapping) until it carries an access token, which it gives. Failed polls are ignored.
/// Errors: kErrLoginExpired when the wait limit or a deadline of `ctx` passes; the context's
/// error when it is cancelled. Blocks.
base::Result<std::string> WaitForCLISession(const base::Context& ctx, const std::string& id,
                                            const SessionOptions& options = {});

/// Seams of the user query.
struct UserQueryOptions {
  PlatformEndpoints endpoints = DefaultEndpoints();
  /// Null: a client of httpclient::New with a 10-second time-out.
  std::shared_ptr<net::HttpClient> client{};
};

/// POSTs the viewer query to <api>/graphql with the token's Authorization scheme. Errors:
/// "failed to create request: %w", "failed to fetch user: %w", "failed to read response: %w",
/// "failed to parse response: %w", "no user ID in response", "no user email in response",
/// "user fetch failed with status %d: %s". Blocks.
base::Result<User> GetCurrentUser(const base::Context& ctx, const std::string& platform_token,
                                  const UserQueryOptions& options = {});

}  // namespace plovet::zam

// A stand-in for the login platform on the stand-in service: CLI sessions that the "user"
// approves after a number of polls, the GraphQL viewer query and token introspection, all under
// a path prefix so that one server can be both the service and the platform.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/fakeservice/fake_service.h"

namespace plovet::fakeservice {

/// The path prefix the platform routes are served under.
inline constexpr const char* kPlatformPrefix = "/_platform";

struct PlatformUser {
  std::string id{};
  std::string email{};
  std::string name{};
};

/// One token-introspection entry ("organization", "org_slug", "token_id", "user").
struct IntrospectionEntry {
  std::string organization{};
  std::string org_slug{};
  std::string token_id{};
  std::string user{};
};

/// How the platform answers.
struct PlatformScript {
  enum class StartMode {
    kCreated,       // 201 {"id", "auth_url"}
    kEmptyAuthURL,  // 201 {"id"} without an auth_url
    kOK,            // 200 {"id", "auth_url"} (a status the client does not accept)
  };
  StartMode start_mode = StartMode::kCreated;
  /// Polls of a session answered 200 without a token before it is approved.
  int pending_polls = 0;
  /// Sessions stay open (polls answer without a token) until their auth_url was visited.
  bool require_visit = false;
  /// Answered in place of the first polls (before the pending ones), e.g. 404 or 500.
  std::vector<int> failing_polls{};
  /// The platform token an approved session gives.
  std::string approved_token = "qy6_stand-in-platform-token";
  /// The viewer of any token not in `users`.
  PlatformUser user{.id = "stand-in-user", .email = "user@example.test", .name = "Stand-in User"};
  /// Viewers by platform token (the Authorization value without its scheme word).
  std::map<std::string, PlatformUser> users{};
  /// The viewer query answers {"errors": [...]} instead of data.
  bool graphql_errors = false;
  std::vector<IntrospectionEntry> introspection{{.organization = "Stand-in Org",
                                                 .org_slug = "stand-in-org",
                                                 .token_id = "tok-1",
                                                 .user = "user@example.test"}};
  int introspection_status = 200;
  /// When set, introspection answers 401 for an Authorization value this refuses (a token
  /// still lacking its third-party discharge).
  std::function<bool(std::string_view authorization)> introspection_accepts{};
  /// Invite codes by organisation slug, for the service's token route (InstallTokenRoute).
  std::map<std::string, std::string> invite_codes{};
};

/// Serves, under BaseURL():
///   POST /api/v1/cli_sessions       -> a new session (see StartMode); body must be a JSON object
///   GET  /api/v1/cli_sessions/<id>  -> the session; 404 for unknown IDs
///   POST /graphql                   -> {"data":{"viewer":...}}; 401 without the scheme word
///                                      the token's tags call for ("ZamV1 " for a "qz7" or
///                                      "qz6r" piece, else "Bearer ")
///   GET  /v1/tokens/current         -> {"tokens":[...]}; 401 without Authorization or for a
///                                      token introspection_accepts refuses
///   GET  /app/auth/cli/<id>         -> the "user" approves the session in the browser
/// Thread-safe. The routes keep a pointer to this object: it must outlive the service's run.
class PlatformStandIn {
 public:
  explicit PlatformStandIn(FakeService& service);
  PlatformStandIn(const PlatformStandIn&) = delete;
  PlatformStandIn& operator=(const PlatformStandIn&) = delete;

  /// The platform base URL: the service's base URL and kPlatformPrefix.
  [[nodiscard]] std::string BaseURL() const;
  void SetScript(PlatformScript script);
  [[nodiscard]] PlatformScript Script() const;
  /// The invite code the organisation `slug` needs, if any.
  [[nodiscard]] std::optional<std::string> InviteCode(const std::string& slug) const;
  /// The IDs of the sessions opened so far, in order.
  [[nodiscard]] std::vector<std::string> Sessions() const;

 private:
  struct Session {
    int polls = 0;
    bool visited = false;
  };
  Response Start(const Request& req);
  Response Poll(const Request& req);
  Response Visit(const Request& req);
  Response Viewer(const Request& req);
  Response Introspect(const Request& req);

  FakeService& service_;
  mutable std::mutex mu_;
  PlatformScript script_{};
  std::map<std::string, Session> sessions_{};
  std::vector<std::string> order_{};
};

}  // namespace plovet::fakeservice

// The service API that a plovet offers its own processes on a local Unix socket: requests there
// need no token and no network.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/net/http_client.h"

namespace plovet::localsock {

inline constexpr std::string_view kSocketPath = "/.plovet/api.sock";
/// The URL of the organisation reached through the local socket.
inline constexpr std::string_view kSocketOrgURL = "unix:///.plovet/api.sock";
inline constexpr std::string_view kOrgsURL = "http://localhost/v1/orgs";

/// Whether `path` exists (links followed) and is a socket.
bool IsAvailable(const std::string& path = std::string(kSocketPath));

/// "http://localhost/v1/orgs/<name>": where the service client reaches one organisation behind
/// the socket. The name comes from the socket's own list and is used as it is.
std::string OrgBaseURL(std::string_view org);

class Client {
 public:
  /// Every connection goes to `socket_path`, whatever host and port a request names; connecting
  /// is bounded by the local-socket dial time-out (5 s), a whole request by 30 s.
  explicit Client(std::string socket_path);

  /// Shared with the service client; set its time-out to none for a long stream.
  [[nodiscard]] const std::shared_ptr<net::HttpClient>& HTTPClient() const { return http_; }
  [[nodiscard]] const std::string& SocketPath() const { return socket_path_; }

  /// The organisations the socket serves, in the order received. Errors: "failed to create
  /// request: %w", "failed to query orgs: %w", "unexpected status %d: %s",
  /// "failed to decode response: %w".
  base::Result<std::vector<std::string>> ListOrgs(const base::Context& ctx) const;

 private:
  std::shared_ptr<net::HttpClient> http_;
  std::string socket_path_{};
};

/// A client of the socket at `path`.
Client NewWithPath(std::string path);
/// A client of kSocketPath.
Client New();

}  // namespace plovet::localsock

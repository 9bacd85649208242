// The third-party discharge client: finds the tickets of a token string that lack a discharge,
// asks each third party for one over HTTP (following its polling and user-interaction steps),
// and gives the token string back with the discharges added.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/net/http_client.h"
#include "macaroon/tp/clock.h"
#include "macaroon/tp/cookie_jar.h"

namespace plovet::macaroon::tp {

/// Shows the user a web page on which they complete a third party's check.
using UserURLCallback = std::function<base::Error(const base::Context&, const std::string& url)>;
/// The next wait between polls from the previous one (zero before the first).
using BackoffFunc = std::function<base::Clock::duration(base::Clock::duration)>;

/// 1 s after 0, then twice the previous wait, without an upper bound.
base::Clock::duration DefaultBackoff(base::Clock::duration previous);

/// What discharge requests are sent with: a transport chain and, when set, a cookie jar.
struct HTTPClient {
  /// Null: a transport that takes its proxy from the environment, connects within 30 s, allows
  /// 10 s for the TLS handshake and never reuses connections.
  std::shared_ptr<net::Transport> transport{};
  std::shared_ptr<CookieJar> jar{};
};

/// A third party's refusal: "tp error (%d): %s".
class Error final : public base::ErrorNode {
 public:
  Error(int status_code, std::string msg) : status_code_(status_code), msg_(std::move(msg)) {}
  [[nodiscard]] std::string Message() const override;
  [[nodiscard]] int StatusCode() const { return status_code_; }
  [[nodiscard]] const std::string& Msg() const { return msg_; }

 private:
  int status_code_;
  std::string msg_;
};

class Client;
using ClientOption = std::function<void(Client&)>;

/// Built by NewClient and not changed after; its calls may run on several threads at once.
class Client {
 public:
  /// Whether any ticket of the token string's permission tokens lacks a discharge; the error of
  /// a malformed macaroon in it.
  [[nodiscard]] base::Result<bool> NeedsDischarge(std::string_view token_string) const;

  /// Fetches a discharge for every undischarged ticket and gives the token string with them
  /// added ("ZamV1 " in front when the input had a scheme word), together with every failure
  /// joined one per line, each as "discharge from <location>: <cause>". A malformed macaroon fails
  /// the call before any request, with an empty text. Serial when the HTTP client has a cookie jar
  /// and a user-URL callback is set; else one task per ticket (at most kMaxParallel at a time).
  /// Blocks until every fetch has ended; the context bounds all of it.
  std::pair<std::string, base::Error> FetchDischargeTokens(const base::Context& ctx,
                                                           std::string_view token_string) const;

  static constexpr std::size_t kMaxParallel = 16;

 private:
  friend Client NewClient(std::string, const std::vector<ClientOption>&);
  friend ClientOption WithAuthentication(std::string, std::string);
  friend ClientOption WithHTTP(HTTPClient);
  friend ClientOption WithUserURLCallback(UserURLCallback);
  friend ClientOption WithClock(const Clock&);

  base::Result<std::string> FetchDischarge(const base::Context& ctx, const net::HttpClient& http,
                                           const std::string& location,
                                           const std::string& ticket) const;
  base::Result<std::string> Poll(const base::Context& ctx, const net::HttpClient& http,
                                 const std::string& url) const;
  [[nodiscard]] std::shared_ptr<net::HttpClient> MakeHttp() const;
  void EnsureHTTP();

  std::string first_party_location_{};
  HTTPClient http_{};
  bool http_set_ = false;
  UserURLCallback user_url_callback_{};
  BackoffFunc poll_backoff_next_{};
  const Clock* clock_ = &RealClock();
};

/// A client for the permission tokens of `first_party_location`, with the options applied in
/// order.
Client NewClient(std::string first_party_location, const std::vector<ClientOption>& options = {});

/// Whether Authorization values may go to `url`: over https, or, in a build made for tests
/// (PLOVET_TEST_HOOKS), over plain http to a literal loopback address (127.0.0.0/8, ::1) or
/// "localhost", where local test servers listen. Nowhere else in the clear.
bool MaySendCredentials(std::string_view url);
/// Whether this build lets credentials go over plain http to loopback (a test build).
bool PlainLoopbackCredentialsAllowed();

/// Sends `value` as the Authorization header to one origin: the scheme, host and port of a URL,
/// or https on port 443 of a bare host name, where MaySendCredentials allows it; never to another
/// port or scheme of the same host.
ClientOption WithAuthentication(std::string host_or_url, std::string value);
/// Sends with `http`, keeping authentication added before.
ClientOption WithHTTP(HTTPClient http);
ClientOption WithUserURLCallback(UserURLCallback callback);
/// Waits between polls on `clock` (which must outlive the client).
ClientOption WithClock(const Clock& clock);

}  // namespace plovet::macaroon::tp

// An in-memory cookie jar (no public-suffix list), and the transport that applies it on every
// hop of a request, redirects included.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "lib/net/http_client.h"

namespace plovet::macaroon::tp {

/// Keeps the cookies that answers set and gives them back to later requests of the same host,
/// path and scheme. Session lifetime: Max-Age removes a cookie when zero or negative, Expires is
/// not read. Thread-safe.
class CookieJar {
 public:
  /// Stores the Set-Cookie values of an answer to `url`.
  void SetCookies(std::string_view url, const std::vector<std::string>& set_cookie);
  /// The Cookie header value for a request to `url`, empty when none applies.
  [[nodiscard]] std::string CookieHeader(std::string_view url) const;

 private:
  struct Cookie {
    std::string name;
    std::string value;
    std::string domain;  // lower case
    bool host_only = true;
    std::string path;
    bool secure = false;
  };
  mutable std::mutex mu_;
  std::vector<Cookie> cookies_;
};

/// A transport that adds the jar's cookies to each request and stores the cookies of each
/// answer, then passes the request to `inner` (null: net::DefaultTransport()).
std::shared_ptr<net::Transport> NewJarTransport(std::shared_ptr<CookieJar> jar,
                                                std::shared_ptr<net::Transport> inner);

}  // namespace plovet::macaroon::tp

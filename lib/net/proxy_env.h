// Choosing a proxy for a URL from the environment, shared by the HTTP client and WebSocket dials.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lib/base/env.h"

namespace plovet::net {

/// Reads one environment variable; nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;

/// The process environment (base::RealEnv()).
EnvLookup ProcessEnv();
/// Reads `env`, which must outlive every use of the result.
EnvLookup LookupIn(const base::Env& env);

/// The proxy settings of an environment. Each value is the first non-empty one of the upper-case
/// and the lower-case variable, upper case first.
struct ProxyConfig {
  std::string http_proxy{};   // HTTP_PROXY, http_proxy
  std::string https_proxy{};  // HTTPS_PROXY, https_proxy
  std::string no_proxy{};     // NO_PROXY, no_proxy
  /// REQUEST_METHOD is set: the program runs as a CGI script, where HTTP_PROXY can be planted by
  /// the client of the web server, so the http proxy is not used.
  bool cgi = false;
};

ProxyConfig ProxyConfigFromEnv(const EnvLookup& env);

/// The proxy URL to use for `url` (http and ws use the http proxy, https and wss the https one),
/// or nullopt to connect directly. Never proxied: "localhost", loopback addresses, hosts matched
/// by no_proxy (comma-separated: "*", IPs, CIDR ranges, domains that also match their
/// subdomains, ".domain" for subdomains only, each optionally with ":port"). A proxy value
/// without a scheme means "http://"; a value that does not parse is ignored. A socks5 proxy is
/// given as "socks5h://" so that host names are resolved by the proxy. The port is always written
/// out (80, 443 or 1080 when the value names none).
std::optional<std::string> ProxyForURL(const ProxyConfig& config, std::string_view url);

/// ProxyForURL(ProxyConfigFromEnv(env), url).
std::optional<std::string> ProxyFromEnvironment(const EnvLookup& env, std::string_view url);

}  // namespace plovet::net

// URL splitting and redirect resolution for the HTTP client and the proxy rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plovet::net {

/// The parts of an absolute URL. `host` has no brackets around an IPv6 address; `port` is empty
/// when the URL names none.
struct UrlParts {
  std::string scheme{};
  std::string user{};
  std::string password{};
  std::string host{};
  std::string port{};
  std::string path{};
  std::string query{};
};

/// Splits an absolute URL of any scheme; nullopt when it does not parse.
std::optional<UrlParts> SplitURL(std::string_view url);
/// `ref` (a Location value) resolved against `base`; nullopt when either does not parse.
std::optional<std::string> ResolveReference(std::string_view base, std::string_view ref);
/// `url` with `port` written out when it names none; nullopt when it does not parse.
std::optional<std::string> WithPort(std::string_view url, std::string_view port);
/// The URL with any password replaced by "***", for error texts.
std::string RedactURL(std::string_view url);

}  // namespace plovet::net

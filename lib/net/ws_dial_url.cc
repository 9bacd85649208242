// The URLs a WebSocket dial takes apart (the connection's and the proxy's) and the checks on the
// caller's handshake headers.
#include <algorithm>
#include <cctype>
#include <string>

#include <openssl/evp.h>

#include "lib/base/text.h"
#include "lib/base/url.h"
#include "lib/net/ws_conn_impl.h"

namespace plovet::net::ws_detail {

using base::EqualFold;

namespace {

// Takes an unsigned char because std::isalnum is undefined for negative values other than EOF,
// which a plain char above 0x7f can become.
bool IsTokenChar(unsigned char c) {
  if (std::isalnum(c)) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

// Breaks a URL into the parts a dial needs, filling in the default port and target. Every
// rejection returns the caller's malformed error unchanged, so the failing part is not told apart.
base::Result<Url> SplitDialUrl(std::string_view text, const Error& malformed) {
  auto parsed = base::ParseUrl(text);
  if (!parsed.ok() || !parsed->opaque.empty()) return malformed;
  Url u;
  u.scheme = parsed->scheme;
  u.authority = parsed->host;
  u.host = parsed->Hostname();
  // A host that still holds a colon must have been written in brackets, as in [::1]. The emptiness
  // test comes first because front() needs a character to read.
  if (u.host.empty() || (u.authority.front() != '[' && u.host.find(':') != std::string::npos)) {
    return malformed;
  }
  const std::string port = parsed->Port();
  // The length test runs first, so std::stoul never sees more than five characters and cannot
  // overflow: 65535 passes, 65536 does not.
  if (port.size() > 5 || (!port.empty() && std::stoul(port) > 65535)) return malformed;
  if (!port.empty()) {
    u.port = port;
  } else if (u.scheme == "wss" || u.scheme == "https") {
    u.port = "443";
  } else {
    u.port = "80";
  }
  u.target = parsed->path.empty() ? "/" : parsed->path;
  // With force_query set and an empty raw_query, the target still ends in a bare "?".
  if (parsed->force_query || !parsed->raw_query.empty()) u.target += "?" + parsed->raw_query;
  if (parsed->has_userinfo) {
    const std::string_view userinfo = parsed->userinfo;
    const auto colon = userinfo.find(':');
    // Splitting at the first colon before unescaping keeps an escaped %3A inside the user name:
    // "a%3Ab:c:d" gives user "a:b" and password "c:d". Without a colon, substr takes the whole
    // text as the user and the password is empty.
    auto user = base::PathUnescape(userinfo.substr(0, colon));
    auto password = base::PathUnescape(
        colon == std::string_view::npos ? std::string_view() : userinfo.substr(colon + 1));
    if (!user.ok() || !password.ok()) return malformed;
    u.has_user = true;
    u.user = *std::move(user);
    u.password = *std::move(password);
  }
  return u;
}

Error ValidateHeaders(const WsHeaders& headers) {
  static constexpr std::string_view kReserved[] = {"Upgrade", "Connection", "Sec-WebSocket-Key",
                                                   "Sec-WebSocket-Version",
                                                   "Sec-WebSocket-Extensions"};
  for (const auto& h : headers) {
    // all_of is true for an empty range, so an empty name needs its own test.
    if (h.name.empty() || !std::all_of(h.name.begin(), h.name.end(), [](char c) {
          return IsTokenChar(static_cast<unsigned char>(c));
        })) {
      return base::Errorf("net/http: invalid header field name \"{}\"", h.name);
    }
    for (char ch : h.value) {
      // Compared as a signed char, bytes from 0x80 up would be negative and fail the control test;
      // unsigned, they pass.
      const auto c = static_cast<unsigned char>(ch);
      // The value is never repeated in the error: it may be a credential.
      if ((c < 0x20 && c != '\t') || c == 0x7f) {
        return base::Errorf("net/http: invalid header field value for \"{}\"", h.name);
      }
    }
    for (std::string_view r : kReserved) {
      if (EqualFold(h.name, r)) {
        return base::Errorf("websocket: duplicate header not allowed: {}", h.name);
      }
    }
  }
  return {};
}

std::string Base64(std::string_view in) {
  // EVP_EncodeBlock writes a terminating NUL after the text, hence the extra byte. For 16 input
  // bytes the buffer is 4 * 6 + 1 = 25, the call returns 24, and the resize drops the NUL.
  std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(in.data()),
                                static_cast<int>(in.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

}  // namespace plovet::net::ws_detail

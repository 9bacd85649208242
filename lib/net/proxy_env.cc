// Proxy selection: which variables count, and which hosts bypass the proxy.
#include "lib/net/proxy_env.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "lib/net/http_url.h"

namespace plovet::net {
namespace {

// A variable that is set but empty counts as unset, so HTTPS_PROXY="" still lets https_proxy
// decide. When neither has a value the result is an empty string, which the later steps read as no
// setting.
std::string FirstSet(const EnvLookup& env, std::string_view upper, std::string_view lower) {
  for (std::string_view name : {upper, lower}) {
    if (auto v = env(name); v && !v->empty()) return *v;
  }
  return {};
}

// Changes only ASCII letters, so the result does not depend on the locale and other bytes pass
// through unchanged.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

// An IP address as 16 bytes (IPv4 mapped into IPv6), so that both families compare alike.
struct Ip {
  std::array<unsigned char, 16> b{};
  bool v4 = false;
};

// The text is copied because inet_pton needs a terminating NUL, which a string_view does not
// promise.
std::optional<Ip> ParseIp(std::string_view text) {
  const std::string s(text);
  Ip ip;
  unsigned char v4[4];
  if (inet_pton(AF_INET, s.c_str(), v4) == 1) {
    ip.b[10] = ip.b[11] = 0xff;
    std::memcpy(ip.b.data() + 12, v4, 4);
    ip.v4 = true;
    return ip;
  }
  if (inet_pton(AF_INET6, s.c_str(), ip.b.data()) == 1) {
    static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    ip.v4 = std::memcmp(ip.b.data(), kMapped, 12) == 0;
    return ip;
  }
  return std::nullopt;
}

bool IsLoopback(const Ip& ip) {
  if (ip.v4) return ip.b[12] == 127;
  static constexpr std::array<unsigned char, 16> kOne = {0, 0, 0, 0, 0, 0, 0, 0,
                                                         0, 0, 0, 0, 0, 0, 0, 1};
  return ip.b == kOne;
}

struct Cidr {
  Ip net{};
  int bits = 0;  // prefix length counted over the 16-byte form
};

// nullopt means "not a range", and ParseNoProxy then goes on to read the entry as an address or a
// domain.
std::optional<Cidr> ParseCidr(std::string_view s) {
  const auto slash = s.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  auto ip = ParseIp(s.substr(0, slash));
  if (!ip) return std::nullopt;
  const auto len_text = s.substr(slash + 1);
  // At most three digits keeps len below 1000, so the sum below cannot overflow before the range
  // check.
  if (len_text.empty() || len_text.size() > 3) return std::nullopt;
  int len = 0;
  for (char c : len_text) {
    if (c < '0' || c > '9') return std::nullopt;
    len = len * 10 + (c - '0');
  }
  // An IPv4 range written as such counts its bits from the IPv4 part.
  const bool v4_form = s.substr(0, slash).find(':') == std::string_view::npos;
  if (len > (v4_form ? 32 : 128)) return std::nullopt;
  return Cidr{*ip, v4_form ? len + 96 : len};
}

bool CidrContains(const Cidr& c, const Ip& ip) {
  for (int i = 0; i < 16; ++i) {
    // The number of prefix bits that fall into byte i. With 104 bits, bytes 0 to 12 get 8 each and
    // bytes 13 to 15 get 0.
    const int bits = std::clamp(c.bits - i * 8, 0, 8);
    // The cast keeps the low byte of the shifted value: 0 bits give 0x00, 3 bits give 0xe0, 8 bits
    // give 0xff.
    const auto mask = static_cast<unsigned char>(0xff00 >> bits);
    if ((c.net.b[static_cast<std::size_t>(i)] & mask) !=
        (ip.b[static_cast<std::size_t>(i)] & mask)) {
      return false;
    }
  }
  return true;
}

// One entry of no_proxy.
struct Matcher {
  // The default has to stay kAll: ParseNoProxy returns a plain Matcher{} for "*".
  enum class Kind { kAll, kCidr, kIp, kDomain } kind = Kind::kAll;
  Cidr cidr{};
  Ip ip{};
  std::string domain{};     // with its leading dot
  bool match_host = false;  // the bare domain matches too, not only its subdomains
  // Kept as text and compared as text; empty matches every port. Only kIp and kDomain entries use
  // it.
  std::string port{};
};

// Splits "host:port" / "[v6]:port"; nullopt when it is not of that form.
std::optional<std::pair<std::string, std::string>> SplitHostPortLoose(std::string_view s) {
  if (s.starts_with('[')) {
    const auto close = s.find(']');
    if (close == std::string_view::npos || close + 1 >= s.size() || s[close + 1] != ':') {
      return std::nullopt;
    }
    return std::pair{std::string(s.substr(1, close - 1)), std::string(s.substr(close + 2))};
  }
  const auto colon = s.find(':');
  // Two or more colons without brackets mean a bare IPv6 address such as fd00::1, which must stay
  // whole for ParseIp.
  if (colon == std::string_view::npos || s.find(':', colon + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  return std::pair{std::string(s.substr(0, colon)), std::string(s.substr(colon + 1))};
}

// Each entry is tried as "*", then as a range, then as an address, and whatever is left becomes a
// domain. The order matters because the domain step accepts any text, so a range that reached it
// would be stored as a name.
std::vector<Matcher> ParseNoProxy(std::string_view no_proxy) {
  std::vector<Matcher> out;
  while (!no_proxy.empty()) {
    const auto comma = no_proxy.find(',');
    const std::string p = Lower(Trim(no_proxy.substr(0, comma)));
    no_proxy = comma == std::string_view::npos ? std::string_view{} : no_proxy.substr(comma + 1);
    if (p.empty()) continue;
    // One "*" makes all other entries pointless, so those already collected are dropped as well.
    if (p == "*") return {Matcher{}};
    if (auto cidr = ParseCidr(p)) {
      out.push_back(Matcher{.kind = Matcher::Kind::kCidr, .cidr = *cidr});
      continue;
    }
    std::string host = p;
    std::string port;
    if (auto hp = SplitHostPortLoose(p)) {
      // An entry such as ":8080" names no host. Skipping it also keeps host non-empty, which
      // host.front() below relies on.
      if (hp->first.empty()) continue;
      host = hp->first;
      port = hp->second;
    }
    if (auto ip = ParseIp(host)) {
      out.push_back(Matcher{.kind = Matcher::Kind::kIp, .ip = *ip, .port = port});
      continue;
    }
    // "*.example.com" turns into ".example.com" and so matches subdomains only, like an entry
    // written with the dot.
    if (host.starts_with("*.")) host.erase(0, 1);
    bool match_host = false;
    if (host.front() != '.') {
      match_host = true;
      // The stored dot gives the suffix test its label boundary: ".example.com" is a suffix of
      // a.example.com but not of badexample.com.
      host.insert(0, ".");
    }
    out.push_back(Matcher{
        .kind = Matcher::Kind::kDomain, .domain = host, .match_host = match_host, .port = port});
  }
  return out;
}

// The first entry that matches ends the search with false, so the order of entries has no effect
// on the result. The port must already be filled in by the caller, or an entry like
// "example.com:443" would miss a URL that leaves its port out.
bool UseProxy(const std::vector<Matcher>& matchers, const std::string& raw_host,
              const std::string& port) {
  if (raw_host == "localhost") return false;
  const auto ip = ParseIp(raw_host);
  if (ip && IsLoopback(*ip)) return false;
  const std::string host = Lower(Trim(raw_host));
  for (const Matcher& m : matchers) {
    switch (m.kind) {
      case Matcher::Kind::kAll:
        return false;
      case Matcher::Kind::kCidr:
        if (ip && CidrContains(m.cidr, *ip)) return false;
        break;
      case Matcher::Kind::kIp:
        if (ip && ip->b == m.ip.b && (m.port.empty() || m.port == port)) return false;
        break;
      case Matcher::Kind::kDomain:
        // The bare host example.com does not end with ".example.com", so it needs the second
        // comparison, made without the dot.
        if (host.ends_with(m.domain) ||
            (m.match_host && host == std::string_view{m.domain}.substr(1))) {
          if (m.port.empty() || m.port == port) return false;
        }
        break;
    }
  }
  return true;
}

// nullopt stands for both an empty and an unparsable value, and ProxyForURL connects directly in
// either case.
std::optional<std::string> ParseProxyValue(const std::string& value) {
  if (value.empty()) return std::nullopt;
  std::string url = value;
  const auto sep = value.find("://");
  const std::string scheme = sep == std::string::npos ? "" : Lower(value.substr(0, sep));
  if (scheme != "http" && scheme != "https" && scheme != "socks5" && scheme != "socks5h") {
    url = "http://" + value;
  }
  auto parts = SplitURL(url);
  if (!parts || parts->host.empty()) return std::nullopt;
  if (scheme == "socks5") url = "socks5h" + url.substr(6);
  // The port is written out: a proxy URL without one means the scheme's port, not curl's 1080.
  const std::string s = Lower(parts->scheme);
  // parts was split before the change to socks5h, but both spellings end up at 1080 here. A port
  // already in the value is kept.
  return WithPort(url, s == "https" ? "443" : s == "http" ? "80" : "1080");
}

}  // namespace

EnvLookup ProcessEnv() {
  return LookupIn(base::RealEnv());
}

EnvLookup LookupIn(const base::Env& env) {
  return [&env](std::string_view name) {
    return env.Lookup(name);
  };
}

ProxyConfig ProxyConfigFromEnv(const EnvLookup& env) {
  ProxyConfig c;
  c.http_proxy = FirstSet(env, "HTTP_PROXY", "http_proxy");
  c.https_proxy = FirstSet(env, "HTTPS_PROXY", "https_proxy");
  c.no_proxy = FirstSet(env, "NO_PROXY", "no_proxy");
  auto method = env("REQUEST_METHOD");
  c.cgi = method && !method->empty();
  return c;
}

std::optional<std::string> ProxyForURL(const ProxyConfig& config, std::string_view url) {
  // Without a proxy to choose there is nothing to work out: the URL is not even parsed, which
  // would load the URL parser's library into a process that may never need it (an exec-only
  // client dials its WebSocket directly).
  if (config.http_proxy.empty() && config.https_proxy.empty()) return std::nullopt;
  auto parts = SplitURL(url);
  if (!parts) return std::nullopt;
  const std::string scheme = Lower(parts->scheme);
  // Stays empty for a scheme that neither branch knows, so such a URL is reached directly.
  std::optional<std::string> proxy;
  std::string default_port;
  if (scheme == "https" || scheme == "wss") {
    // The early return above needs both settings to be empty, so this one may still be;
    // ParseProxyValue then gives nullopt.
    proxy = ParseProxyValue(config.https_proxy);
    default_port = "443";
  } else if (scheme == "http" || scheme == "ws") {
    if (config.cgi) return std::nullopt;
    proxy = ParseProxyValue(config.http_proxy);
    default_port = "80";
  }
  if (!proxy) return std::nullopt;
  const std::string port = parts->port.empty() ? default_port : parts->port;
  if (!UseProxy(ParseNoProxy(config.no_proxy), parts->host, port)) return std::nullopt;
  return proxy;
}

std::optional<std::string> ProxyFromEnvironment(const EnvLookup& env, std::string_view url) {
  return ProxyForURL(ProxyConfigFromEnv(env), url);
}

}  // namespace plovet::net

// URL escaping, query values and URL splitting.
#include "lib/base/url.h"

#include <algorithm>

#include "lib/base/quote.h"
#include "lib/base/utf8.h"

namespace plovet::base {
namespace {

enum class Mode { kPath, kPathSegment, kHost, kUserPassword, kQueryComponent, kFragment };

bool IsAlnum(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool ShouldEscape(unsigned char c, Mode mode) {
  if (IsAlnum(c)) return false;
  if (mode == Mode::kHost) {
    switch (c) {
      case '!':
      case '$':
      case '&':
      case '\'':
      case '(':
      case ')':
      case '*':
      case '+':
      case ',':
      case ';':
      case '=':
      case ':':
      case '[':
      case ']':
      case '<':
      case '>':
      case '"':
        return false;
      default:
        break;
    }
  }
  switch (c) {
    case '-':
    case '_':
    case '.':
    case '~':
      return false;
    case '$':
    case '&':
    case '+':
    case ',':
    case '/':
    case ':':
    case ';':
    case '=':
    case '?':
    case '@':
      switch (mode) {
        case Mode::kPath:
          return c == '?';
        case Mode::kPathSegment:
          return c == '/' || c == ';' || c == ',' || c == '?';
        case Mode::kUserPassword:
          return c == '@' || c == '/' || c == '?' || c == ':';
        case Mode::kQueryComponent:
          return true;
        case Mode::kFragment:
          return false;
        case Mode::kHost:
          break;
      }
      break;
    default:
      break;
  }
  if (mode == Mode::kFragment) {
    switch (c) {
      case '!':
      case '(':
      case ')':
      case '*':
        return false;
      default:
        break;
    }
  }
  return true;
}

std::string Escape(std::string_view s, Mode mode) {
  constexpr char kUpperHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ' && mode == Mode::kQueryComponent) {
      out.push_back('+');
    } else if (ShouldEscape(c, mode)) {
      out.push_back('%');
      out.push_back(kUpperHex[c >> 4]);
      out.push_back(kUpperHex[c & 15]);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

int Unhex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Result<std::string> Unescape(std::string_view s, Mode mode) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '%') {
      if (i + 2 >= s.size() || Unhex(s[i + 1]) < 0 || Unhex(s[i + 2]) < 0) {
        return Errorf("invalid URL escape {}", Quote(s.substr(i, 3)));
      }
      // A host may only escape bytes that are not plain ASCII, or the "%" of an IPv6 zone.
      if (mode == Mode::kHost && Unhex(s[i + 1]) < 8 && s.substr(i, 3) != "%25") {
        return Errorf("invalid URL escape {}", Quote(s.substr(i, 3)));
      }
      out.push_back(static_cast<char>(Unhex(s[i + 1]) * 16 + Unhex(s[i + 2])));
      i += 3;
      continue;
    }
    if (mode == Mode::kHost && static_cast<unsigned char>(c) < 0x80 &&
        ShouldEscape(static_cast<unsigned char>(c), mode)) {
      return Errorf("invalid character {} in host name", Quote(s.substr(i, 1)));
    }
    out.push_back(c == '+' && mode == Mode::kQueryComponent ? ' ' : c);
    ++i;
  }
  return out;
}

// ":" followed by digits, or nothing.
bool ValidOptionalPort(std::string_view port) {
  if (port.empty()) return true;
  if (port.front() != ':') return false;
  return std::all_of(port.begin() + 1, port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ValidUserinfo(std::string_view s) {
  static constexpr std::string_view kAllowed = "-._:~!$&'()*+,;=%@";
  return std::all_of(s.begin(), s.end(), [](char c) {
    return IsAlnum(static_cast<unsigned char>(c)) || kAllowed.find(c) != std::string_view::npos;
  });
}

Result<std::string> ParseHost(std::string_view host) {
  if (!host.empty() && host.front() == '[') {
    const std::size_t i = host.rfind(']');
    if (i == std::string_view::npos) return New("missing ']' in host");
    const std::string_view colon_port = host.substr(i + 1);
    if (!ValidOptionalPort(colon_port)) {
      return Errorf("invalid port {} after host", Quote(colon_port));
    }
  } else if (const std::size_t i = host.rfind(':'); i != std::string_view::npos) {
    const std::string_view colon_port = host.substr(i);
    if (!ValidOptionalPort(colon_port)) {
      return Errorf("invalid port {} after host", Quote(colon_port));
    }
  }
  return Unescape(host, Mode::kHost);
}

Error ParseError(std::string_view raw, const Error& why) {
  return WithCause(fmt::format("parse {}: {}", Quote(raw), why.Message()), why);
}

// Splits "host[:port]" the lenient way Hostname and Port need.
void SplitHost(std::string_view host_port, std::string_view& host, std::string_view& port) {
  host = host_port;
  port = {};
  const std::size_t colon = host.rfind(':');
  if (colon != std::string_view::npos && ValidOptionalPort(host.substr(colon))) {
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
  }
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
}

}  // namespace

std::string PathEscape(std::string_view s) {
  return Escape(s, Mode::kPathSegment);
}
std::string QueryEscape(std::string_view s) {
  return Escape(s, Mode::kQueryComponent);
}
Result<std::string> PathUnescape(std::string_view s) {
  return Unescape(s, Mode::kPathSegment);
}
Result<std::string> QueryUnescape(std::string_view s) {
  return Unescape(s, Mode::kQueryComponent);
}

void Values::Add(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), std::vector<std::string>{}).first;
  it->second.emplace_back(value);
}

void Values::Set(std::string_view key, std::string_view value) {
  Del(key);
  Add(key, value);
}

std::string Values::Get(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end() || it->second.empty()) return "";
  return it->second.front();
}

bool Values::Has(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Values::Del(std::string_view key) {
  const auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

const std::vector<std::string>& Values::All(std::string_view key) const {
  static const std::vector<std::string> none;
  const auto it = values_.find(key);
  return it == values_.end() ? none : it->second;
}

std::string Values::Encode() const {
  std::string out;
  for (const auto& [key, vals] : values_) {
    const std::string k = QueryEscape(key);
    for (const auto& v : vals) {
      if (!out.empty()) out.push_back('&');
      out += k;
      out.push_back('=');
      out += QueryEscape(v);
    }
  }
  return out;
}

ParsedQuery ParseQuery(std::string_view query) {
  ParsedQuery out;
  while (!query.empty()) {
    std::string_view pair = query;
    const std::size_t amp = query.find('&');
    if (amp == std::string_view::npos) {
      query = {};
    } else {
      pair = query.substr(0, amp);
      query.remove_prefix(amp + 1);
    }
    if (pair.find(';') != std::string_view::npos) {
      if (!out.error) out.error = New("invalid semicolon separator in query");
      continue;
    }
    if (pair.empty()) continue;
    std::string_view key = pair;
    std::string_view value;
    if (const std::size_t eq = pair.find('='); eq != std::string_view::npos) {
      key = pair.substr(0, eq);
      value = pair.substr(eq + 1);
    }
    auto k = QueryUnescape(key);
    auto v = k.ok() ? QueryUnescape(value) : k;
    if (!v.ok()) {
      if (!out.error) out.error = v.error();
      continue;
    }
    out.values.Add(*k, *v);
  }
  return out;
}

std::string Url::Hostname() const {
  std::string_view h;
  std::string_view p;
  SplitHost(host, h, p);
  return std::string(h);
}

std::string Url::Port() const {
  std::string_view h;
  std::string_view p;
  SplitHost(host, h, p);
  return std::string(p);
}

Values Url::Query() const {
  return ParseQuery(raw_query).values;
}

std::string Url::DecodedPath() const {
  auto p = Unescape(path, Mode::kPath);
  return p.ok() ? *p : path;
}

std::string Url::String() const {
  std::string out;
  if (!scheme.empty()) out += scheme + ":";
  if (!opaque.empty()) {
    out += opaque;
  } else {
    if (!scheme.empty() || !host.empty() || has_userinfo) {
      if (!host.empty() || !path.empty() || has_userinfo) out += "//";
      if (has_userinfo) out += userinfo + "@";
      out += Escape(host, Mode::kHost);
    }
    if (!path.empty() && path.front() != '/' && !host.empty()) out.push_back('/');
    if (out.empty()) {
      // A relative path whose first segment has a colon would read as a scheme.
      const std::string_view first =
          std::string_view(path.data(), std::min(path.size(), path.find('/')));
      if (first.find(':') != std::string_view::npos) out += "./";
    }
    out += path;
  }
  if (force_query || !raw_query.empty()) out += "?" + raw_query;
  if (!fragment.empty()) out += "#" + fragment;
  return out;
}

namespace {

// Takes "scheme:" off the front of `rest` when there is one. No scheme is not an error: a first
// character outside [A-Za-z], or a character outside the scheme set before any ":", means the
// text is a relative reference.
Error TakeScheme(std::string_view& rest, std::string& scheme) {
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const auto c = static_cast<unsigned char>(rest[i]);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) continue;
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
      if (i == 0) return {};
      continue;
    }
    if (c != ':') return {};
    if (i == 0) return New("missing protocol scheme");
    scheme = std::string(rest.substr(0, i));
    for (char& ch : scheme) {
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    rest.remove_prefix(i + 1);
    return {};
  }
  return {};
}

// "userinfo@host:port" into the Url.
Error TakeAuthority(std::string_view authority, Url& u) {
  std::string_view host_part = authority;
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view userinfo = authority.substr(0, at);
    if (!ValidUserinfo(userinfo)) return New("net/url: invalid userinfo");
    if (auto ui = Unescape(userinfo, Mode::kUserPassword); !ui.ok()) return ui.error();
    u.userinfo = std::string(userinfo);
    u.has_userinfo = true;
    host_part = authority.substr(at + 1);
  }
  auto host = ParseHost(host_part);
  if (!host.ok()) return host.error();
  u.host = *std::move(host);
  return {};
}

Error SplitUrl(std::string_view raw, Url& u) {
  if (std::any_of(raw.begin(), raw.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
    return New("net/url: invalid control character in URL");
  }
  std::string_view rest = raw;
  if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    const std::string_view frag = rest.substr(hash + 1);
    if (auto f = Unescape(frag, Mode::kFragment); !f.ok()) return f.error();
    u.fragment = std::string(frag);
    rest = rest.substr(0, hash);
  }
  if (Error err = TakeScheme(rest, u.scheme)) return err;
  if (!rest.empty() && rest.back() == '?' && std::count(rest.begin(), rest.end(), '?') == 1) {
    u.force_query = true;
    rest.remove_suffix(1);
  } else if (const std::size_t q = rest.find('?'); q != std::string_view::npos) {
    u.raw_query = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  if (rest.empty() || rest.front() != '/') {
    if (!u.scheme.empty()) {
      u.opaque = std::string(rest);
      return {};
    }
    if (rest.substr(0, rest.find('/')).find(':') != std::string_view::npos) {
      return New("first path segment in URL cannot contain colon");
    }
  }
  if (rest.substr(0, 2) == "//" && (!u.scheme.empty() || rest.substr(0, 3) != "///")) {
    std::string_view authority = rest.substr(2);
    rest = {};
    if (const std::size_t slash = authority.find('/'); slash != std::string_view::npos) {
      rest = authority.substr(slash);
      authority = authority.substr(0, slash);
    }
    if (Error err = TakeAuthority(authority, u)) return err;
  }
  if (auto p = Unescape(rest, Mode::kPath); !p.ok()) return p.error();
  u.path = std::string(rest);
  return {};
}

}  // namespace

Result<Url> ParseUrl(std::string_view raw) {
  Url u;
  if (Error err = SplitUrl(raw, u)) return ParseError(raw, err);
  return u;
}

bool IsBrowserURL(std::string_view url) {
  if (url.empty() || !ValidUtf8(url)) return false;
  for (std::size_t i = 0; i < url.size(); ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (c < 0x20 || c == 0x7f) return false;
    // C1 controls, U+0080 to U+009F, are C2 80 to C2 9F in UTF-8.
    if (c == 0xc2 && i + 1 < url.size() && static_cast<unsigned char>(url[i + 1]) <= 0x9f) {
      return false;
    }
  }
  auto parsed = ParseUrl(url);
  if (!parsed.ok()) return false;
  if (parsed->scheme != "http" && parsed->scheme != "https") return false;
  return parsed->opaque.empty() && !parsed->Hostname().empty();
}

}  // namespace plovet::base

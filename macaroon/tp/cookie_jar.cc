// The cookie jar.
#include "macaroon/tp/cookie_jar.h"

#include <algorithm>
#include <cctype>

#include "lib/base/trim.h"
#include "lib/net/http_url.h"

namespace plovet::macaroon::tp {

namespace {

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsIP(std::string_view host) {
  return host.find(':') != std::string_view::npos ||
         std::all_of(host.begin(), host.end(), [](char c) {
           return std::isdigit(static_cast<unsigned char>(c)) || c == '.';
         });
}

bool DomainMatch(std::string_view host, std::string_view domain) {
  if (host == domain) return true;
  return !IsIP(host) && host.size() > domain.size() &&
         host.substr(host.size() - domain.size()) == domain &&
         host[host.size() - domain.size() - 1] == '.';
}

bool PathMatch(std::string_view req, std::string_view path) {
  if (req == path) return true;
  if (req.substr(0, path.size()) != path) return false;
  return (!path.empty() && path.back() == '/') ||
         (req.size() > path.size() && req[path.size()] == '/');
}

std::string DefaultPath(std::string_view path) {
  if (path.empty() || path.front() != '/') return "/";
  const auto last = path.rfind('/');
  return last == 0 ? "/" : std::string(path.substr(0, last));
}

std::string RequestPath(const net::UrlParts& u) {
  return u.path.empty() ? "/" : u.path;
}

}  // namespace

void CookieJar::SetCookies(std::string_view url, const std::vector<std::string>& set_cookie) {
  auto u = net::SplitURL(url);
  if (!u) return;
  const std::string host = LowerAscii(u->host);
  std::lock_guard lock(mu_);
  for (const auto& line : set_cookie) {
    std::string_view rest = line;
    const auto semi = rest.find(';');
    std::string_view pair = base::TrimSpace(rest.substr(0, semi));
    const auto eq = pair.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    Cookie c{.name = std::string(base::TrimSpace(pair.substr(0, eq))),
             .value = std::string(base::TrimSpace(pair.substr(eq + 1))),
             .domain = host,
             .host_only = true,
             .path = DefaultPath(u->path),
             .secure = false};
    bool remove = false;
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    while (!rest.empty()) {
      const auto next = rest.find(';');
      std::string_view attr = base::TrimSpace(rest.substr(0, next));
      rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
      const auto aeq = attr.find('=');
      const std::string key = LowerAscii(base::TrimSpace(attr.substr(0, aeq)));
      const std::string_view val = aeq == std::string_view::npos
                                       ? std::string_view()
                                       : base::TrimSpace(attr.substr(aeq + 1));
      if (key == "domain" && !val.empty()) {
        std::string d = LowerAscii(val);
        if (d.front() == '.') d.erase(0, 1);
        if (!DomainMatch(host, d)) {
          remove = true;  // a cookie for another domain is refused
          c.name.clear();
          break;
        }
        c.domain = d;
        c.host_only = host == d;
      } else if (key == "path" && !val.empty() && val.front() == '/') {
        c.path = std::string(val);
      } else if (key == "secure") {
        c.secure = true;
      } else if (key == "max-age") {
        if (!val.empty() && (val.front() == '-' || val == "0")) remove = true;
      }
    }
    if (c.name.empty()) continue;
    std::erase_if(cookies_, [&](const Cookie& o) {
      return o.name == c.name && o.domain == c.domain && o.path == c.path;
    });
    if (!remove) cookies_.push_back(std::move(c));
  }
}

std::string CookieJar::CookieHeader(std::string_view url) const {
  auto u = net::SplitURL(url);
  if (!u) return "";
  const std::string host = LowerAscii(u->host);
  const std::string path = RequestPath(*u);
  const bool https = LowerAscii(u->scheme) == "https";
  std::lock_guard lock(mu_);
  std::vector<const Cookie*> match;
  for (const auto& c : cookies_) {
    if (c.secure && !https) continue;
    if (c.host_only ? host != c.domain : !DomainMatch(host, c.domain)) continue;
    if (!PathMatch(path, c.path)) continue;
    match.push_back(&c);
  }
  std::stable_sort(match.begin(), match.end(), [](const Cookie* a, const Cookie* b) {
    return a->path.size() > b->path.size();
  });
  std::string out;
  for (const auto* c : match) {
    if (!out.empty()) out += "; ";
    out += c->name + "=" + c->value;
  }
  return out;
}

namespace {

class JarTransport final : public net::Transport {
 public:
  JarTransport(std::shared_ptr<CookieJar> jar, std::shared_ptr<net::Transport> inner)
      : jar_(std::move(jar)), inner_(std::move(inner)) {}

  base::Result<net::Response> RoundTrip(const base::Context& ctx, net::Request& req) override {
    if (std::string cookies = jar_->CookieHeader(req.url); !cookies.empty()) {
      req.headers.Set("Cookie", cookies);
    }
    auto resp = (inner_ ? inner_ : net::DefaultTransport())->RoundTrip(ctx, req);
    if (resp.ok()) jar_->SetCookies(req.url, resp->headers.Values("Set-Cookie"));
    return resp;
  }

 private:
  std::shared_ptr<CookieJar> jar_;
  std::shared_ptr<net::Transport> inner_;
};

}  // namespace

std::shared_ptr<net::Transport> NewJarTransport(std::shared_ptr<CookieJar> jar,
                                                std::shared_ptr<net::Transport> inner) {
  return std::make_shared<JarTransport>(std::move(jar), std::move(inner));
}

}  // namespace plovet::macaroon::tp

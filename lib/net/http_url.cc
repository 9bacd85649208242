// URL helpers on libcurl's URL parser, so that what is checked is what curl sends.
#include "lib/net/http_url.h"

#include <memory>

#include <curl/curl.h>

#include "lib/net/curl_api.h"

namespace plovet::net {
namespace {

// The loaded library, or null when it cannot be loaded: then no URL parses, and a request says
// why on its own path.
const curl::Api* Curl() {
  auto api = curl::Load();
  return api.ok() ? *api : nullptr;
}

// Only ever holds a handle made by a loaded library.
struct UrlDeleter {
  // Curl() is not checked here: unique_ptr skips the deleter for a null pointer, and Parse makes a
  // handle only after the library has loaded.
  void operator()(CURLU* u) const { Curl()->url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// Schemes that libcurl cannot transfer still parse, so a successful parse does not mean the URL
// can be fetched. No scheme is guessed, so "host/x" is rejected.
constexpr unsigned int kParseFlags = CURLU_NON_SUPPORT_SCHEME;

UrlHandle Parse(std::string_view url) {
  const curl::Api* c = Curl();
  if (c == nullptr) return nullptr;
  UrlHandle h(c->url());
  if (!h) return nullptr;
  // A string_view need not end in a NUL, which url_set needs.
  const std::string text(url);
  if (c->url_set(h.get(), CURLUPART_URL, text.c_str(), kParseFlags) != CURLUE_OK) return nullptr;
  return h;
}

bool Set(CURLU* h, CURLUPart what, const std::string& value, unsigned int flags) {
  return Curl()->url_set(h, what, value.c_str(), flags) == CURLUE_OK;
}

// An absent part and a failed read both come back empty. With flags 0, percent-escapes stay
// encoded and a scheme's default port is not filled in.
std::string Part(CURLU* h, CURLUPart what) {
  const curl::Api* c = Curl();
  char* value = nullptr;
  if (c->url_get(h, what, &value, 0) != CURLUE_OK || value == nullptr) return {};
  std::string out(value);
  // The string belongs to libcurl and must go back through its own free, after the copy.
  c->free(value);
  return out;
}

}  // namespace

std::optional<UrlParts> SplitURL(std::string_view url) {
  auto h = Parse(url);
  if (!h) return std::nullopt;
  UrlParts p;
  p.scheme = Part(h.get(), CURLUPART_SCHEME);
  p.user = Part(h.get(), CURLUPART_USER);
  p.password = Part(h.get(), CURLUPART_PASSWORD);
  p.host = Part(h.get(), CURLUPART_HOST);
  // An IPv6 host comes with its brackets: "[::1]" becomes "::1".
  if (p.host.size() >= 2 && p.host.front() == '[' && p.host.back() == ']') {
    p.host = p.host.substr(1, p.host.size() - 2);
  }
  p.port = Part(h.get(), CURLUPART_PORT);
  p.path = Part(h.get(), CURLUPART_PATH);
  p.query = Part(h.get(), CURLUPART_QUERY);
  return p;
}

std::optional<std::string> ResolveReference(std::string_view base, std::string_view ref) {
  auto h = Parse(base);
  if (!h) return std::nullopt;
  if (!Set(h.get(), CURLUPART_URL, std::string(ref), kParseFlags)) return std::nullopt;
  std::string out = Part(h.get(), CURLUPART_URL);
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<std::string> WithPort(std::string_view url, std::string_view port) {
  auto h = Parse(url);
  if (!h) return std::nullopt;
  // An explicit port wins, and the caller's text is returned unchanged; otherwise curl rebuilds
  // the URL and may normalise it.
  if (!Part(h.get(), CURLUPART_PORT).empty()) return std::string(url);
  if (!Set(h.get(), CURLUPART_PORT, std::string(port), 0)) return std::nullopt;
  std::string out = Part(h.get(), CURLUPART_URL);
  if (out.empty()) return std::nullopt;
  return out;
}

std::string RedactURL(std::string_view url) {
  // Only the password is hidden; the rest stays as the caller wrote it.
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return std::string(url);
  const auto auth_start = scheme_end + 3;
  // Stopping here keeps an '@' in the path or query from being taken for the end of the
  // credentials.
  const auto auth_end = url.find_first_of("/?#", auth_start);
  const auto authority =
      url.substr(auth_start, auth_end == std::string_view::npos ? std::string_view::npos
                                                                : auth_end - auth_start);
  const auto at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  // Searching only before the '@' leaves out a port's colon, as in "u@h:80".
  const auto colon = authority.substr(0, at).find(':');
  if (colon == std::string_view::npos) return std::string(url);
  std::string out(url.substr(0, auth_start + colon + 1));
  out += "***";
  out += url.substr(auth_start + at);
  return out;
}

}  // namespace plovet::net

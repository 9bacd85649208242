// URL escaping, query values and a small URL splitter for building request URLs.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"

namespace plovet::base {

/// Escapes `s` as one path segment: keeps A-Za-z0-9 and -_.~$&+:=@, writes every other byte as
/// %XX (upper-case hex), so "/", "?", ";", ",", "%" and space ("%20") cannot change the path.
std::string PathEscape(std::string_view s);
/// Escapes `s` for a query key or value: keeps A-Za-z0-9 and -_.~, space becomes "+", every other
/// byte %XX ("/" is "%2F").
std::string QueryEscape(std::string_view s);
/// Reverses PathEscape ("+" stays "+"). A "%" not followed by two hex digits fails with
/// `invalid URL escape "%zz"` (at most three bytes shown).
Result<std::string> PathUnescape(std::string_view s);
/// Reverses QueryEscape ("+" becomes space), with PathUnescape's errors.
Result<std::string> QueryUnescape(std::string_view s);

/// Query parameters: each key holds its values in the order they were added.
class Values {
 public:
  /// Appends a value to the key's list.
  void Add(std::string_view key, std::string_view value);
  /// Replaces the key's values by one value.
  void Set(std::string_view key, std::string_view value);
  /// The first value of the key, or "" when it has none.
  [[nodiscard]] std::string Get(std::string_view key) const;
  [[nodiscard]] bool Has(std::string_view key) const;
  void Del(std::string_view key);
  /// All values of the key, in insertion order (empty when absent).
  [[nodiscard]] const std::vector<std::string>& All(std::string_view key) const;
  [[nodiscard]] bool empty() const { return values_.empty(); }
  [[nodiscard]] const std::map<std::string, std::vector<std::string>, std::less<>>& map() const {
    return values_;
  }
  /// "k=v&k2=v2" with keys sorted by bytes, a key's values in insertion order, both
  /// QueryEscape'd; "" when empty.
  [[nodiscard]] std::string Encode() const;

  friend bool operator==(const Values&, const Values&) = default;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> values_;
};

/// Parses "a=1&b=2&a=3". Pairs are split on "&" (empty pairs skipped) and a pair without "="
/// has an empty value. A ";" in a pair or a bad escape skips that pair; every other pair is
/// still kept, and the first such error is returned alongside ("invalid semicolon separator in
/// query" or the unescape error).
struct ParsedQuery {
  Values values;
  Error error;
};
ParsedQuery ParseQuery(std::string_view query);

/// A URL split into its parts. `path` and `fragment` stay in their escaped (wire) form, so a
/// segment built with PathEscape survives a round trip unchanged; `host` is host[:port] with the
/// brackets of an IPv6 literal kept.
struct Url {
  std::string scheme;    ///< lower case, without ":"
  std::string opaque;    ///< the rest of "scheme:opaque" URLs such as "mailto:x"
  std::string userinfo;  ///< "user" or "user:password", escaped form; see has_userinfo
  bool has_userinfo = false;
  std::string host;          ///< "h", "h:8080", "[::1]:8080"
  std::string path;          ///< escaped form, e.g. "/v1/plovets/a%2Fb"
  std::string raw_query;     ///< without "?"
  bool force_query = false;  ///< a "?" with an empty query was written
  std::string fragment;      ///< escaped form, without "#"

  /// The host without port and brackets ("::1" for "[::1]:80").
  [[nodiscard]] std::string Hostname() const;
  /// The port after the host, or "".
  [[nodiscard]] std::string Port() const;
  /// Parses raw_query (errors ignored, as for a received request).
  [[nodiscard]] Values Query() const;
  /// The decoded path; the escaped form when it does not decode.
  [[nodiscard]] std::string DecodedPath() const;
  /// The URL text: "scheme://userinfo@host/path?query#fragment" with absent parts left out.
  [[nodiscard]] std::string String() const;

  friend bool operator==(const Url&, const Url&) = default;
};

/// Splits `raw` into a Url. Relative references ("/p?q", "p") are accepted. Errors read
/// `parse "<raw>": <why>` with why one of "net/url: invalid control character in URL",
/// "missing protocol scheme", "first path segment in URL cannot contain colon",
/// "missing ']' in host", `invalid port ":x" after host`, `invalid character " " in host name`,
/// "net/url: invalid userinfo" or `invalid URL escape "%zz"`.
Result<Url> ParseUrl(std::string_view raw);

/// Whether `url` may be handed to the desktop's opener and shown beside it: an absolute http or
/// https URL with a host, in valid UTF-8 and without control characters (C0, DEL, C1). Anything
/// else (file:, custom schemes, a text that an opener could read as an option, bytes a terminal
/// would obey) could make the local desktop or terminal do what a remote peer asked for.
bool IsBrowserURL(std::string_view url);

}  // namespace plovet::base

// Fuzz target for URL splitting, query parsing and escaping: arbitrary bytes must never crash;
// escaping and unescaping are inverse, and the encoded form of parsed query values parses back
// to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lib/base/url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace plovet::base;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (auto u = ParseUrl(text); u.ok()) {
    (void)u->Hostname();
    (void)u->Port();
    (void)u->Query();
    (void)u->DecodedPath();
    const std::string again = u->String();
    if (auto v = ParseUrl(again); v.ok()) (void)v->String();
  }

  const ParsedQuery q = ParseQuery(text);
  const std::string encoded = q.values.Encode();
  const ParsedQuery back = ParseQuery(encoded);
  if (back.error || !(back.values == q.values)) std::abort();

  auto path = PathUnescape(PathEscape(text));
  if (!path.ok() || *path != text) std::abort();
  auto query = QueryUnescape(QueryEscape(text));
  if (!query.ok() || *query != text) std::abort();
  (void)PathUnescape(text);
  (void)QueryUnescape(text);
  return 0;
}

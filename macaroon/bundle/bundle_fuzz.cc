// Fuzz target for token bundles: a token string of arbitrary bytes parsed into typed tokens,
// filtered for two first parties, and added to a bundle. Nothing may crash; every piece
// between commas is one token, a filtered bundle's text parses again without error to itself,
// and adding refuses exactly the strings that hold a malformed macaroon.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "macaroon/bundle/bundle.h"
#include "macaroon/zamrix/zamrix.h"

namespace {

using namespace plovet::macaroon::bundle;  // NOLINT(google-build-using-namespace)

void CheckBundle(const std::string& location, std::string_view text) {
  auto [b, err] = ParseBundle(location, text);
  (void)err.Message();
  const std::string once = b.String();
  // Filtering is done once for all: the filtered text parses to itself, unless a dropped token
  // left a scheme word in front, which a parse strips.
  if (!plovet::macaroon::StripAuthorizationScheme(once).second) {
    auto [again, again_err] = ParseBundle(location, once);
    if (again_err || again.String() != once) std::abort();
  }
  if (b.Header() != (once.empty() && b.Tokens().empty() ? "" : "ZamV1 " + once)) std::abort();
  (void)b.UndischargedThirdPartyTickets();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plovet::macaroon::zamrix::RegisterCaveats();
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const TokenList list = ParseTokens(text);
  if (list.size() != static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1) {
    std::abort();
  }
  const bool malformed = std::any_of(list.begin(), list.end(), [](const Token& t) {
    return std::holds_alternative<MalformedMacaroon>(t);
  });
  if (static_cast<bool>(Error(list)) != malformed) std::abort();
  (void)String(list);

  CheckBundle("https://api.example.test/v1", text);
  CheckBundle("http://127.0.0.1:1/v1", text);

  Bundle b;
  const std::size_t before = b.Tokens().size();
  const bool refused = static_cast<bool>(b.AddTokens(text));
  if (refused != malformed) std::abort();
  if (b.Tokens().size() != (refused ? before : before + list.size())) std::abort();
  return 0;
}

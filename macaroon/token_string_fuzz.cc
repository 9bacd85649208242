// Fuzz target: token strings through the parser, then every macaroon through the decoder and
// its queries. Nothing may crash, hang or allocate beyond the input's size.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "macaroon/macaroon.h"
#include "macaroon/zamrix/zamrix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plovet::macaroon::zamrix::RegisterCaveats();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)plovet::macaroon::StripAuthorizationScheme(text);
  auto raw = plovet::macaroon::Parse(text);
  if (!raw.ok()) return 0;
  for (const auto& bytes : *raw) {
    auto m = plovet::macaroon::Decode(bytes);
    (void)plovet::macaroon::DecodeNonce(bytes);
    if (!m.ok()) continue;
    (void)m->Expiration();
    (void)m->AllThirdPartyTickets(*raw);
  }
  return 0;
}

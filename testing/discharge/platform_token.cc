#include "testing/discharge/platform_token.h"

#include <chrono>
#include <utility>
#include <vector>

#include "macaroon/macaroon.h"
#include "macaroon/zamrix/zamrix.h"
#include "testing/discharge/token_factory.h"

namespace plovet::discharge {

std::string TokenNeedingDischarge(std::string_view permission_location,
                                  std::string third_party_location, std::string ticket) {
  const auto now = std::chrono::system_clock::now();
  const auto year = std::chrono::hours(24 * 365);
  const auto until =
      std::chrono::duration_cast<std::chrono::seconds>((now + year).time_since_epoch());
  MacaroonBuilder b{std::string(permission_location)};
  b.ValidUntil(until.count()).ThirdParty(std::move(third_party_location), std::move(ticket));
  return b.Token();
}

bool FullyDischarged(std::string_view authorization) {
  // Third-party caveats are read only once their type is known.
  macaroon::zamrix::RegisterCaveats();
  const auto [tokens, _] = macaroon::StripAuthorizationScheme(authorization);
  auto encoded = macaroon::Parse(tokens);
  if (!encoded.ok()) return false;
  for (const std::string& bytes : *encoded) {
    auto m = macaroon::Decode(bytes);
    if (!m.ok()) return false;
    if (!m->AllThirdPartyTickets(*encoded).empty()) return false;
  }
  return true;
}

}  // namespace plovet::discharge

// Platform tokens that need a third-party discharge, and the check a stand-in platform makes
// before it answers for such a token.
#pragma once

#include <string>
#include <string_view>

namespace plovet::discharge {

/// A platform token: one permission macaroon at `permission_location`, valid for a year, with
/// a third-party caveat of `third_party_location` holding `ticket`. A client has to fetch the
/// discharge for it before token introspection accepts the token.
std::string TokenNeedingDischarge(std::string_view permission_location,
                                  std::string third_party_location, std::string ticket);

/// Whether the token string in an Authorization value (scheme word optional) holds macaroons
/// and a discharge for every third-party ticket of them.
bool FullyDischarged(std::string_view authorization);

}  // namespace plovet::discharge

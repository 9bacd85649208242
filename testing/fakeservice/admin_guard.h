// The one check every administration route of the stand-in executable makes: the request must
// carry the secret the executable made at start, or it is refused and does nothing.
#pragma once

#include <string>
#include <string_view>

#include "testing/fakeservice/fake_service.h"

namespace plovet::fakeservice {

/// Every administration path starts with this; such requests are not in the request log.
inline constexpr std::string_view kAdminPrefix = "/_stand-in/";
/// The header that must carry the administration secret.
inline constexpr std::string_view kAdminSecretHeader = "X-Stand-In-Secret";

/// Whether `req` carries `secret` in kAdminSecretHeader (compared in constant time). An empty
/// secret admits nobody.
bool HasAdminSecret(const Request& req, std::string_view secret);

/// `handler` behind the secret: a request without it is answered 403 and `handler` never runs.
Handler AdminOnly(std::string secret, Handler handler);

}  // namespace plovet::fakeservice

// The stand-in executable's scripting of its login platform over the administration route
// (organisations, invite codes, viewer errors, a platform token that needs a third-party
// discharge) and the service's token route that honours the invite codes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "lib/base/error.h"
#include "testing/fakeservice/fake_service.h"
#include "testing/fakeservice/platform_routes.h"

namespace plovet::fakeservice {

/// A platform token that needs a third-party discharge, and the check that tells whether an
/// Authorization value carries it.
struct DischargeNeed {
  std::string token{};
  std::function<bool(std::string_view authorization)> discharged{};
};

struct PlatformAdminOptions {
  /// The administration secret; must not be empty.
  std::string secret{};
  /// Must outlive the service's run.
  PlatformStandIn* platform = nullptr;
  /// Makes a token for {"discharge": true}; without it such a request is refused.
  std::function<base::Result<DischargeNeed>()> make_discharge_need{};
};

/// PUT <admin prefix>platform replaces how the platform answers (missing keys take the
/// defaults; whether sessions wait for a visit stays as started):
///   {"organizations": [{"slug", "name", "invite_code"}],  the introspection list, in order;
///                                  "name" defaults to the slug; "invite_code" makes the
///                                  service's token route want that code for the organisation
///    "graphql_errors": true,       the viewer query answers {"errors": [...]}
///    "discharge": true}            approved logins give a token that introspection accepts
///                                  only with its third-party discharge
/// The answer is {"organizations": n, "discharge": bool}. 403 without the secret.
void InstallPlatformAdmin(FakeService& service, PlatformAdminOptions options);

/// POST /v1/organizations/{slug}/tokens answering 201 {"token": service.IssuedToken()}; an
/// organisation with an invite code is refused with 403 "Plovets not enabled for this
/// organization" without a code in the body's "invite_code", and "invalid invite code" with
/// another one.
void InstallTokenRoute(FakeService& service, const PlatformStandIn& platform);

}  // namespace plovet::fakeservice

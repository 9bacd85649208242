// Where the platform lives: its API host, its token-introspection host and the token locations
// written into its macaroons. Built in; tests pass their own stand-ins.
#pragma once

#include <string>

#include "macaroon/zamrix/zamrix.h"

namespace plovet::zam {

struct PlatformEndpoints {
  /// The platform API base URL, no trailing "/": CLI sessions and the GraphQL viewer query.
  std::string api_url = "https://api.zamrix.com";
  /// The token-introspection base URL, no trailing "/".
  std::string introspection_url = "https://tokens.zamrix.com";
  /// The token locations of discharge and pruning.
  macaroon::zamrix::Locations locations{};
};

/// The variable that points a test build at a stand-in platform: its value replaces both base
/// URLs. Read only in builds configured with PLOVET_TEST_HOOKS; release builds ignore it.
inline constexpr const char* kTestPlatformURLVariable = "PLOVET_TEST_PLATFORM_URL";

/// The built-in endpoints with the test variable applied in test builds, read now.
PlatformEndpoints EndpointsFromEnvironment();

/// EndpointsFromEnvironment, read once per process.
const PlatformEndpoints& DefaultEndpoints();

/// Whether this build reads kTestPlatformURLVariable.
bool TestHooksEnabled();

}  // namespace plovet::zam

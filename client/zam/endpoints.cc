// The built-in platform endpoints.
#include "client/zam/endpoints.h"

#include <cstdlib>
#include <string>

namespace plovet::zam {

PlatformEndpoints EndpointsFromEnvironment() {
  PlatformEndpoints e;
#if PLOVET_TEST_HOOKS
  if (const char* v = std::getenv(kTestPlatformURLVariable); v != nullptr && *v != '\0') {
    std::string url(v);
    while (!url.empty() && url.back() == '/')
      url.pop_back();
    e.api_url = url;
    e.introspection_url = url;
  }
#endif
  return e;
}

const PlatformEndpoints& DefaultEndpoints() {
  static const PlatformEndpoints endpoints = EndpointsFromEnvironment();
  return endpoints;
}

bool TestHooksEnabled() {
  return PLOVET_TEST_HOOKS != 0;
}

}  // namespace plovet::zam

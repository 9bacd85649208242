// The endpoints compiled without test hooks ignore the stand-in variable.
#include <cstdlib>

#include <gtest/gtest.h>

#include "client/zam/endpoints.h"

namespace plovet::zam {
namespace {

TEST(EndpointsFromEnvironment, AReleaseBuildIgnoresTheTestVariable) {
  ASSERT_EQ(::setenv(kTestPlatformURLVariable, "http://127.0.0.1:9", 1), 0);
  EXPECT_FALSE(TestHooksEnabled());
  EXPECT_EQ(EndpointsFromEnvironment().api_url, PlatformEndpoints{}.api_url);
  EXPECT_EQ(EndpointsFromEnvironment().introspection_url, PlatformEndpoints{}.introspection_url);
  EXPECT_TRUE(EndpointsFromEnvironment().api_url.starts_with("https://"));
}

}  // namespace
}  // namespace plovet::zam

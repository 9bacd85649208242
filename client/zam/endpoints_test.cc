// A test build reads the stand-in variable.
#include "client/zam/endpoints.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace plovet::zam {
namespace {

TEST(EndpointsFromEnvironment, ATestBuildTakesBothBaseURLsFromTheVariable) {
  if (!TestHooksEnabled()) GTEST_SKIP() << "built without test hooks";
  ASSERT_EQ(::setenv(kTestPlatformURLVariable, "http://127.0.0.1:9/_platform/", 1), 0);
  EXPECT_EQ(EndpointsFromEnvironment().api_url, "http://127.0.0.1:9/_platform");
  EXPECT_EQ(EndpointsFromEnvironment().introspection_url, "http://127.0.0.1:9/_platform");
}

}  // namespace
}  // namespace plovet::zam

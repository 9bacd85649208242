// Tests of duration text.
#include "lib/base/duration.h"

#include <gtest/gtest.h>

namespace plovet::base {
namespace {

using namespace std::chrono_literals;

TEST(DurationString, WritesGoDurationText) {
  struct Case {
    std::chrono::nanoseconds d;
    std::string want;
  };
  const Case cases[] = {
      {0s, "0s"},
      {1ns, "1ns"},
      {1100ns, "1.1\u00b5s"},
      {100ms, "100ms"},
      {1500us, "1.5ms"},
      {1500ms, "1.5s"},
      {1s, "1s"},
      {2min, "2m0s"},
      {1h, "1h0m0s"},
      {1h + 2min + 3s + 4ms, "1h2m3.004s"},
      {-1500ms, "-1.5s"},
      {-1ns, "-1ns"},
      {std::chrono::nanoseconds(INT64_MAX), "2562047h47m16.854775807s"},
      {std::chrono::nanoseconds(INT64_MIN), "-2562047h47m16.854775808s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DurationString(c.d), c.want);
  }
}

}  // namespace
}  // namespace plovet::base

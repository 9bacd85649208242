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
  // Covers each unit, zero parts that must still be shown, and both ends of the int64 range, whose
  // magnitudes differ by one in the last digit.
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

TEST(ParseDuration, ReadsGoDurationSyntax) {
  struct Case {
    std::string in;
    std::chrono::nanoseconds want;
    // Empty when parsing should succeed; otherwise the exact message, and want is not looked at.
    std::string err;
  };
  // The long fraction of an hour parses to 1 at a scale of 10^22, far below a nanosecond, and is
  // truncated away. 9223372036854775808ns is accepted only with a minus sign. In "1é" both bytes
  // of the letter count as the unit, and the message shows them escaped.
  const Case cases[] = {
      {"0", 0s, ""},
      {"-0", 0s, ""},
      {"5s", 5s, ""},
      {"+5s", 5s, ""},
      {"-1.5h", -90min, ""},
      {"2h45m30.5s", 2h + 45min + 30500ms, ""},
      {"300ms", 300ms, ""},
      {"1us", 1us, ""},
      {"1\u00b5s", 1us, ""},
      {"1\u03bcs", 1us, ""},
      {".5s", 500ms, ""},
      {"1.s", 1s, ""},
      {"1.0000000000000000000001h", 1h, ""},
      {"9223372036854775807ns", std::chrono::nanoseconds(INT64_MAX), ""},
      {"-9223372036854775808ns", std::chrono::nanoseconds(INT64_MIN), ""},
      {"", 0s, R"(time: invalid duration "")"},
      {"-", 0s, R"(time: invalid duration "-")"},
      {"1", 0s, R"(time: missing unit in duration "1")"},
      {"1.5", 0s, R"(time: missing unit in duration "1.5")"},
      {"s", 0s, R"(time: invalid duration "s")"},
      {".s", 0s, R"(time: invalid duration ".s")"},
      {" 1s", 0s, R"(time: invalid duration " 1s")"},
      {"1 s", 0s, R"(time: unknown unit " s" in duration "1 s")"},
      {"3d", 0s, R"(time: unknown unit "d" in duration "3d")"},
      {"1\u00e9", 0s, R"(time: unknown unit "\xc3\xa9" in duration "1\xc3\xa9")"},
      {"9223372036854775808ns", 0s, R"(time: invalid duration "9223372036854775808ns")"},
      {"3000000h", 0s, R"(time: invalid duration "3000000h")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto d = ParseDuration(c.in);
    if (c.err.empty()) {
      // A failed ASSERT leaves the whole test, so later cases do not run; the trace above tells
      // which input it was.
      ASSERT_TRUE(d.ok()) << d.error().Message();
      EXPECT_EQ(*d, c.want);
      // The text need not come back the same, only the value: "-1.5h" is written as "-1h30m0s" and
      // must parse to the same count.
      EXPECT_EQ(*ParseDuration(DurationString(*d)), *d);
    } else {
      ASSERT_FALSE(d.ok());
      EXPECT_EQ(d.error().Message(), c.err);
    }
  }
}

}  // namespace
}  // namespace plovet::base

// Tests of shortest float text.
#include "lib/base/floatfmt.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace plovet::base {
namespace {

TEST(FormatFloat, MatchesGoPercentV) {
  struct Case {
    double v;
    std::string want;
  };
  const Case cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.5, "1.5"},
      {123456, "123456"},
      {1e6, "1e+06"},
      {1234567, "1.234567e+06"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {1e-7, "1e-07"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-2.5, "-2.5"},
      {100, "100"},
      {1e21, "1e+21"},
      {1e100, "1e+100"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {5e-324, "5e-324"},
      {std::nan(""), "NaN"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFloat(c.v), c.want);
  }
}

TEST(FormatJsonFloat, UsesPlainFormUpTo1e21) {
  struct Case {
    double v;
    std::string want;
  };
  const Case cases[] = {
      {1e6, "1000000"}, {1e20, "100000000000000000000"},
      {1e21, "1e+21"},  {0.000001, "0.000001"},
      {1e-7, "1e-7"},   {1.5e-10, "1.5e-10"},
      {5.0, "5"},       {-0.5, "-0.5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatJsonFloat(c.v), c.want);
  }
}

}  // namespace
}  // namespace plovet::base

// Tests of semantic version parsing and precedence.
#include "lib/base/semver.h"

#include <gtest/gtest.h>

namespace plovet::base {
namespace {

// Runs both parsers over one table, then checks precedence along an ascending list. Parsing is
// judged by the text String gives back, so the fields and their formatting are tested together. An
// empty expected text means failure and cannot be mistaken for a success, since String writes at
// least three numbers.
TEST(ParseSemVer, StrictAndLenientGrammar) {
  struct Case {
    std::string in;
    std::string strict;   // String() of the strict parse, "" when it must fail
    std::string lenient;  // String() of the lenient parse, "" when it must fail
  };
  // In "1.2-beta" the pre-release is cut off first, leaving "1.2", so the lenient parse keeps
  // patch at 0 and gives "1.2.0-beta". "-1.2.3" leaves nothing before the dash and fails in both
  // modes.
  const Case cases[] = {
      {"1.2.3", "1.2.3", "1.2.3"},
      {"v1.2.3", "1.2.3", "1.2.3"},
      {"0.0.1-rc30", "0.0.1-rc30", "0.0.1-rc30"},
      {"1.0.0-dev-abc", "1.0.0-dev-abc", "1.0.0-dev-abc"},
      {"1.0.0-alpha.1+build.5", "1.0.0-alpha.1+build.5", "1.0.0-alpha.1+build.5"},
      {"1.0.0+20130313144700", "1.0.0+20130313144700", "1.0.0+20130313144700"},
      {"1", "", "1.0.0"},
      {"v1.2", "", "1.2.0"},
      {"1.2-beta", "", "1.2.0-beta"},
      {"01.2.3", "", "1.2.3"},
      {"vv1.2.3", "", ""},
      {"", "", ""},
      {"v", "", ""},
      {"garbage", "", ""},
      {"1.2.3.4", "", ""},
      {"1..3", "", ""},
      {"1.2.3-", "", ""},
      {"1.2.3-a..b", "", ""},
      {"1.2.3-01", "", ""},
      {"1.2.3+", "", ""},
      {"1.2.3-a_b", "", ""},
      {" 1.2.3", "", ""},
      {"-1.2.3", "", ""},
      {"99999999999999999999.0.0", "", ""},
      {"1.2.3-\xff", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto s = ParseSemVer(c.in);
    auto l = ParseSemVerLenient(c.in);
    EXPECT_EQ(s.ok() ? s->String() : "", c.strict);
    EXPECT_EQ(l.ok() ? l->String() : "", c.lenient);
  }
  EXPECT_EQ(ParseSemVer("garbage").error().Message(), R"(invalid semantic version "garbage")");
}

// "rc100" sorts below "rc29" because each is one text identifier and '1' is below '2'. In "beta.2"
// and "beta.11" the number is an identifier of its own, so 2 is below 11.
TEST(CompareSemVer, FollowsPrecedenceRules) {
  // Each version is below the next one.
  const std::string ordered[] = {
      "0.0.1-rc100", "0.0.1-rc29",    "0.0.1-rc3",
      "0.0.1-rc30",  "0.0.1-rc4",     "0.0.1",
      "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
      "1.0.0-beta",  "1.0.0-beta.2",  "1.0.0-beta.11",
      "1.0.0-rc.1",  "1.0.0",         "1.2.3",
      "1.10.0",      "2.0.0",
  };
  for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
    SCOPED_TRACE(ordered[i] + " < " + ordered[i + 1]);
    // Dereferenced without a check, so each entry in the list must pass the strict parser.
    const SemVer a = *ParseSemVer(ordered[i]);
    const SemVer b = *ParseSemVer(ordered[i + 1]);
    EXPECT_LT(CompareSemVer(a, b), 0);
    EXPECT_GT(CompareSemVer(b, a), 0);
    EXPECT_EQ(CompareSemVer(a, a), 0);
  }
  // These two differ under operator==, which includes the build list, yet have equal precedence.
  EXPECT_EQ(CompareSemVer(*ParseSemVer("1.0.0+a"), *ParseSemVer("1.0.0+b")), 0);
}

}  // namespace
}  // namespace plovet::base

// Tests of host:port splitting and joining, and strict integer parsing.
#include "lib/base/hostport.h"

#include <gtest/gtest.h>

#include "lib/base/intparse.h"

namespace plovet::base {
namespace {

TEST(SplitHostPort, SplitsAndReportsLikeGo) {
  struct Case {
    std::string in;
    std::string host;
    std::string port;
    std::string err;
  };
  const Case cases[] = {
      {"localhost:80", "localhost", "80", ""},
      {"127.0.0.1:0", "127.0.0.1", "0", ""},
      {"[::1]:8080", "::1", "8080", ""},
      {"[fe80::1%eth0]:22", "fe80::1%eth0", "22", ""},
      {":80", "", "80", ""},
      {"host:", "host", "", ""},
      {"[::1]:", "::1", "", ""},
      {"localhost", "", "", "address localhost: missing port in address"},
      {"", "", "", "missing port in address"},
      {"::1:80", "", "", "address ::1:80: too many colons in address"},
      {"[::1]", "", "", "address [::1]: missing port in address"},
      {"[::1]x:80", "", "", "address [::1]x:80: missing port in address"},
      {"[::1]:80:90", "", "", "address [::1]:80:90: too many colons in address"},
      {"[::1:80", "", "", "address [::1:80: missing ']' in address"},
      {"a[b:80", "", "", "address a[b:80: unexpected '[' in address"},
      {"a]b:80", "", "", "address a]b:80: unexpected ']' in address"},
      {"[a]:8]0", "", "", "address [a]:8]0: unexpected ']' in address"},
      {"[a[b]:80", "", "", "address [a[b]:80: unexpected '[' in address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto r = SplitHostPort(c.in);
    if (c.err.empty()) {
      ASSERT_TRUE(r.ok()) << r.error().Message();
      EXPECT_EQ(r->host, c.host);
      EXPECT_EQ(r->port, c.port);
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().Message(), c.err);
    }
  }
}

TEST(JoinHostPort, BracketsHostsWithColons) {
  EXPECT_EQ(JoinHostPort("example.com", "443"), "example.com:443");
  EXPECT_EQ(JoinHostPort("db", "5432"), "db:5432");
  EXPECT_EQ(JoinHostPort("::1", "80"), "[::1]:80");
  EXPECT_EQ(JoinHostPort("::1", "22"), "[::1]:22");
  EXPECT_EQ(JoinHostPort("", "80"), ":80");
  auto back = SplitHostPort(JoinHostPort("fe80::1%lo", "9"));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back->host, "fe80::1%lo");
}

TEST(ParseInt64, AcceptsOnlyStrictDecimal) {
  struct Case {
    std::string in;
    std::int64_t want;
    std::string err;
  };
  const Case cases[] = {
      {"0", 0, ""},
      {"42", 42, ""},
      {"+7", 7, ""},
      {"-7", -7, ""},
      {"007", 7, ""},
      {"9223372036854775807", INT64_MAX, ""},
      {"-9223372036854775808", INT64_MIN, ""},
      {"9223372036854775808", 0,
       R"(strconv.ParseInt: parsing "9223372036854775808": value out of range)"},
      {"-9223372036854775809", 0,
       R"(strconv.ParseInt: parsing "-9223372036854775809": value out of range)"},
      {"99999999999999999999999", 0,
       R"(strconv.ParseInt: parsing "99999999999999999999999": value out of range)"},
      {"", 0, R"(strconv.ParseInt: parsing "": invalid syntax)"},
      {"+", 0, R"(strconv.ParseInt: parsing "+": invalid syntax)"},
      {" 1", 0, R"(strconv.ParseInt: parsing " 1": invalid syntax)"},
      {"1 ", 0, R"(strconv.ParseInt: parsing "1 ": invalid syntax)"},
      {"1_000", 0, R"(strconv.ParseInt: parsing "1_000": invalid syntax)"},
      {"0x10", 0, R"(strconv.ParseInt: parsing "0x10": invalid syntax)"},
      {"--1", 0, R"(strconv.ParseInt: parsing "--1": invalid syntax)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto r = ParseInt64(c.in);
    if (c.err.empty()) {
      ASSERT_TRUE(r.ok()) << r.error().Message();
      EXPECT_EQ(*r, c.want);
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().Message(), c.err);
    }
  }
  EXPECT_TRUE(Is(ParseInt64("1e3").error(), kInvalidSyntax));
  EXPECT_TRUE(Is(ParseInt64("-99999999999999999999").error(), kOutOfRange));
  EXPECT_EQ(*ParseUint64("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(ParseUint64("+1").error().Message(),
            R"(strconv.ParseUint: parsing "+1": invalid syntax)");
  EXPECT_EQ(ParseUint64("18446744073709551616").error().Message(),
            R"(strconv.ParseUint: parsing "18446744073709551616": value out of range)");
}

}  // namespace
}  // namespace plovet::base

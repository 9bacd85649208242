// Tests of RFC 3339 time text.
#include "lib/base/timefmt.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "lib/base/time_since.h"

namespace plovet::base {
namespace {

Time At(std::int64_t unix_seconds, std::int32_t nanos, std::int32_t offset) {
  Time t;
  t.unix_seconds = unix_seconds;
  t.nanos = nanos;
  t.offset_seconds = offset;
  return t;
}

TEST(FormatRFC3339, WritesOffsetAndTrimmedFraction) {
  struct Case {
    Time t;
    std::string plain;
    std::string nano;
  };
  const Case cases[] = {
      {Time{}, "0001-01-01T00:00:00Z", "0001-01-01T00:00:00Z"},
      {At(0, 0, 0), "1970-01-01T00:00:00Z", "1970-01-01T00:00:00Z"},
      {At(1136239445, 0, -7 * 3600), "2006-01-02T15:04:05-07:00", "2006-01-02T15:04:05-07:00"},
      {At(1136214245, 500000000, 0), "2006-01-02T15:04:05Z", "2006-01-02T15:04:05.5Z"},
      {At(1136214245, 123456789, 5 * 3600 + 1800), "2006-01-02T20:34:05+05:30",
       "2006-01-02T20:34:05.123456789+05:30"},
      {At(1136214245, 1000, 0), "2006-01-02T15:04:05Z", "2006-01-02T15:04:05.000001Z"},
      {At(-1, 999999999, 0), "1969-12-31T23:59:59Z", "1969-12-31T23:59:59.999999999Z"},
      {At(951782400, 0, 0), "2000-02-29T00:00:00Z", "2000-02-29T00:00:00Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatRFC3339(c.t), c.plain);
    EXPECT_EQ(FormatRFC3339Nano(c.t), c.nano);
  }
}

TEST(ParseRFC3339, ParsesStrictlyAndKeepsOffset) {
  struct Case {
    std::string in;
    std::int64_t unix_seconds;
    std::int32_t nanos;
    std::int32_t offset;
  };
  const Case cases[] = {
      {"2006-01-02T15:04:05Z", 1136214245, 0, 0},
      {"2006-01-02T15:04:05-07:00", 1136239445, 0, -25200},
      {"2006-01-02T20:34:05.123456789+05:30", 1136214245, 123456789, 19800},
      {"2006-01-02T15:04:05.5Z", 1136214245, 500000000, 0},
      {"2006-01-02T15:04:05.1234567891Z", 1136214245, 123456789, 0},
      {"2000-02-29T00:00:00+00:00", 951782400, 0, 0},
      {"0001-01-01T00:00:00Z", Time::kZeroUnixSeconds, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto t = ParseRFC3339(c.in);
    ASSERT_TRUE(t.ok()) << t.error().Message();
    EXPECT_EQ(t->unix_seconds, c.unix_seconds);
    EXPECT_EQ(t->nanos, c.nanos);
    EXPECT_EQ(t->offset_seconds, c.offset);
  }
  EXPECT_TRUE(ParseRFC3339("0001-01-01T00:00:00Z")->IsZero());
  EXPECT_EQ(FormatRFC3339Nano(*ParseRFC3339("2026-03-04T05:06:07.25+01:00")),
            "2026-03-04T05:06:07.25+01:00");
}

TEST(ParseRFC3339, RejectsWithGoShapedErrors) {
  constexpr const char* kAs = R"( as "2006-01-02T15:04:05Z07:00": cannot parse )";
  struct Case {
    std::string in;
    std::string err;
  };
  const Case cases[] = {
      {"", std::string(R"(parsing time "")") + kAs + R"("" as "2006")"},
      {"garbage", std::string(R"(parsing time "garbage")") + kAs + R"("garbage" as "2006")"},
      {"2006-01-02", std::string(R"(parsing time "2006-01-02")") + kAs + R"("" as "T")"},
      {"2006-01-02 15:04:05Z",
       std::string(R"(parsing time "2006-01-02 15:04:05Z")") + kAs + R"(" 15:04:05Z" as "T")"},
      {"2006-01-02t15:04:05Z",
       std::string(R"(parsing time "2006-01-02t15:04:05Z")") + kAs + R"("t15:04:05Z" as "T")"},
      {"2006-01-02T15:04:05",
       std::string(R"(parsing time "2006-01-02T15:04:05")") + kAs + R"("" as "Z07:00")"},
      {"2006-01-02T15:04:05+0700",
       std::string(R"(parsing time "2006-01-02T15:04:05+0700")") + kAs + R"("+0700" as "Z07:00")"},
      {"2006-13-02T15:04:05Z", R"(parsing time "2006-13-02T15:04:05Z": month out of range)"},
      {"2006-02-29T15:04:05Z", R"(parsing time "2006-02-29T15:04:05Z": day out of range)"},
      {"2006-01-02T24:00:00Z", R"(parsing time "2006-01-02T24:00:00Z": hour out of range)"},
      {"2006-01-02T23:59:60Z", R"(parsing time "2006-01-02T23:59:60Z": second out of range)"},
      {"2006-01-02T15:04:05+24:00",
       R"(parsing time "2006-01-02T15:04:05+24:00": time zone offset hour out of range)"},
      {"2006-01-02T15:04:05Zjunk",
       R"(parsing time "2006-01-02T15:04:05Zjunk": extra text: "junk")"},
      {"2006-01-02T15:04:05.Z",
       std::string(R"(parsing time "2006-01-02T15:04:05.Z")") + kAs + R"(".Z" as "Z07:00")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto t = ParseRFC3339(c.in);
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error().Message(), c.err);
  }
}

using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;
using std::chrono::system_clock;

TEST(Time, ConvertsToAndFromTheSystemClock) {
  const system_clock::time_point tp = system_clock::time_point(
      duration_cast<system_clock::duration>(seconds(1136214245) + nanoseconds(123456789)));
  const Time u = Time::Utc(tp);
  EXPECT_EQ(FormatRFC3339Nano(u), "2006-01-02T15:04:05.123456789Z");
  EXPECT_EQ(u.ToSystem(), tp);
  const Time before_epoch = Time::Utc(system_clock::time_point(-milliseconds(1500)));
  EXPECT_EQ(FormatRFC3339Nano(before_epoch), "1969-12-31T23:59:58.5Z");
  EXPECT_EQ(Time{}.ToSystem(), system_clock::time_point::min());
  EXPECT_TRUE(u.In(3600).Equal(u));
  EXPECT_FALSE(u.In(3600) == u);
}

// Times from outside input may lie far beyond the clock's range: the distance saturates.
TEST(Time, SinceSaturatesInsteadOfOverflowing) {
  const system_clock::time_point now(seconds(1'800'000'000));
  EXPECT_EQ(Since(Time::Utc(now - seconds(90)), now), seconds(90));
  EXPECT_EQ(Since(Time{}, now), system_clock::duration::max());
  auto far = ParseRFC3339("9999-12-31T23:59:59Z");
  ASSERT_TRUE(far.ok());
  EXPECT_EQ(Since(*far, system_clock::time_point(-seconds(1'800'000'000))),
            system_clock::duration::min());
}

// Sets the process time zone for one test. Each test runs in its own process, with no other
// threads reading the environment.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe)
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    Set(tz);
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
  ~ScopedTimeZone() { Set(had_ ? old_.c_str() : nullptr); }

 private:
  static void Set(const char* tz) {
    if (tz != nullptr) {
      // NOLINTNEXTLINE(concurrency-mt-unsafe)
      setenv("TZ", tz, 1);
    } else {
      // NOLINTNEXTLINE(concurrency-mt-unsafe)
      unsetenv("TZ");
    }
    // NOLINTNEXTLINE(concurrency-mt-unsafe)
    tzset();
  }

  bool had_ = false;
  std::string old_;
};

TEST(Time, LocalUsesTheZoneOffsetOfTheInstant) {
  const ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const Time winter = Time::Local(system_clock::time_point(seconds(1136214245)));
  const Time summer = Time::Local(system_clock::time_point(seconds(1150000000)));
  EXPECT_EQ(FormatRFC3339(winter), "2006-01-02T16:04:05+01:00");
  EXPECT_EQ(summer.offset_seconds, 7200);
}

}  // namespace
}  // namespace plovet::base

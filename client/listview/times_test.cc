// The time formats of the list and the live view.
#include "client/listview/times.h"

#include <gtest/gtest.h>

namespace plovet::listview {
namespace {

using namespace std::chrono_literals;

TEST(FormatDuration, CutsToWholeUnits) {
  struct Case {
    std::chrono::nanoseconds d;
    const char* want;
  } cases[] = {{59s, "59s"},      {-5s, "-5s"},   {90s, "1m"},    {3599s, "59m"},
               {2h + 5min, "2h"}, {25h, "1 day"}, {49h, "2 days"}};
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDuration(c.d), c.want) << c.want;
  }
}

TEST(FormatLastRunning, GivesAgesAndNothingForTheZeroTime) {
  const auto now = std::chrono::system_clock::time_point(1700000000s);
  EXPECT_EQ(FormatLastRunning(base::Time{}, now), "");
  struct Case {
    std::chrono::seconds ago;
    const char* want;
  } cases[] = {{30s, "<1 min"}, {-30s, "<1 min"}, {61s, "1m ago"}, {3h, "3h ago"}, {49h, "2d ago"}};
  for (const auto& c : cases) {
    EXPECT_EQ(FormatLastRunning(base::Time::Utc(now - c.ago), now), c.want) << c.want;
  }
}

TEST(FormatTimer, RunningAndWarmForms) {
  EXPECT_EQ(FormatTimer(-3s), "0s");
  EXPECT_EQ(FormatTimer(59s), "59s");
  EXPECT_EQ(FormatTimer(125s), "2m5s");
  EXPECT_EQ(FormatTimer(3725s), "1h2m");
  EXPECT_EQ(FormatTimer(90000s + 60s), "1d1h1m");
  EXPECT_EQ(FormatTimerMinutes(30s), "<1m");
  EXPECT_EQ(FormatTimerMinutes(-90s), "<1m");
  EXPECT_EQ(FormatTimerMinutes(12min), "12m");
  EXPECT_EQ(FormatTimerMinutes(62min), "1h2m");
  EXPECT_EQ(FormatTimerMinutes(25h + 3min), "1d1h3m");
}

}  // namespace
}  // namespace plovet::listview

// Tests of the key=value line form of the logger.
#include "lib/base/log.h"

#include <gtest/gtest.h>

namespace plovet::base {
namespace {

// Checks the exact text of a formatted line, and that lines are dropped while no sink is
// installed. The second test changes the process-wide logger and clears it again at its end.
TEST(FormatLogLine, QuotesOnlyValuesThatNeedIt) {
  const std::string line =
      FormatLogLine(LogLevel::kDebug, "plovets: dial",
                    {{"plovet", "web"}, {"err", "a \"b\"\n"}, {"empty", ""}, {"n", 3}});
  // The time differs on each run, so the comparison starts at the level that follows it.
  const auto msg = line.find(" level=DEBUG ");
  ASSERT_NE(msg, std::string::npos) << line;
  EXPECT_EQ(
      line.substr(msg),
      " level=DEBUG msg=\"plovets: dial\" plovet=web err=\"a \\\"b\\\"\\n\" empty=\"\" n=3\n");
}

TEST(Log, DiscardsUntilASinkIsSet) {
  // Holds only if nothing earlier in the process has left a sink installed.
  EXPECT_FALSE(LogEnabled(LogLevel::kError));
  struct Capture final : LogSink {
    void Write(std::string_view l) override { lines += l; }
    std::string lines;
  };
  auto sink = std::make_shared<Capture>();
  SetLogSink(sink, LogLevel::kInfo);
  LogDebug("hidden");
  LogInfo("shown", {{"k", "v"}});
  SetLogSink(nullptr);
  EXPECT_EQ(sink->lines.find("hidden"), std::string::npos);
  EXPECT_NE(sink->lines.find("msg=shown k=v\n"), std::string::npos) << sink->lines;
  EXPECT_FALSE(LogEnabled(LogLevel::kError));
}

}  // namespace
}  // namespace plovet::base

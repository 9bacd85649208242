// The debug switch: its environment rule and the lines it lets through.
#include "sdk/debug.h"

#include <mutex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace plovet::plovets {
namespace {

TEST(DebugEnabledByEnv, TurnsOnForEveryValueButTheOffWords) {
  const std::pair<std::optional<std::string_view>, bool> cases[] = {
      {std::nullopt, false}, {"", false},     {"0", false}, {"false", false}, {"1", true},
      {"true", true},        {"FALSE", true}, {"no", true}, {" 0", true},     {"False", true},
  };
  for (const auto& [value, want] : cases) {
    SCOPED_TRACE(value.value_or("<unset>"));
    EXPECT_EQ(DebugEnabledByEnv(value), want);
  }
}

class DebugCaptureSink final : public base::LogSink {
 public:
  void Write(std::string_view line) override {
    const std::lock_guard lock(mu_);
    lines_.emplace_back(line);
  }
  std::vector<std::string> Lines() {
    const std::lock_guard lock(mu_);
    return lines_;
  }

 private:
  std::mutex mu_;
  std::vector<std::string> lines_;
};

TEST(Dbg, WritesThroughTheProcessLoggerOnlyWhileOn) {
  const bool was = DebugEnabled();
  auto sink = std::make_shared<DebugCaptureSink>();
  base::SetLogSink(sink, base::LogLevel::kDebug);

  SetDebug(false);
  Dbg("plovets: hidden", {{"plovet", "p1"}});
  SetDebug(true);
  Dbg("plovets: shown", {{"plovet", "p1"}, {"err", "boom"}});

  base::SetLogSink(nullptr);
  SetDebug(was);
  const auto lines = sink->Lines();
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_THAT(lines[0], ::testing::HasSubstr("level=DEBUG"));
  EXPECT_THAT(lines[0], ::testing::HasSubstr("plovets: shown"));
  EXPECT_THAT(lines[0], ::testing::HasSubstr("plovet=p1 err=boom"));
}

}  // namespace
}  // namespace plovet::plovets

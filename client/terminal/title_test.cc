#include "client/terminal/title.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/base/error.h"

namespace plovet::terminal {
namespace {

TEST(BuildTitle, ComposesTheParts) {
  struct Case {
    std::string name, id, cmd, want;
  };
  const std::vector<Case> cases = {
      {"", "", "", "plovet"},
      {"n", "7", "cmd", "n@7: cmd"},
      {"n", "7", "", "n@7"},
      {"n", "", "cmd", "n: cmd"},
      {" \x1b\x07\\ ", "", "", "plovet"},
      {"box", "", "vi\r\nx\x1b]0;evil\x07", "box: vix]0;evil"},
      {"box\xc2\x9b"
       "31m",
       "", "", "box31m"},
      {"box\x9b"
       "31m",
       "", "", "box\uFFFD31m"},
      {"caf\xc3\xa9 \xc4\x80", "", "", "caf\xc3\xa9 \xc4\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(BuildTitle(c.name, c.id, c.cmd), c.want);
  }
}

TEST(OSCTitleFilterWriter, RewritesTitlesSplitAtEveryPosition) {
  const std::string want = "a\x1b]0;P: T\x1b\\b";
  for (const std::string input : {"a\x1b]0;T\x07"
                                  "b",
                                  "a\x1b]0;T\x1b\\b"}) {
    for (std::size_t split = 0; split <= input.size(); ++split) {
      SCOPED_TRACE(split);
      auto out = std::make_shared<plovets::BufferWriter>();
      OSCTitleFilterWriter f(out, "P");
      EXPECT_FALSE(f.Write(input.substr(0, split)));
      EXPECT_FALSE(f.Write(input.substr(split)));
      EXPECT_EQ(out->Contents(), want);
    }
  }
}

TEST(OSCTitleFilterWriter, PassesOtherBytesThroughInOrder) {
  struct Case {
    const char* name;
    std::string prefix, input, want;
  };
  const std::vector<Case> cases = {
      {"code 2 title", "P", "\x1b]2;T\x07x", "\x1b]2;T\x07x"},
      {"colour", "P", "\x1b[31mr\x1b[0m", "\x1b[31mr\x1b[0m"},
      {"ESC ESC", "P", "\x1b\x1b]0;T\x07", "\x1b\x1b]0;T\x07"},
      {"empty remote title", "P", "\x1b]0;\x07", "\x1b]0;P\x1b\\"},
      {"no prefix", "", "\x1b]0;T\x07", "\x1b]0;T\x1b\\"},
      {"nothing to show", "", "x\x1b]0;\x07y", "xy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = std::make_shared<plovets::BufferWriter>();
    OSCTitleFilterWriter f(out, c.prefix);
    EXPECT_FALSE(f.Write(c.input));
    EXPECT_EQ(out->Contents(), c.want);
  }
}

TEST(OSCTitleFilterWriter, HoldsNoBytesBeyondTheWriteOutsideASequence) {
  auto out = std::make_shared<plovets::BufferWriter>();
  OSCTitleFilterWriter f(out, "P");
  EXPECT_FALSE(f.Write("abc"));
  EXPECT_EQ(out->Contents(), "abc");
  EXPECT_FALSE(f.Write("\x1b"));
  EXPECT_EQ(out->Contents(), "abc");
  EXPECT_FALSE(f.Write("["));
  EXPECT_EQ(out->Contents(), "abc\x1b[");
}

TEST(OSCTitleFilterWriter, AnUnterminatedTitlePassesOnPastTheBound) {
  auto out = std::make_shared<plovets::BufferWriter>();
  OSCTitleFilterWriter f(out, "P");
  const std::string junk = "\x1b]0;" + std::string(OSCTitleFilterWriter::kMaxHeld, 'z');
  EXPECT_FALSE(f.Write(junk + "tail"));
  EXPECT_EQ(out->Contents(), junk + "tail");
  // The filter works again afterwards.
  EXPECT_FALSE(f.Write("\x1b]0;T\x07"));
  EXPECT_EQ(out->Contents(), junk + "tail\x1b]0;P: T\x1b\\");
}

class FailingTitleWriter final : public plovets::Writer {
 public:
  base::Error Write(std::string_view) override { return base::Errorf("disk on fire"); }
};

TEST(OSCTitleFilterWriter, ReportsTheUnderlyingFailure) {
  OSCTitleFilterWriter f(std::make_shared<FailingTitleWriter>(), "P");
  auto err = f.Write("x");
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Message(), "disk on fire");
}

}  // namespace
}  // namespace plovet::terminal

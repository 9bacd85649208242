// Tests of shell-style word splitting.
#include "lib/cli/shell_words.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace plovet::cli {
namespace {

TEST(SplitShellWords, FollowsShellQuotingWithoutExpansion) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  // The cases cover each quoting state and the joins between them. In `pre'mid'"post" '' ""` the
  // three touching parts make one word, premidpost, and the two empty pairs of quotes make a word
  // each. An empty or blank text gives no words at all.
  const std::vector<Case> cases = {
      {"less -FRX", {"less", "-FRX"}},
      {"  spaced \t out\n  ", {"spaced", "out"}},
      {"", {}},
      {"   ", {}},
      {R"(sh -c "cat >rec")", {"sh", "-c", "cat >rec"}},
      {R"('single $HOME "x"' y)", {"single $HOME \"x\"", "y"}},
      {R"("a \"b\" \\ \$ \` \x")", {R"(a "b" \ $ ` \x)"}},
      {R"(a\ b c\"d \'e)", {"a b", "c\"d", "'e"}},
      {"joined\\\nline", {"joinedline"}},
      {"\"dq\\\nnl\"", {"dqnl"}},
      {R"(pre'mid'"post" '' "")", {"premidpost", "", ""}},
      {"$PAGER ~/x *", {"$PAGER", "~/x", "*"}},
  };
  for (const auto& c : cases) {
    auto words = SplitShellWords(c.text);
    // Stops the test here on a failure, since the next line dereferences the result.
    ASSERT_TRUE(words.ok()) << c.text << ": " << words.error().Message();
    EXPECT_THAT(*words, ::testing::ElementsAreArray(c.words)) << c.text;
  }
}

TEST(SplitShellWords, RefusesUnbalancedInput) {
  struct Case {
    const char* text;
    const char* error;
  };
  // In `less "-R \"` the last quote is escaped, so it does not close the string, and the error is
  // about the quote and not about a backslash.
  const Case cases[] = {
      {R"("unbalanced)", "unterminated double-quoted string"},
      {R"(less "-R \")", "unterminated double-quoted string"},
      {"it's", "unterminated single-quoted string"},
      {"trailing\\", "unterminated backslash escape"},
  };
  for (const auto& c : cases) {
    auto words = SplitShellWords(c.text);
    ASSERT_FALSE(words.ok()) << c.text;
    EXPECT_EQ(words.error().Message(), c.error);
  }
}

}  // namespace
}  // namespace plovet::cli

// Tests of the embedded help pages (testdata/pages, embedded by plovet_embed_pages).
#include "lib/cli/help_pages.h"

#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace plovet::cli::testing {
const HelpPages& TestPages();
}  // namespace plovet::cli::testing

namespace plovet::cli {
namespace {

using ::testing::ElementsAre;
using testing::TestPages;

// Binary mode keeps the bytes as they are on disk, which the comparisons with embedded text need.
// A file that cannot be opened reads as "".
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(HelpPages, EmbedsEveryMarkdownFileSortedByName) {
  std::vector<std::string> names;
  for (const auto& p : TestPages().List()) {
    names.emplace_back(p.name);
  }
  // ElementsAre checks the order too, which the binary search in Find depends on. "sessions.md"
  // comes before "sessions_kill.md" because '.' (0x2e) is below '_' (0x5f).
  EXPECT_THAT(names, ElementsAre("cli_testprog.md", "empty.md", "exec.md", "proxy.md",
                                 "sessions.md", "sessions_kill.md", "sessions_list.md"));
  for (const auto& p : TestPages().List()) {
    EXPECT_EQ(p.text, ReadFile(std::string(CLI_TESTDATA) + "/pages/" + std::string(p.name)))
        << p.name;
  }
}

TEST(HelpPages, KeepsEveryByteOfAPage) {
  // A page longer than one line of the generated source, with quotes, backslashes, a NUL and
  // bytes above 0x7f.
  const auto page = TestPages().ForPath({"sessions", "kill"});
  ASSERT_TRUE(page.ok());
  EXPECT_EQ(*page, ReadFile(std::string(CLI_TESTDATA) + "/pages/sessions_kill.md"));
  EXPECT_GT(page->size(), 200U);
  // The explicit length 1 matters: built from "\0" alone, the view would be empty and would be
  // found in any text.
  EXPECT_NE(page->find(std::string_view("\0", 1)), std::string_view::npos);
}

TEST(HelpPages, LooksUpByCommandPath) {
  auto root = TestPages().ForPath({"cli_testprog"});
  ASSERT_TRUE(root.ok());
  EXPECT_TRUE(root->starts_with("cli_testprog - Test program\n"));
  auto missing = TestPages().ForPath({"sessions", "nope"});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Message(), "open sessions_nope.md: file does not exist");
  // The wrapped error keeps its identity, so callers can test for a missing page without comparing
  // message text.
  EXPECT_TRUE(base::Is(missing.error(), base::kNotExist));
  EXPECT_FALSE(TestPages().ForPath({"notes"}).ok()) << "only .md files are embedded";
  // A page with no text is still found; an empty result is not the same as a missing page.
  EXPECT_TRUE(TestPages().ForPath({"empty"}).ok());
}

TEST(HelpPages, CompletesTheNextTopicLevel) {
  struct Case {
    std::vector<std::string> words;
    std::string partial;
    std::vector<std::string> candidates;
  };
  // "empty" and "proxy" come without a tab because their first lines have no " - ". "exec" has a
  // page but none below it, so it gives the same empty list as the unknown word "nope".
  const std::vector<Case> cases = {
      {{}, "", {"empty", "exec\tRun a command", "proxy", "sessions\tManage sessions"}},
      {{}, "e", {"empty", "exec\tRun a command"}},
      {{"sessions"}, "", {"kill\tKill a session by ID", "list\tList sessions"}},
      {{"sessions"}, "l", {"list\tList sessions"}},
      {{"exec"}, "", {}},
      {{"nope"}, "", {}},
  };
  for (const auto& c : cases) {
    Completions got = TestPages().Topics(c.words, c.partial, "cli_testprog");
    EXPECT_THAT(got.candidates, ::testing::ElementsAreArray(c.candidates)) << c.partial;
    EXPECT_EQ(got.directive, Directive::kNoFileComp);
  }
}

}  // namespace
}  // namespace plovet::cli

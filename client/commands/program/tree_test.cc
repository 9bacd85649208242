// Tests of the command tree against its help pages, and of the help and usage functions.
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "client/commands/program/root.h"
#include "client/commands/shared/args.h"
#include "client/commands/shared/errors.h"

namespace plovet::commands {
namespace {

void Walk(const cli::Command& cmd, std::set<std::string>& paths) {
  paths.insert(fmt::format("{}", fmt::join(SubcommandPath(cmd), "_")));
  for (const auto& child : cmd.Children())
    Walk(*child, paths);
}

TEST(HelpPages, EveryCommandPathHasExactlyOnePageAndEveryPageACommand) {
  GlobalContext gctx;
  std::ostringstream out, err;
  RootCommand tree = NewCmdRoot(gctx, {.out = &out, .err = &err});
  std::set<std::string> paths;
  Walk(*tree.root, paths);
  std::set<std::string> pages;
  for (const auto& page : EmbeddedHelpPages().List()) {
    std::string name(page.name);
    ASSERT_TRUE(name.ends_with(".md")) << name;
    pages.insert(name.substr(0, name.size() - 3));
  }
  for (const auto& p : paths)
    EXPECT_TRUE(pages.count(p)) << "no help page for " << p;
  for (const auto& p : pages)
    EXPECT_TRUE(paths.count(p)) << "help page without a command: " << p;
}

TEST(HelpPages, BeginWithTheCommandWordsAndADescription) {
  for (const auto& page : EmbeddedHelpPages().List()) {
    std::string name(page.name.substr(0, page.name.size() - 3));
    std::string words = name;
    for (char& c : words) {
      if (c == '_') c = ' ';
    }
    const std::string_view first = page.text.substr(0, page.text.find('\n'));
    SCOPED_TRACE(name);
    ASSERT_TRUE(first.starts_with(words + " - ")) << first;
    EXPECT_GT(first.size(), words.size() + 3);
    EXPECT_TRUE(page.text.ends_with("\n"));
  }
}

// The command lines of the root page's "Commands:" section: name and description.
std::map<std::string, std::string> RootPageCommands() {
  std::string_view page;
  for (const auto& p : EmbeddedHelpPages().List()) {
    if (p.name == "plovet.md") page = p.text;
  }
  std::map<std::string, std::string> listed;
  const std::size_t start = page.find("\n  Commands:\n");
  if (start == std::string_view::npos) return listed;
  std::istringstream lines(std::string(page.substr(start + 14)));
  std::string line;
  while (std::getline(lines, line) && !line.empty()) {
    std::istringstream words(line);
    std::string name, description;
    words >> name;
    std::getline(words >> std::ws, description);
    listed[name] = description;
  }
  return listed;
}

TEST(HelpPages, TheRootPageListsEveryVisibleCommandAndNoHiddenOne) {
  GlobalContext gctx;
  std::ostringstream out, err;
  RootCommand tree = NewCmdRoot(gctx, {.out = &out, .err = &err});
  std::map<std::string, std::string> want;
  for (const auto& child : tree.root->Children()) {
    if (!child->hidden) want[child->Name()] = child->short_text;
  }
  ASSERT_GT(want.size(), 20U);
  EXPECT_EQ(RootPageCommands(), want);
}

// The words of the first cells of the README's command table, one set per row.
std::vector<std::set<std::string>> ReadmeCommandRows() {
  std::ifstream in(PLOVET_README);
  std::string line;
  bool in_table = false;
  std::vector<std::set<std::string>> rows;
  while (std::getline(in, line)) {
    if (line == "### Commands") in_table = true;
    if (!in_table || !line.starts_with("| `")) continue;
    const std::string cell = line.substr(2, line.find(" | ", 2) - 2);
    std::set<std::string> words;
    std::string word;
    for (char c : cell + " ") {
      if ((c >= 'a' && c <= 'z') || c == '-') {
        word += c;
      } else if (!word.empty()) {
        words.insert(word);
        word.clear();
      }
    }
    rows.push_back(std::move(words));
  }
  return rows;
}

void VisiblePaths(const cli::Command& cmd, std::vector<std::vector<std::string>>& paths) {
  for (const auto& child : cmd.Children()) {
    if (child->hidden) continue;
    paths.push_back(SubcommandPath(*child));
    VisiblePaths(*child, paths);
  }
}

TEST(Readme, TheCommandTableNamesEveryCommandAUserCanRun) {
  GlobalContext gctx;
  std::ostringstream out, err;
  RootCommand tree = NewCmdRoot(gctx, {.out = &out, .err = &err});
  std::vector<std::vector<std::string>> paths;
  VisiblePaths(*tree.root, paths);
  const auto rows = ReadmeCommandRows();
  ASSERT_FALSE(rows.empty());
  for (const auto& path : paths) {
    const bool named = std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
      return std::all_of(path.begin(), path.end(), [&](const auto& w) { return row.count(w); });
    });
    EXPECT_TRUE(named) << "no README row names: " << fmt::format("{}", fmt::join(path, " "));
  }
}

struct TreeRun {
  std::ostringstream out, err;
  GlobalContext gctx;
  RootCommand tree;
  cli::ExecuteResult result;
  explicit TreeRun(const cli::Args& args) {
    tree = NewCmdRoot(gctx, {.out = &out, .err = &err});
    result = cli::Execute(*tree.root, base::Context::Background(), args);
  }
};

TEST(RootCommand, ShowsTheRootPageAndEndsWithTwoWithoutOrWithAnUnknownWord) {
  for (const cli::Args& args :
       {cli::Args{"--no-pager"}, cli::Args{"--no-pager", "bogus", "word"}}) {
    TreeRun r(args);
    const auto* exit = base::As<ExitError>(r.result.error);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->Code(), 2);
    EXPECT_TRUE(r.out.str().starts_with("plovet - Plovet Environment CLI\n"));
    EXPECT_EQ(r.err.str(), "");
  }
}

TEST(RootCommand, HelpFlagAndHelpCommandShowTheSamePage) {
  TreeRun flag({"completion", "--no-pager", "-h"});
  TreeRun cmd({"--no-pager", "help", "completion"});
  EXPECT_FALSE(flag.result.error);
  EXPECT_FALSE(cmd.result.error);
  EXPECT_TRUE(flag.out.str().starts_with("completion - Generate shell completion scripts\n"));
  EXPECT_EQ(flag.out.str(), cmd.out.str());
}

TEST(HelpCommand, ATopicWithoutAPageFails) {
  TreeRun r({"--no-pager", "help", "x"});
  EXPECT_EQ(r.result.error.Message(), "no help available for \"x\"");
  TreeRun r2({"--no-pager", "help", "completion", "bash"});
  EXPECT_EQ(r2.result.error.Message(), "no help available for \"completion bash\"");
}

TEST(HelpCommand, CompletesTopicsWithTheirDescriptionsButNeverTheRootPage) {
  TreeRun r({"__complete", "help", ""});
  EXPECT_FALSE(r.result.error);
  // Every visible first-level command by name, and nothing for the root page itself.
  GlobalContext gctx;
  std::ostringstream out, err;
  RootCommand tree = NewCmdRoot(gctx, {.out = &out, .err = &err});
  std::set<std::string> topics;
  for (const auto& child : tree.root->Children()) {
    if (!child->hidden) topics.insert(fmt::format("{}\t{}\n", child->Name(), child->short_text));
  }
  ASSERT_TRUE(topics.count("help\tShow help for a command\n"));
  EXPECT_EQ(r.out.str(), fmt::format("{}:4\n", fmt::join(topics, "")));
}

TEST(RootHelp, AnUnknownSubcommandOfAGroupPrintsItsUsageAndLeavesStatusTwo) {
  cli::Command root("plovet [flags] <command>", "");
  std::ostringstream out, err;
  root.SetStreams({.out = &out, .err = &err});
  root.usage_func = RootUsage;
  bool all = false;
  cli::Command& group =
      root.AddCommand(std::make_unique<cli::Command>("sessions <subcommand>", ""));
  group.Flags().Bool(&all, "all", "a", false, "Every session");
  base::Error help_error;
  RootHelp(group, {"foo"}, base::RealEnv(), &help_error);
  const auto* exit = base::As<ExitError>(help_error);
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->Code(), 2);
  EXPECT_TRUE(
      err.str().starts_with("Error: Unknown sessions subcommand 'foo'\n\nUsage of sessions:\n"))
      << err.str();
  EXPECT_NE(err.str().find("--all"), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "");
}

TEST(CompletionCommand, ChecksTheShellName) {
  TreeRun none({"completion"});
  ASSERT_NE(base::As<UsageError>(none.result.error), nullptr);
  EXPECT_EQ(none.result.error.Message(), "completion requires a shell name");
  TreeRun bad({"completion", "tcsh"});
  EXPECT_EQ(base::As<UsageError>(bad.result.error), nullptr);
  EXPECT_EQ(bad.result.error.Message(), "invalid argument \"tcsh\" for \"plovet completion\"");
  for (const char* shell : {"bash", "zsh", "fish", "powershell"}) {
    TreeRun ok({"completion", shell});
    EXPECT_FALSE(ok.result.error) << shell;
    EXPECT_NE(ok.out.str().find("__complete"), std::string::npos) << shell;
  }
}

}  // namespace
}  // namespace plovet::commands

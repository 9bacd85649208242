// Tests of the pure pieces of the file commands: remote-path arguments and slash paths.
#include "client/commands/files/file_paths.h"

#include <gtest/gtest.h>

namespace plovet::commands {
namespace {

TEST(ParsePlovetColonPath, SplitsAtTheFirstColonUnlessItLeads) {
  struct Case {
    std::string in, plovet, path;
  };
  for (const Case& c : std::vector<Case>{{"web:/etc/hosts", "web", "/etc/hosts"},
                                         {":x", "", ":x"},
                                         {"a:b:c", "a", "b:c"},
                                         {"web:", "web", ""},
                                         {"notes.txt", "", "notes.txt"},
                                         {"dir:file", "dir", "file"}}) {
    SCOPED_TRACE(c.in);
    const auto [plovet, path] = ParsePlovetColonPath(c.in);
    EXPECT_EQ(plovet, c.plovet);
    EXPECT_EQ(path, c.path);
  }
}

TEST(SlashPath, FollowsTheLexicalRules) {
  using namespace slashpath;
  EXPECT_EQ(Clean(""), ".");
  EXPECT_EQ(Clean("a//b/./c/.."), "a/b");
  EXPECT_EQ(Clean("/../a/"), "/a");
  EXPECT_EQ(Clean("../../a"), "../../a");
  EXPECT_EQ(Join("", "a"), "a");
  EXPECT_EQ(Join("/srv/tree", "sub/f"), "/srv/tree/sub/f");
  EXPECT_EQ(Dir("a/b/"), "a/b");
  EXPECT_EQ(Dir("name"), ".");
  EXPECT_EQ(Dir("/x"), "/");
  EXPECT_EQ(Base(""), ".");
  EXPECT_EQ(Base("/"), "/");
  EXPECT_EQ(Base("/srv/tree/"), "tree");
  EXPECT_EQ(Ext("/etc/app.conf"), ".conf");
  EXPECT_EQ(Ext("dir.d/file"), "");
  EXPECT_EQ(Ext(".bashrc"), ".bashrc");
}

}  // namespace
}  // namespace plovet::commands

#include "client/commands/exec/exec.h"

#include <gtest/gtest.h>

#include "client/commands/exec/exec_ports.h"

namespace plovet::commands {
namespace {

TEST(BuildExecEnv, SplitsTrimsAndAddsTheLocalTerminalVariablesNotGiven) {
  const base::MapEnv local{{"TERM", "xterm"}, {"COLORTERM", ""}, {"LANG", "C.UTF-8"}};
  struct Case {
    const char* name;
    std::string env_vars;
    bool tty;
    std::vector<std::string> want;
  } cases[] = {
      {"pieces trimmed", "A=1, B=2", false, {"A=1", "B=2"}},
      {"one comma gives two empty entries", ",", false, {"", ""}},
      {"nothing sends nothing", "", false, {}},
      {"terminal adds set variables", "", true, {"TERM=xterm", "LANG=C.UTF-8"}},
      {"a given TERM wins", "TERM=dumb", true, {"TERM=dumb", "LANG=C.UTF-8"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BuildExecEnv(c.env_vars, c.tty, local), c.want);
  }
}

TEST(FileFlags, SplitsAtTheFirstColonAndRejectsTextWithoutOne) {
  std::vector<FileSpec> files;
  FileFlags f(&files);
  EXPECT_FALSE(f.Set("a:b:c"));
  EXPECT_FALSE(f.Set(":"));
  ASSERT_EQ(files.size(), 2U);
  EXPECT_EQ(files[0].source, "a");
  EXPECT_EQ(files[0].dest, "b:c");
  EXPECT_EQ(f.String(), "[{a b:c} { }]");
  EXPECT_EQ(f.Set("a").Message(), R"(invalid file spec "a", expected source:dest format)");
  EXPECT_EQ(f.Type(), "file");
}

TEST(PortNotifications, RecordsTheSessionAndExitAndIgnoresWhatIsNotOfTheRightKind) {
  PortNotifications n;
  n.Handle(R"({"type":"session_info","session_id":"42"})");
  EXPECT_EQ(n.SessionID(), "");
  n.Handle(R"({"type":"session_info","session_id":42.9})");
  EXPECT_EQ(n.SessionID(), "42");
  n.Handle(R"({"type":"session_info","session_id":1000000})");
  EXPECT_EQ(n.SessionID(), "1000000");
  n.Handle(R"({"type":"session_info","session_id":1e300})");
  EXPECT_EQ(n.SessionID(), "1000000");
  for (const char* junk : {"not json", "[1]", R"({"type":5})", R"({"type":"other"})"})
    n.Handle(junk);
  EXPECT_FALSE(n.ExitSeen());
  n.Handle(R"({"type":"exit","exit_code":3})");
  EXPECT_TRUE(n.ExitSeen());
}

}  // namespace
}  // namespace plovet::commands

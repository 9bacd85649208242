// Tests of the argument validators, the exit-status errors and their mapping to statuses.
#include "client/commands/shared/args.h"

#include <sstream>

#include <gtest/gtest.h>

#include "client/commands/shared/errors.h"

namespace plovet::commands {
namespace {

struct Tree {
  cli::Command root{"plovet [flags] <command>", ""};
  cli::Command* sessions = nullptr;
  cli::Command* kill = nullptr;
  Tree() {
    sessions = &root.AddCommand(std::make_unique<cli::Command>("sessions <subcommand>", ""));
    kill = &sessions->AddCommand(std::make_unique<cli::Command>("kill", ""));
  }
};

TEST(Validators, FailWithTheirMessagesAsUsageErrors) {
  Tree t;
  struct Case {
    const char* name;
    cli::ArgsFunc validator;
    cli::Args args;
    std::string want;  // empty: accepted
  };
  const Case cases[] = {
      {"exact, none given", ExactArgs(1, "session ID required"), {}, "session ID required"},
      {"exact, two given",
       ExactArgs(1, "session ID required"),
       {"a", "b"},
       "unexpected argument 'b'"},
      {"exact, right count", ExactArgs(1, "session ID required"), {"a"}, ""},
      {"exact, default text for one", ExactArgs(1), {}, "sessions kill takes exactly 1 argument"},
      {"exact, default text for two",
       ExactArgs(2),
       {"a"},
       "sessions kill takes exactly 2 arguments"},
      {"minimum, message",
       MinimumNArgs(2, "source and destination required"),
       {"a"},
       "source and destination required"},
      {"minimum, default text", MinimumNArgs(2), {}, "sessions kill requires at least 2 arguments"},
      {"minimum, more is fine", MinimumNArgs(2), {"a", "b", "c"}, ""},
      {"maximum", MaximumNArgs(1), {"a", "b", "c"}, "unexpected argument 'b'"},
      {"no arguments", NoArgs(), {"x"}, "unexpected argument 'x'"},
      {"no arguments, none", NoArgs(), {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    base::Error err = c.validator(*t.kill, c.args);
    if (c.want.empty()) {
      EXPECT_FALSE(err) << err.Message();
      continue;
    }
    ASSERT_TRUE(err);
    EXPECT_EQ(err.Message(), c.want);
    const auto* usage = base::As<UsageError>(err);
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(usage->Hint(), "");
  }
}

TEST(SubcommandPath, LeavesTheRootOutBelowIt) {
  Tree t;
  EXPECT_EQ(SubcommandPath(*t.kill), (std::vector<std::string>{"sessions", "kill"}));
  EXPECT_EQ(SubcommandPath(t.root), (std::vector<std::string>{"plovet"}));
}

TEST(CutLast, SplitsAtTheLastSeparator) {
  EXPECT_EQ(CutLast("web:/a:b", ":"),
            std::make_tuple(std::string("web:/a"), std::string("b"), true));
  EXPECT_EQ(CutLast("plain", ":"), std::make_tuple(std::string("plain"), std::string(), false));
}

TEST(ExitStatusFor, MapsEachKindWithWhatTheUserSees) {
  Tree t;
  const base::Error canceled_usage = NewUsageError(base::Wrap(base::kCanceled, "dial"), "hint");
  struct Case {
    const char* name;
    base::Error err;
    const cli::Command* reached;
    int want_status;
    std::string want_err;
  };
  const Case cases[] = {
      {"success", {}, nullptr, 0, ""},
      {"cancelled, even inside a usage error", canceled_usage, t.kill, 1, ""},
      {"cancelled inside an exit error", NewExitError(5, base::Wrap(base::kCanceled, "stream")),
       t.kill, 1, ""},
      {"exit code passed on", base::Wrap(NewExitError(3), "remote"), nullptr, 3, ""},
      {"exit error inside a usage error", NewUsageError(NewExitError(4), "hint"), t.kill, 4, ""},
      {"exit code 0", NewExitError(0), nullptr, 0, ""},
      {"exit code 256 is no success", NewExitError(256), nullptr, 1, ""},
      {"exit code -1", NewExitError(-1), nullptr, 255, ""},
      {"usage error with hint", NewUsageError("command required", "Use 'plovet sessions'."), t.kill,
       2,
       "Error: command required\n\nUsage: plovet sessions kill [flags]\n\nUse 'plovet "
       "sessions'.\n"},
      {"usage error without a command reached", NewUsageError(base::Error()), nullptr, 2,
       "Error: bad arguments\n"},
      {"other", base::New("boom"), t.kill, 1, "Error: boom\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream err;
    EXPECT_EQ(ExitStatusFor(c.err, c.reached, err), c.want_status);
    EXPECT_EQ(err.str(), c.want_err);
  }
}

TEST(ExitError, TextIsTheInnerErrorsOrTheCode) {
  EXPECT_EQ(NewExitError(4).Message(), "exit code 4");
  EXPECT_EQ(NewExitError(4, base::New("exit status 4")).Message(), "exit status 4");
}

}  // namespace
}  // namespace plovet::commands

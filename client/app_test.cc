// Tests of the start-up steps: the debug pre-scan, the logger's target, and the run of the tree
// with its pre-run hook and exit statuses.
#include "client/app.h"

#include <sstream>

#include <gtest/gtest.h>

#include "lib/base/log.h"

namespace plovet::client {
namespace {

using Args = std::vector<std::string>;

TEST(DebugPreScan, TakesOutTheTwoExactFormsBeforeTheFirstDoubleDash) {
  struct Case {
    const char* name;
    Args in;
    std::string target;
    Args rest;
  };
  const Case cases[] = {
      {"none", {"plovet", "help"}, "", {"plovet", "help"}},
      {"bare means standard output", {"plovet", "--debug", "help"}, "stdout", {"plovet", "help"}},
      {"empty value: off", {"plovet", "--debug=", "help"}, "", {"plovet", "help"}},
      {"behind -- it belongs to the command",
       {"plovet", "--debug", "exec", "-s", "p", "--", "cmd", "--debug"},
       "stdout",
       {"plovet", "exec", "-s", "p", "--", "cmd", "--debug"}},
      {"file then bare: the last wins",
       {"plovet", "--debug=/tmp/x", "--debug"},
       "stdout",
       {"plovet"}},
      {"bare then file: the last wins",
       {"plovet", "--debug", "--debug=/tmp/x"},
       "/tmp/x",
       {"plovet"}},
      {"anywhere before --, behind the command's own arguments",
       {"plovet", "exec", "arg", "--debug=-"},
       "-",
       {"plovet", "exec", "arg"}},
      {"other forms are ordinary arguments",
       {"plovet", "--debugx", "-debug", "--debug", "file"},
       "stdout",
       {"plovet", "--debugx", "-debug", "file"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DebugScan s = DebugPreScan(c.in);
    EXPECT_EQ(s.target, c.target);
    EXPECT_EQ(s.args, c.rest);
  }
}

TEST(SetupLogger, NamesTheFileThatCannotBeOpened) {
  auto r = SetupLogger("/nonexistent-dir/debug.log");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Message(), "open /nonexistent-dir/debug.log: no such file or directory");
  ASSERT_TRUE(SetupLogger("").ok());
  EXPECT_FALSE(base::LogEnabled(base::LogLevel::kError));
}

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
  int hook_runs = 0;
};

RunResult RunWith(const Args& args) {
  RunResult r;
  std::ostringstream out, err;
  commands::GlobalContext gctx;
  gctx.version_full = "1.2.3 (abcdef1)";
  gctx.io.out = &out;
  gctx.io.err = &err;
  RunHooks hooks;
  hooks.start_update_check = [&](commands::GlobalContext&, const std::string& program) {
    ++r.hook_runs;
    EXPECT_EQ(program, "plovet");
    return std::function<void()>([&err] { err << "notice\n"; });
  };
  r.status = Run(base::Context::Background(), gctx, args, hooks);
  r.out = out.str();
  r.err = err.str();
  return r;
}

TEST(Run, StartsTheUpdateCheckOnlyForACommandThatReachesItsRunStep) {
  RunResult help = RunWith({"plovet", "--no-pager", "help", "help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.hook_runs, 1);
  EXPECT_EQ(help.err, "notice\n");

  for (const Args& args :
       {Args{"plovet", "--version"}, Args{"plovet", "--no-pager", "help", "-h"},
        Args{"plovet", "__complete", "help", ""}, Args{"plovet", "completion"}}) {
    SCOPED_TRACE(args.back());
    RunResult r = RunWith(args);
    EXPECT_EQ(r.hook_runs, 0);
    EXPECT_EQ(r.err.find("notice"), std::string::npos);
  }
  EXPECT_EQ(RunWith({"plovet", "--version"}).out, "plovet version 1.2.3 (abcdef1)\n");
}

TEST(Run, UpgradeReachesItsRunStepWithoutTheUpdateCheck) {
  // Without a configuration the channel cannot be recorded: the run step ran and failed.
  RunResult upgrade = RunWith({"plovet", "upgrade", "--set-channel", "beta"});
  EXPECT_EQ(upgrade.status, 1);
  EXPECT_EQ(upgrade.err, "Error: no configuration available\n");
  EXPECT_EQ(upgrade.hook_runs, 0);
}

TEST(Run, MapsTheOutcomeToTheStatusWithTheUsageLayout) {
  RunResult usage = RunWith({"plovet", "completion"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err,
            "Error: completion requires a shell name\n\nUsage: plovet completion "
            "<bash|zsh|fish|powershell>\n");
  RunResult flag = RunWith({"plovet", "help", "--bogus"});
  EXPECT_EQ(flag.status, 2);
  EXPECT_EQ(flag.err, "Error: unknown flag: --bogus\n\nUsage: plovet help [command]\n");
  RunResult failed = RunWith({"plovet", "--no-pager", "help", "nope"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, "Error: no help available for \"nope\"\n");
  RunResult root = RunWith({"plovet", "--no-pager"});
  EXPECT_EQ(root.status, 2);
  EXPECT_EQ(root.err, "");
  EXPECT_TRUE(root.out.starts_with("plovet - "));
}

}  // namespace
}  // namespace plovet::client

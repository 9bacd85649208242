// Tests of flag parsing, execution order and the command tree's helpers.
#include "lib/cli/command.h"

#include <functional>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/cli/testdata/test_tree.h"

namespace plovet::cli {
namespace {

using testing::BuildTestTree;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::TestState;

// One execution of the test tree with captured streams.
struct TreeRun {
  // The tree is built from `state` and its flags and log write back into it, so `state` is
  // declared first: members are initialized in declaration order, and the tree is also destroyed
  // before the state it refers to.
  TestState state;
  std::unique_ptr<Command> root = BuildTestTree(state);
  // The root is given pointers to these two streams, so a TreeRun has to stay where it was
  // constructed.
  std::ostringstream out;
  std::ostringstream err;
  // The command pointer in here refers to a node owned by `root`, so it is valid only as long as
  // the TreeRun lives.
  ExecuteResult result;

  // Does the whole run in the constructor, since a tree may be executed only once; a test that
  // needs another command line makes another TreeRun. `adjust` is the one chance to change the
  // tree, after it is built and before it is executed.
  explicit TreeRun(const Args& args, const std::function<void(Command&, TestState&)>& adjust = {}) {
    root->SetStreams({.out = &out, .err = &err});
    // Calling an empty std::function throws, so the default argument has to be skipped.
    if (adjust) adjust(*root, state);
    result = Execute(*root, base::Context::Background(), args);
  }
  // Gives an empty string for success, which lets the tables below state "no error" and an
  // expected message in the same field.
  [[nodiscard]] std::string Error() const {
    return result.error ? result.error.Message() : std::string();
  }
  [[nodiscard]] std::string Reached() const {
    return result.command ? result.command->CommandPath() : "<none>";
  }
};

// Each case checks a flag form from two sides: the bound variable shows the value that was stored,
// and the last log entry shows which words were left as positional. A flag that took one word too
// many or too few would change that entry.
TEST(Execute, ParsesEveryFlagForm) {
  struct Case {
    const char* name;
    Args args;
    std::string reached;
    // May be empty for cases where the words passed to the run step say enough.
    std::function<void(const TestState&)> check;
    // The command path and the positional words joined by blanks, as logged by the run step.
    std::string last_log;
  };
  const std::vector<Case> cases = {
      {"long with blank",
       {"exec", "--dir", "/tmp", "ls"},
       "cli_testprog exec",
       [](const TestState& s) { EXPECT_EQ(s.dir, "/tmp"); },
       "run cli_testprog exec ls"},
      {"long with equals",
       {"exec", "--dir=/a=b", "ls"},
       "cli_testprog exec",
       [](const TestState& s) { EXPECT_EQ(s.dir, "/a=b"); },
       "run cli_testprog exec ls"},
      {"long value may start with a dash",
       {"exec", "--dir", "-x", "ls"},
       "cli_testprog exec",
       [](const TestState& s) { EXPECT_EQ(s.dir, "-x"); },
       "run cli_testprog exec ls"},
      {"long empty value",
       {"exec", "--dir=", "ls"},
       "cli_testprog exec",
       [](const TestState& s) { EXPECT_EQ(s.dir, ""); },
       "run cli_testprog exec ls"},
      {"shorthand with blank",
       {"x", "-o", "acme", "ls"},
       "cli_testprog exec",
       [](const TestState& s) { EXPECT_EQ(s.org, "acme"); },
       "run cli_testprog exec ls"},
      {"shorthand attached",
       {"exec", "-oacme", "ls"},
       "cli_testprog exec",
       [](const TestState& s) { EXPECT_EQ(s.org, "acme"); },
       "run cli_testprog exec ls"},
      {"shorthand with equals",
       {"exec", "-o=acme", "ls"},
       "cli_testprog exec",
       [](const TestState& s) { EXPECT_EQ(s.org, "acme"); },
       "run cli_testprog exec ls"},
      {"grouped bool then value",
       {"exec", "-tn5", "ls"},
       "cli_testprog exec",
       [](const TestState& s) {
         // "-tn5" is read letter by letter: `t` is a bool and takes nothing, so reading goes on
         // with `n`, which takes the rest of the word, "5", as its value.
         EXPECT_TRUE(s.tty);
         EXPECT_EQ(s.count, 5);
       },
       "run cli_testprog exec ls"},
      {"grouped bool then value in next word",
       {"exec", "-to", "acme", "ls"},
       "cli_testprog exec",
       [](const TestState& s) {
         // In "-to" the value flag `o` is the last letter, so nothing is left in the word and the
         // next one, "acme", becomes its value.
         EXPECT_TRUE(s.tty);
         EXPECT_EQ(s.org, "acme");
       },
       "run cli_testprog exec ls"},
      {"bool alone",
       {"exec", "--tty", "ls"},
       "cli_testprog exec",
       [](const TestState& s) { EXPECT_TRUE(s.tty); },
       "run cli_testprog exec ls"},
      {"bool does not take the next word",
       {"exec", "-t", "false"},
       "cli_testprog exec",
       [](const TestState& s) { EXPECT_TRUE(s.tty); },
       "run cli_testprog exec false"},
      {"bool =false",
       {"exec", "--tty", "--tty=false", "ls"},
       "cli_testprog exec",
       [](const TestState& s) { EXPECT_FALSE(s.tty); },
       "run cli_testprog exec ls"},
      {"shorthand bool =false",
       {"exec", "-t=false", "ls"},
       "cli_testprog exec",
       [](const TestState& s) { EXPECT_FALSE(s.tty); },
       "run cli_testprog exec ls"},
      {"double dash ends flags",
       {"exec", "-t", "--", "ls", "--tty", "-o", "x"},
       "cli_testprog exec",
       [](const TestState& s) { EXPECT_EQ(s.org, ""); },
       "run cli_testprog exec ls --tty -o x"},
      {"interspersed flags",
       {"exec", "ls", "--tty", "arg", "-o", "acme"},
       "cli_testprog exec",
       [](const TestState& s) {
         // Flags are still recognized after the first positional word: "ls" and "arg" stay
         // positional, while `--tty` and `-o acme` around them are taken out.
         EXPECT_TRUE(s.tty);
         EXPECT_EQ(s.org, "acme");
       },
       "run cli_testprog exec ls arg"},
      {"single dash is a word",
       {"exec", "-", "ls"},
       "cli_testprog exec",
       {},
       "run cli_testprog exec - ls"},
      {"persistent flag before the subcommand word",
       {"-o", "exec", "exec", "ls"},
       "cli_testprog exec",
       [](const TestState& s) { EXPECT_EQ(s.org, "exec"); },
       "run cli_testprog exec ls"},
      {"persistent bool of a descendant before its word",
       {"--keep", "s", "-k", "list"},
       "cli_testprog sessions list",
       [](const TestState& s) { EXPECT_TRUE(s.keep); },
       "run cli_testprog sessions list"},
      {"root persistent flag before the word",
       {"--no-pager", "sessions", "list"},
       "cli_testprog sessions list",
       [](const TestState& s) { EXPECT_TRUE(s.no_pager); },
       "run cli_testprog sessions list"},
      {"root persistent flag inherited two levels down",
       {"sessions", "list", "--no-pager"},
       "cli_testprog sessions list",
       [](const TestState& s) { EXPECT_TRUE(s.no_pager); },
       "run cli_testprog sessions list"},
      {"repeatable flag keeps each value whole",
       {"exec", "--file", "a:b,c", "--file=d:e", "ls"},
       "cli_testprog exec",
       [](const TestState& s) { EXPECT_THAT(s.files, ElementsAre("a:b,c", "d:e")); },
       "run cli_testprog exec ls"},
      {"hidden flag still parses",
       {"exec", "--control", "ls"},
       "cli_testprog exec",
       [](const TestState& s) { EXPECT_TRUE(s.control); },
       "run cli_testprog exec ls"},
      {"disabled flag parsing passes every word",
       {"api", "-s", "p", "/v1", "--help", "--", "-k"},
       "cli_testprog api",
       {},
       "run cli_testprog api -s p /v1 --help -- -k"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TreeRun r(c.args);
    EXPECT_EQ(r.Error(), "");
    EXPECT_EQ(r.Reached(), c.reached);
    if (c.check) c.check(r.state);
    // An assertion rather than an expectation, because back() on an empty vector is undefined; a
    // failure here ends the test and leaves the remaining cases unrun.
    ASSERT_FALSE(r.state.log.empty());
    // Only the last entry is compared, since the pre-run hook logs its own entry ahead of the run
    // step.
    EXPECT_EQ(r.state.log.back(), c.last_log);
  }
}

// The expected texts are the parser's own, with nothing wrapped around them. They differ by form:
// an unknown long flag is named without its value ("--bogus=1" gives "--bogus"), while a shorthand
// error names both the letter and the word it stood in ('z' in -tz).
TEST(Execute, ReportsParserErrorsWithTheirTexts) {
  struct Case {
    Args args;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{"exec", "--bogus"}, "unknown flag: --bogus"},
      {{"exec", "--bogus=1"}, "unknown flag: --bogus"},
      {{"exec", "-tz"}, "unknown shorthand flag: 'z' in -tz"},
      {{"exec", "--dir"}, "flag needs an argument: --dir"},
      {{"exec", "-o"}, "flag needs an argument: 'o' in -o"},
      {{"exec", "-to"}, "flag needs an argument: 'o' in -to"},
      {{"exec", "---dir"}, "bad flag syntax: ---dir"},
      {{"exec", "--=x"}, "bad flag syntax: --=x"},
      {{"exec", "--tty=maybe"},
       R"(invalid argument "maybe" for "-t, --tty" flag: parsing "maybe": invalid syntax)"},
      {{"exec", "-n", "x"},
       R"(invalid argument "x" for "-n, --count" flag: parsing "x": invalid syntax)"},
      {{"exec", "--control=2"},
       R"(invalid argument "2" for "--control" flag: parsing "2": invalid syntax)"},
      {{"url", "update", "-a", "bad"},
       R"(invalid argument "bad" for "-a, --auth" flag: must be "public" or "plovet")"},
      // A command's own flags are not inherited by its siblings or parents.
      {{"sessions", "list", "--tty"}, "unknown flag: --tty"},
      {{"--tty", "exec"}, "unknown flag: --tty"},
      {{"--version", "exec"}, "unknown flag: --version"},
      {{"--no-pager=maybe", "exec"},
       R"(invalid argument "maybe" for "--no-pager" flag: parsing "maybe": invalid syntax)"},
      {{"exec", "--version"}, "unknown flag: --version"},
  };
  for (const auto& c : cases) {
    // The second word labels the case, so each entry in the table needs at least two words.
    SCOPED_TRACE(c.args[1]);
    TreeRun r(c.args);
    EXPECT_EQ(r.Error(), c.error);
    // Looks through the entire log for a run entry, so a command that ran despite the error is
    // caught wherever it was logged.
    EXPECT_THAT(r.state.log, ::testing::Not(::testing::Contains(::testing::StartsWith("run"))));
  }
}

// The function is set on the root alone, yet it handles an error two levels down, because a
// command without its own takes the nearest ancestor's. It is called with the command that failed,
// not with the one it was set on, hence "flag error of list".
TEST(Execute, PassesFlagErrorsThroughTheInheritedFlagErrorFunction) {
  TreeRun r({"sessions", "list", "--bogus"}, [](Command& root, TestState&) {
    root.flag_error_func = [](Command& cmd, base::Error err) {
      return base::Wrap(std::move(err), "flag error of " + cmd.Name());
    };
  });
  EXPECT_EQ(r.Error(), "flag error of list: unknown flag: --bogus");
  EXPECT_EQ(r.Reached(), "cli_testprog sessions list");

  // Flags that may not be given together are a wrong command line too.
  for (const Args& args :
       {Args{"proxy", "--ssh", "--stdio", "x"}, Args{"proxy", "--ssh", "--control"}}) {
    // Both command lines break an exclusive group containing `ssh`: the first together with
    // `stdio`, the second together with `control`.
    TreeRun group(args, [](Command& root, TestState&) {
      root.flag_error_func = [](Command& cmd, base::Error err) {
        return base::Wrap(std::move(err), "flag error of " + cmd.Name());
      };
    });
    // Only the start is compared, because the rest of the message names the group and so differs
    // between the two command lines.
    EXPECT_THAT(group.Error(),
                ::testing::StartsWith("flag error of proxy: if any flags in the group"));
    // The log need not be empty here: exclusive groups are checked after the pre-run hook, which
    // has already logged its entry. Only the run step must be absent.
    EXPECT_THAT(group.state.log, ::testing::Not(::testing::Contains(::testing::StartsWith("run"))));
  }
}

// A group given a word that names none of its subcommands is a failure the help function
// reports; its error (an exit status, say) is the result of the run, as for -h.
TEST(Execute, ReturnsTheErrorOfTheHelpFunction) {
  // Shared by the three runs below; each of them builds a fresh tree and installs this help
  // function on its root.
  auto adjust = [](Command& root, TestState&) {
    root.help_func = [](Command& cmd, const Args& args) -> base::Error {
      // Returns success for a runnable command and for a group named without further words. This
      // also guarantees that args[0] exists below.
      if (cmd.Runnable() || args.empty()) return {};
      cmd.Err() << "Error: Unknown " << cmd.Name() << " subcommand '" << args[0] << "'\n";
      return base::New("exit status 2");
    };
  };
  // `sessions` has no run step, so its help function is called with the leftover word "foo", and
  // the error it returns becomes the result of Execute.
  TreeRun unknown({"sessions", "foo"}, adjust);
  EXPECT_EQ(unknown.Error(), "exit status 2");
  EXPECT_EQ(unknown.Reached(), "cli_testprog sessions");
  EXPECT_EQ(unknown.err.str(), "Error: Unknown sessions subcommand 'foo'\n");
  // Here the explicit help flag leads to the same function; `-h` is removed and "foo" is still
  // handed over, so the result matches the run without the flag.
  TreeRun flag({"sessions", "-h", "foo"}, adjust);
  EXPECT_EQ(flag.Error(), "exit status 2");
  TreeRun alone({"sessions"}, adjust);
  EXPECT_EQ(alone.Error(), "");
}

// The order is proved by command lines that would trigger two steps at once, or by what the log
// lacks. With a missing argument the log is empty, so the validator came before the hook; with a
// missing required flag it holds just the "pre" entry, so the hook came before that check.
TEST(Execute, RunsTheStepsInOrder) {
  struct Case {
    const char* name;
    Args args;
    std::string error;
    // Compared whole and in order, so an unexpected extra step fails the case too.
    std::vector<std::string> log;
    std::string out;
    // Defaults to empty so that most cases can leave it out.
    std::function<void(Command&, TestState&)> adjust{};
  };
  const std::vector<Case> cases = {
      {"flag error beats help", {"exec", "--help", "--bogus"}, "unknown flag: --bogus", {}, ""},
      {"help beats version",
       {"--version", "--help"},
       "",
       {"help cli_testprog"},
       "help cli_testprog\n"},
      {"help with -h on a leaf",
       {"sessions", "kill", "-h", "a", "b"},
       "",
       {"help cli_testprog sessions kill a b"},
       "help cli_testprog sessions kill a b\n"},
      {"help=false does not show help",
       {"sessions", "list", "--help=false"},
       "",
       {"pre cli_testprog sessions list", "run cli_testprog sessions list"},
       "run cli_testprog sessions list\n"},
      {"version skips the hook and the run",
       {"--version", "extra"},
       "",
       {},
       "cli_testprog version 1.2.3\n"},
      {"group without run shows help",
       {"sessions"},
       "",
       {"help cli_testprog sessions"},
       "help cli_testprog sessions\n"},
      {"group help gets the unknown word",
       {"s", "foo"},
       "",
       {"help cli_testprog sessions foo"},
       "help cli_testprog sessions foo\n"},
      {"argument check before the hook",
       {"sessions", "kill"},
       "kill takes exactly 1 argument",
       {},
       ""},
      {"hook before required flags",
       {"url", "update"},
       R"(required flag(s) "auth" not set)",
       {"pre cli_testprog url update"},
       ""},
      {"required flags before exclusive groups",
       {"proxy", "--ssh", "--control"},
       R"(required flag(s) "no-pager", "stdio" not set)",
       {"pre cli_testprog proxy"},
       "",
       [](Command& root, TestState&) {
         // Makes two flags required that the command line omits, while `--ssh --control` also
         // breaks an exclusive group. Both checks would fail, so the error returned tells which
         // comes first. One flag is the command's own and the other is inherited, and both are
         // reported.
         root.FindChild("proxy")->Flags().Lookup("stdio")->required = true;
         root.PersistentFlags().Lookup("no-pager")->required = true;
       }},
      {"exclusive group before run",
       {"proxy", "--ssh", "-W", "h:22"},
       "if any flags in the group [ssh stdio] are set none of the others can be; "
       "[ssh stdio] were all set",
       {"pre cli_testprog proxy"},
       ""},
      {"exclusive names sorted",
       {"proxy", "--control", "--ssh"},
       "if any flags in the group [ssh control] are set none of the others can be; "
       "[control ssh] were all set",
       {"pre cli_testprog proxy"},
       ""},
      {"one of a group is fine",
       {"proxy", "--ssh", "22"},
       "",
       {"pre cli_testprog proxy", "run cli_testprog proxy 22"},
       "run cli_testprog proxy 22\n"},
      {"hook error stops the run",
       {"proxy", "22"},
       "hook says no",
       {},
       "",
       [](Command& root, TestState&) {
         // Replaces the root's hook, which is the one that logs the "pre" entries; that is why the
         // expected log is empty even though a hook ran.
         root.persistent_pre_run = [](Command&, const Args&) {
           return base::New("hook says no");
         };
       }},
      {"nearest hook wins",
       {"exec", "ls"},
       "",
       {"exec hook", "run cli_testprog exec ls"},
       "run cli_testprog exec ls\n",
       [](Command& root, TestState& state) {
         // The root's hook stays in place, but just one hook runs: the log has "exec hook" and no
         // "pre" entry.
         root.FindChild("exec")->persistent_pre_run = [&state](Command&, const Args&) {
           state.log.push_back("exec hook");
           return base::Error();
         };
       }},
      {"root accepts unknown words",
       {"foo", "bar"},
       "",
       {"pre cli_testprog", "run cli_testprog foo bar"},
       "run cli_testprog foo bar\n"},
      {"validator of valid args",
       {"completion", "tcsh"},
       R"(invalid argument "tcsh" for "cli_testprog completion")",
       {},
       ""},
      {"hidden command runs",
       {"keyring"},
       "",
       {"pre cli_testprog keyring", "run cli_testprog keyring"},
       "run cli_testprog keyring\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TreeRun r(c.args, c.adjust);
    EXPECT_EQ(r.Error(), c.error);
    EXPECT_THAT(r.state.log, ElementsAreArray(c.log));
    EXPECT_EQ(r.out.str(), c.out);
  }
}

// A flag error ends the run early, so a notice printed along with it must have come before
// parsing. The error stream holds the notice alone, because Execute returns the parser's error
// instead of printing it.
TEST(Execute, PrintsTheDeprecationNoticeBeforeAnythingElse) {
  TreeRun r({"url", "--bogus"});
  EXPECT_EQ(r.err.str(), "Command \"url\" is deprecated, use 'cli_testprog info' instead\n");
  EXPECT_EQ(r.Error(), "unknown flag: --bogus");
  TreeRun ok({"url"});
  EXPECT_EQ(ok.err.str(), "Command \"url\" is deprecated, use 'cli_testprog info' instead\n");
  EXPECT_EQ(ok.out.str(), "run cli_testprog url\n");
}

TEST(Execute, KeepsTheDoubleDashPositionVisible) {
  TreeRun r({"exec", "-t", "a", "--", "b", "--", "c"});
  ASSERT_EQ(r.Error(), "");
  // One positional word, "a", precedes the first "--"; `-t` is a flag and is not counted.
  EXPECT_EQ(r.result.command->ArgsLenAtDash(), 1);
  // Only the first "--" is removed. After it everything is positional, so the second one stays as
  // an ordinary word.
  EXPECT_THAT(r.result.command->ParsedArgs(), ElementsAre("a", "b", "--", "c"));
  TreeRun none({"exec", "a"});
  EXPECT_EQ(none.result.command->ArgsLenAtDash(), -1);
}

// The shared test tree accepts unknown words at its root, so this case needs a root of its own
// without a validator.
TEST(Execute, RefusesUnknownWordsForARootWithoutValidator) {
  auto root = std::make_unique<Command>("prog", "");
  // The run step succeeds, so an error can come only from the refusal of the word.
  root->run = [](Command&, const Args&) {
    return base::Error();
  };
  // Having a child is what turns the refusal on; without children, a root with no validator
  // accepts any words.
  root->AddCommand(std::make_unique<Command>("child", ""));
  std::ostringstream out;
  root->SetStreams({.out = &out, .err = &out});
  auto result = Execute(*root, base::Context::Background(), {"nope"});
  EXPECT_EQ(result.error.Message(), R"(unknown command "nope" for "prog")");
}

// Covers a command that gets its words unparsed and later parses a part of them itself, using
// ParseFlags outside Execute.
TEST(Command, PartialParseAfterDisabledFlagParsing) {
  TreeRun r({"api", "-s", "p1", "/v1/x", "--", "-k"});
  Command& api = *r.result.command;
  ASSERT_EQ(r.Error(), "");
  // The command re-enables parsing for the leading part of its words only.
  api.disable_flag_parsing = false;
  // A base::Error converts to true on failure, so false means success. `-s` takes "p1", the
  // closing "--" is dropped and "/v1/x" is the one positional word left.
  ASSERT_FALSE(api.ParseFlags({"-s", "p1", "/v1/x", "--"}));
  EXPECT_THAT(api.ParsedArgs(), ElementsAre("/v1/x"));
  EXPECT_EQ(r.state.plovet, "p1");
  EXPECT_EQ(api.ParseFlags({"-s"}).Message(), "flag needs an argument: 's' in -s");
}

TEST(Command, NamesPathsAndUseLines) {
  TestState state;
  auto root = BuildTestTree(state);
  // "s" is an alias; the paths below still show the real name, "sessions".
  Command& kill = *root->FindChild("s")->FindChild("kill");
  EXPECT_EQ(kill.Name(), "kill");
  EXPECT_EQ(kill.CommandPath(), "cli_testprog sessions kill");
  EXPECT_THAT(SubcommandPath(kill), ElementsAre("sessions", "kill"));
  EXPECT_THAT(SubcommandPath(*root->FindChild("exec")), ElementsAre("exec"));
  // The root's own name appears only for the root itself; the paths of the commands below leave it
  // out.
  EXPECT_THAT(SubcommandPath(*root), ElementsAre("cli_testprog"));
  // Compares pointers: an alias leads to the same node as the name.
  EXPECT_EQ(root->FindChild("session"), root->FindChild("sessions"));
  EXPECT_EQ(root->FindChild("nope"), nullptr);

  // The root's use text already contains "[flags]", so none is appended, whereas `kill` gets it at
  // the end.
  EXPECT_EQ(root->UseLine(), "cli_testprog [flags] <command>");
  EXPECT_EQ(kill.UseLine(), "cli_testprog sessions kill <id> [flags]");
  Command& completion = *root->FindChild("completion");
  completion.disable_flags_in_use_line = true;
  EXPECT_EQ(completion.UseLine(), "cli_testprog completion <bash|zsh|fish|powershell>");
}

// The words are written without their first dash, so "-dir" stands for `--dir` and "o" for `-o`.
TEST(Command, FlagTakesArg) {
  TestState state;
  auto root = BuildTestTree(state);
  const Command& exec = *root->FindChild("exec");
  struct Case {
    const char* word;
    bool takes;
  };
  // Groups are judged letter by letter: "tn" takes a value because the bool `t` is passed over and
  // `n` ends the word, "tt" has no value flag, and "zo" takes none because the unknown `z` comes
  // before `o`.
  const Case cases[] = {
      {"-dir", true}, {"-tty", false},      {"-dir=x", false}, {"-bogus", false}, {"o", true},
      {"t", false},   {"tn", true},         {"tt", false},     {"tz", false},     {"zo", false},
      {"-org", true}, {"-no-pager", false}, {"o=acme", false}, {"-help", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exec.FlagTakesArg(c.word), c.takes) << c.word;
  }
  // Before the command word, persistent flags of the commands below count: in
  // `-org acme exec -tty` the value "acme" is skipped and "exec" is found.
  const Case at_root[] = {
      {"-org", true},   {"o", true},          {"-plovet", true}, {"s", true},
      {"-keep", false}, {"k", false},         {"-tty", false},   {"t", false},
      {"ko", true},     {"-no-pager", false}, {"-bogus", false}, {"-org=x", false},
  };
  for (const auto& c : at_root) {
    // At the root, `--tty` is unknown because it is a local flag of `exec`, while "ko" takes a
    // value: both letters are persistent flags of commands further down, `k` being a bool.
    EXPECT_EQ(root->FlagTakesArg(c.word), c.takes) << "root " << c.word;
  }
}

// Formats a FlagSet directly, without a command around it.
TEST(FlagUsages, AlignsHelpTextsAndShowsDefaults) {
  FlagSet set;
  bool b = false;
  std::string s;
  std::string e;
  std::vector<std::string> arr;
  int64_t n = 0;
  set.Bool(&b, "tty", "t", false, "Allocate a pseudo-TTY");
  set.String(&s, "org", "o", "acme", "Organization to use");
  set.StringArray(&arr, "file", "", {}, "Upload file");
  set.Int(&n, "count", "", 3, "How many");
  // Hidden flags are left out of the listing, so "--secret" is missing from the expected text.
  set.Bool(&b, "secret", "", false, "Hidden").hidden = true;
  set.StringEnum(&e, "auth", "a", "public", {{"public", "Anyone"}, {"plovet", "Members"}},
                 "Auth type");
  std::vector<const Flag*> flags;
  for (const auto& f : set.All()) {
    // The set keeps ownership; these pointers are valid as long as `set` lives.
    flags.push_back(f.get());
  }
  // The help column starts three blanks after the longest entry, "--file stringArray", and flags
  // without a shorthand are indented so that the long names line up. A default is shown only when
  // it says something: false and the empty list are omitted, strings are quoted and numbers are
  // not.
  EXPECT_EQ(FlagUsages(flags),
            "  -t, --tty                Allocate a pseudo-TTY\n"
            "  -o, --org string         Organization to use (default \"acme\")\n"
            "      --file stringArray   Upload file\n"
            "      --count int          How many (default 3)\n"
            "  -a, --auth string        Auth type (default \"public\")\n");
}

TEST(EnumValue, ListsEveryVariantInOrder) {
  struct Case {
    std::vector<std::string> variants;
    std::string message;
  };
  // The wording depends on the count: one variant stands alone, two are joined by "or", and three
  // use commas with one before "or" as well. A quote inside a variant is escaped.
  const std::vector<Case> cases = {
      {{"x"}, R"(must be "x")"},
      {{"public", "plovet"}, R"(must be "public" or "plovet")"},
      {{"a", "b", "c"}, R"(must be "a", "b", or "c")"},
      {{"a\"q", "b"}, R"(must be "a\"q" or "b")"},
  };
  for (const auto& c : cases) {
    // The starting text is none of the variants, which shows that neither construction nor a
    // refused value touches the target.
    std::string target = "keep";
    EnumValue v(&target, c.variants);
    EXPECT_EQ(v.Set("zzz").Message(), c.message);
    EXPECT_EQ(target, "keep");
    EXPECT_FALSE(v.Set(c.variants.back()));
    EXPECT_EQ(v.String(), c.variants.back());
  }
}

TEST(ParseBool, AcceptsTheUsualSpellingsOnly) {
  for (const char* t : {"1", "t", "T", "TRUE", "true", "True"}) {
    EXPECT_TRUE(*ParseBool(t)) << t;
  }
  for (const char* f : {"0", "f", "F", "FALSE", "false", "False"}) {
    EXPECT_FALSE(*ParseBool(f)) << f;
  }
  // Matching is exact: there is no trimming of blanks, and mixed case such as "tRUE" is refused
  // although "TRUE" and "True" are accepted.
  for (const char* bad : {"", "yes", "tRUE", " true"}) {
    EXPECT_FALSE(ParseBool(bad).ok()) << bad;
  }
}

TEST(Command, DefaultUsageListsChildrenAndFlags) {
  auto root = std::make_unique<Command>("prog", "A program");
  bool quiet = false;
  root->PersistentFlags().Bool(&quiet, "quiet", "q", false, "Say less");
  // The use text carries "[flags]" in the middle, so the usage line must not append it again.
  auto& child = root->AddCommand(std::make_unique<Command>("go [flags] <where>", "Go somewhere"));
  child.run = [](Command&, const Args&) {
    return base::Error();
  };
  std::ostringstream out;
  root->SetStreams({.out = &out, .err = &out});
  // No help function is set on either command, so this exercises the default one, and `--help`
  // itself is added by Execute.
  auto result = Execute(*root, base::Context::Background(), {"go", "--help"});
  EXPECT_FALSE(result.error);
  // The child's own flags and those inherited from the root are printed as separate blocks, each
  // aligned to its own longest entry.
  EXPECT_EQ(out.str(),
            "Go somewhere\n\n"
            "Usage:\n  prog go [flags] <where>\n\n"
            "Flags:\n  -h, --help   help for go\n\n"
            "Global Flags:\n  -q, --quiet   Say less\n");
}

// A root with three lazily built children: "a" (alias "x"), "b" with a persistent flag, "c".
struct LazyTree {
  // Names in the order their builders ran, which is how the tests see what was built.
  std::vector<std::string> built;
  std::string flag_value;
  std::unique_ptr<Command> root = std::make_unique<Command>("prog", "");
  std::ostringstream out;

  LazyTree() {
    root->version = "1.0";
    root->SetStreams({.out = &out, .err = &out});
    // The builders run long after this constructor has returned, so they copy `name` and `aliases`
    // and reach the members through `this`; a LazyTree must therefore not be moved.
    auto add = [this](const std::string& name, std::vector<std::string> aliases) {
      root->AddLazyCommand(name, aliases, [this, name, aliases] {
        built.push_back(name);
        auto c = std::make_unique<Command>(name, "");
        // A lazy command is looked up by the names registered for it, so the built command has to
        // carry the same aliases.
        c->aliases = aliases;
        c->run = [](Command&, const Args&) {
          return base::Error();
        };
        // Only "b" defines a flag, and the root cannot know of it until "b" has been built.
        if (name == "b") c->PersistentFlags().String(&flag_value, "org", "", "", "");
        return c;
      });
    };
    add("a", {"x"});
    add("b", {});
    add("c", {});
  }
  // Call it once per LazyTree, as a tree is executed once.
  ExecuteResult Run(const Args& args) { return Execute(*root, base::Context::Background(), args); }
};

TEST(LazyCommand, IsBuiltOnlyWhenTheRunNeedsIt) {
  {
    LazyTree t;
    // The version flag belongs to the root and no word names a child, so the run ends without
    // building one.
    EXPECT_FALSE(t.Run({"--version"}).error);
    EXPECT_EQ(t.out.str(), "prog version 1.0\n");
    EXPECT_TRUE(t.built.empty());
  }
  {
    LazyTree t;
    const auto r = t.Run({"c"});
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.command->CommandPath(), "prog c");
    // "c" was added last, yet finding it does not build "a" and "b": the registered names are
    // compared first.
    EXPECT_THAT(t.built, ElementsAre("c"));
  }
  {
    LazyTree t;
    // The alias "x" is matched from the registration too, so "a" is built only after it has been
    // chosen.
    EXPECT_EQ(t.Run({"x"}).command->CommandPath(), "prog a");
    EXPECT_THAT(t.built, ElementsAre("a"));
  }
  {
    // A flag given before its command's word is looked for below: every child is built, and
    // the tree keeps its order.
    LazyTree t;
    // The root has no `--org`, so the flags of the commands below decide that "acme" is its value
    // and that "b" is the command word.
    const auto r = t.Run({"--org", "acme", "b"});
    EXPECT_FALSE(r.error);
    EXPECT_EQ(t.flag_value, "acme");
    std::vector<std::string> names;
    for (const auto& c : t.root->Children())
      names.push_back(c->Name());
    EXPECT_THAT(names, ElementsAre("a", "b", "c"));
    // A command built on demand is linked to its parent like one added directly.
    EXPECT_EQ(t.root->Children()[1]->Parent(), t.root.get());
  }
}

}  // namespace
}  // namespace plovet::cli

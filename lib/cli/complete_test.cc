// Tests of the completion protocol: candidates and directives for the test tree.
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/cli/command.h"
#include "lib/cli/testdata/test_tree.h"

namespace plovet::cli {
namespace {

using testing::BuildTestTree;
using testing::TestState;

// The outcome of one completion run. The two streams are held apart so that a test can check that
// only candidates and the directive line reach the shell, with nothing on the error stream.
struct Answer {
  std::string out;
  std::string err;
  TestState state;
};

// Goes through Execute with the whole command line, so the dispatch of the completion word is
// covered too. Each call builds its own tree, since completion parses the flags already typed and
// their values would otherwise carry over into the next case.
Answer Ask(const Args& args) {
  Answer a;
  auto root = BuildTestTree(a.state);
  std::ostringstream out;
  std::ostringstream err;
  // Streams set on the root also capture what Complete writes through the Out() of the subcommand
  // it found.
  root->SetStreams({.out = &out, .err = &err});
  auto result = Execute(*root, base::Context::Background(), args);
  // Holds even for words with an unknown flag or a bad value, because Complete discards the parse
  // error. The check does not stop the run, so the output is still compared.
  EXPECT_FALSE(result.error);
  a.out = out.str();
  a.err = err.str();
  return a;
}

TEST(Complete, OffersCandidatesWithDirectives) {
  struct Case {
    const char* name;
    // The completion word comes first and the word being typed last; an empty last word means that
    // a new word is about to start.
    Args args;
    // Compared exactly, so order counts: local flags come before inherited ones, and the directive
    // number closes the output.
    std::string out;
  };
  // In {"exec", "-o", "acme", "-s", ""} the empty word is taken off, -s is left waiting for a
  // value and is dropped before parsing, and -o is parsed as acme, which narrows the answer to
  // alpha and apple. In "-to" the o ends the group, so the next word is its value; in "-oacme" the
  // value is already there, so arguments are completed and the answer is ":0". Values from a
  // completion function are not filtered by prefix, which is why "a" still yields beta.
  const std::vector<Case> cases = {
      {"subcommands without hidden or deprecated ones",
       {"__complete", ""},
       "exec\tRun a command\nsessions\tManage sessions\nproxy\tForward ports\n"
       "api\tCall the API\nfile\tWork with files\ncompletion\tGenerate completion scripts\n:4\n"},
      {"no words at all is the empty word",
       {"__completeNoDesc"},
       "exec\nsessions\nproxy\napi\nfile\ncompletion\n:4\n"},
      {"subcommands by prefix of the name", {"__complete", "s"}, "sessions\tManage sessions\n:4\n"},
      {"without descriptions", {"__completeNoDesc", "se"}, "sessions\n:4\n"},
      {"below an alias",
       {"__complete", "s", ""},
       "list\tList sessions\nkill\tKill a session\n:4\n"},
      {"argument function",
       {"__complete", "sessions", "kill", ""},
       "s-1\tbash\ns-2\tvim notes.md\n:4\n"},
      {"argument function given earlier args",
       {"__complete", "sessions", "kill", "s-1", ""},
       ":4\n"},
      {"valid args list", {"__complete", "completion", "f"}, "fish\n:4\n"},
      {"leaf without completion allows files", {"__complete", "exec", "ls", ""}, ":0\n"},
      {"flag names by prefix, hidden left out",
       {"__complete", "exec", "--c"},
       "--count\tHow many times\n:4\n"},
      {"inherited flags too",
       {"__complete", "sessions", "list", "--"},
       "--help\thelp for list\n--keep\tKeep the sessions' output\n--no-pager\tWrite help output to "
       "stdout instead of the system "
       "pager\n:4\n"},
      {"a lone dash adds shorthands",
       {"__complete", "sessions", "kill", "-"},
       "--help\thelp for kill\n-h\thelp for kill\n--keep\tKeep the sessions' output\n"
       "-k\tKeep the sessions' output\n--no-pager\tWrite help output to stdout instead "
       "of the system pager\n:4\n"},
      {"flag value after the flag word",
       {"__complete", "exec", "--org", "a"},
       "beta\tBeta Ltd\nacme\tAcme Corp\nacorn\n:4\n"},
      {"flag value after a shorthand group",
       {"__complete", "exec", "-to", ""},
       "beta\tBeta Ltd\nacme\tAcme Corp\nacorn\n:4\n"},
      {"flag value in the same word keeps the flag part",
       {"__complete", "exec", "--org=a"},
       "--org=beta\tBeta Ltd\n--org=acme\tAcme Corp\n--org=acorn\n:4\n"},
      {"shorthand value in the same word",
       {"__completeNoDesc", "exec", "-o="},
       "-o=beta\n-o=acme\n-o=acorn\n:4\n"},
      {"earlier flags reach the completion function",
       {"__complete", "exec", "-o", "acme", "-s", ""},
       "alpha\napple\n:4\n"},
      {"persistent flag before the subcommand word",
       {"__complete", "-o", "acme", "x", "--plovet", "a"},
       "alpha\napple\n:4\n"},
      {"flag without completion allows files", {"__complete", "exec", "--dir", ""}, ":0\n"},
      {"a value-taking shorthand inside a group holds its value",
       {"__complete", "exec", "-oacme", ""},
       ":0\n"},
      {"enumeration flag",
       {"__complete", "url", "update", "--auth", ""},
       "public\tAnyone\nplovet\tMembers only\n:4\n"},
      {"after the double dash no flags", {"__complete", "exec", "--", "--t"}, ":0\n"},
      {"disabled flag parsing offers no flags", {"__complete", "api", "--"}, ":0\n"},
      {"extension filter", {"__complete", "file", "edit", ""}, "md\ntxt\n:8\n"},
      {"directory filter", {"__complete", "file", "pull", "x", ""}, ":16\n"},
      {"unknown flag in the words is ignored",
       {"__complete", "exec", "--bogus", "-s", ""},
       "zeta\n:4\n"},
      {"shorthand of a command below, before its word",
       {"__complete", "-o", ""},
       "beta\tBeta Ltd\nacme\tAcme Corp\nacorn\n:4\n"},
      {"a flag of a command below, before its word, reaches the completion function",
       {"__complete", "-o", "acme", "-s", ""},
       "alpha\napple\n:4\n"},
      {"long flag of a command below, before its word",
       {"__completeNoDesc", "--org", "a"},
       "beta\nacme\nacorn\n:4\n"},
      {"flags after an unknown flag still count",
       {"__complete", "exec", "--bogus", "-o", "acme", "-s", ""},
       "alpha\napple\n:4\n"},
      {"flags after an unknown shorthand still count",
       {"__complete", "exec", "-zo", "acme", "--plovet", ""},
       "alpha\napple\n:4\n"},
      {"flags after a bad value still count",
       {"__complete", "exec", "--count", "many", "-o", "acme", "-s", ""},
       "alpha\napple\n:4\n"},
  };
  for (const auto& c : cases) {
    // All cases share the same checks below, so the name is what tells a failing case apart.
    SCOPED_TRACE(c.name);
    Answer a = Ask(c.args);
    EXPECT_EQ(a.out, c.out);
    EXPECT_EQ(a.err, "");
  }
}

// Completion finds the command and parses its flags but must not run it. "--version" is the word
// being typed here, while "--help" is followed by an empty word and so is among the flags parsed.
TEST(Complete, RunsNoHookAndNoCommand) {
  for (const Args& args : {Args{"__complete", "exec", "ls", ""}, Args{"__complete", "url", ""},
                           Args{"__complete", "--version"}, Args{"__complete", "--help", ""}}) {
    Answer a = Ask(args);
    // The second word differs in all four inputs and so identifies the one that failed.
    EXPECT_THAT(a.state.log, ::testing::IsEmpty()) << args[1];
    // A deprecated command prints no notice into the shell's completion output.
    EXPECT_EQ(a.err, "");
  }
}

}  // namespace
}  // namespace plovet::cli

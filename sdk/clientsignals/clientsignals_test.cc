// Detection of client signals from an injected environment and parent process.
#include "sdk/clientsignals/clientsignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace plovet::clientsignals {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

using EnvMap = std::map<std::string, std::string>;

// Checks the detection functions one by one, then Detect as a whole and the two rendered forms.
// Nearly all facts are injected: variables through a MapEnv filled here, process names through a
// temporary directory laid out like the process file system, and descriptors opened by the test.
// The results therefore do not depend on the shell, CI system or terminal that runs the tests. The
// exception is one lookup that reads this process's own name from the real file system.
base::MapEnv FromMap(const EnvMap& vars) {
  base::MapEnv env;
  for (const auto& [name, value] : vars)
    env.Set(name, value);
  return env;
}

// Most cases set two variables that compete, so the expected source shows which of them won and
// not just that an agent was found.
TEST(DetectAgent, FollowsPrecedenceAndSanitising) {
  struct Case {
    const char* name;
    EnvMap env;
    std::string agent;
    std::string source;
  };
  // These two lengths sit on either side of the limit: 64 is accepted, 65 is refused and the
  // search goes on to the table.
  const std::string letters64(64, 'a');
  const std::string letters65(65, 'a');
  const Case cases[] = {
      {"nothing set", {}, "", ""},
      {"invoked-by trimmed and lower-cased",
       {{"ZAM_INVOKED_BY", "  My-Agent \t"}},
       "my-agent",
       "env:ZAM_INVOKED_BY"},
      {"invoked-by beats the table",
       {{"ZAM_INVOKED_BY", "mine"}, {"CLAUDECODE", "1"}},
       "mine",
       "env:ZAM_INVOKED_BY"},
      {"invoked-by of 64 letters",
       {{"ZAM_INVOKED_BY", letters64}},
       letters64,
       "env:ZAM_INVOKED_BY"},
      {"invoked-by with a slash falls through",
       {{"ZAM_INVOKED_BY", "my/agent"}, {"CLAUDECODE", "1"}},
       "claude-code",
       "env:CLAUDECODE"},
      {"invoked-by with a leading hyphen falls through",
       {{"ZAM_INVOKED_BY", "-agent"}, {"CLAUDECODE", "1"}},
       "claude-code",
       "env:CLAUDECODE"},
      {"invoked-by of 65 letters falls through",
       {{"ZAM_INVOKED_BY", letters65}, {"CLAUDECODE", "1"}},
       "claude-code",
       "env:CLAUDECODE"},
      {"blank invoked-by falls through to AGENT",
       {{"ZAM_INVOKED_BY", "   "}, {"AGENT", "Helper"}},
       "helper",
       "env:AGENT"},
      {"value test refuses other values",
       {{"CLAUDECODE", "0"}, {"CLAUDE_CODE_ENTRYPOINT", ""}},
       "claude-code",
       "env:CLAUDE_CODE_ENTRYPOINT"},
      {"value test is case-sensitive", {{"TERM_PROGRAM", "Kiro"}}, "", ""},
      {"earlier row wins",
       {{"CURSOR_AGENT", "x"}, {"CODEX_SANDBOX", "seatbelt"}},
       "codex",
       "env:CODEX_SANDBOX"},
      {"table beats AGENT", {{"AGENT", "other"}, {"REPL_ID", ""}}, "replit", "env:REPL_ID"},
      {"invalid AGENT is ignored", {{"AGENT", "a b"}}, "", ""},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, since all cases share the same two checks.
    SCOPED_TRACE(c.name);
    const auto [agent, source] = DetectAgent(FromMap(c.env));
    EXPECT_EQ(agent, c.agent);
    EXPECT_EQ(source, c.source);
  }
}

// Written out independently of the table in the code, so a typo in either shows.
TEST(DetectAgent, MatchesEveryMarkerVerbatim) {
  // A null near_miss marks a variable for which no refused value is tried.
  struct Row {
    const char* agent;
    const char* variable;
    const char* value;      // a value that matches
    const char* near_miss;  // for value tests: a value that must not match
  };
  const Row rows[] = {
      {"claude-code", "CLAUDECODE", "1", "true"},
      {"claude-code", "CLAUDE_CODE_ENTRYPOINT", "", nullptr},
      {"pi", "PI_CODING_AGENT", "true", "1"},
      {"openclaw", "OPENCLAW_SHELL", "exec", "Exec"},
      {"openclaw", "OPENCLAW_CLI", "1", "0"},
      {"goose", "GOOSE_TERMINAL", "1", "yes"},
      {"hermes", "HERMES_SESSION_ID", "abc", nullptr},
      {"codex", "CODEX_SANDBOX", "", nullptr},
      {"codex", "CODEX_THREAD_ID", "t", nullptr},
      {"cursor", "CURSOR_TRACE_ID", "", nullptr},
      {"cursor", "CURSOR_AGENT", "1", nullptr},
      {"gemini-cli", "GEMINI_CLI", "", nullptr},
      {"kiro", "TERM_PROGRAM", "kiro", "Kiro"},
      {"antigravity", "ANTIGRAVITY_AGENT", "", nullptr},
      {"augment", "AUGMENT_AGENT", "", nullptr},
      {"replit", "REPL_ID", "r", nullptr},
      {"opencode", "OPENCODE", "", nullptr},
      {"opencode", "OPENCODE_CALLER", "", nullptr},
      {"opencode", "OPENCODE_CLIENT", "", nullptr},
      {"copilot", "COPILOT_MODEL", "", nullptr},
      {"copilot", "COPILOT_ALLOW_ALL", "", nullptr},
      {"kilo-code", "KILO_PLATFORM", "vscode", "VSCode"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.variable);
    // Only this row's variable is set, so no other row can match and the table's order plays no
    // part.
    const auto [agent, source] = DetectAgent(FromMap({{r.variable, r.value}}));
    EXPECT_EQ(agent, r.agent);
    EXPECT_EQ(source, std::string("env:") + r.variable);
    // With the refused value nothing else is set either, so the result must be no agent at all.
    if (r.near_miss != nullptr) {
      EXPECT_EQ(DetectAgent(FromMap({{r.variable, r.near_miss}})).first, "");
    }
  }
}

TEST(IsCI, CountsAnExistingVariableWhateverItsValue) {
  EXPECT_FALSE(IsCI(FromMap({})));
  EXPECT_TRUE(IsCI(FromMap({{"CI", ""}})));
  // "false" still counts as CI, because only the variable's existence is looked at.
  EXPECT_TRUE(IsCI(FromMap({{"CI", "false"}})));
  EXPECT_TRUE(IsCI(FromMap({{"GITHUB_ACTIONS", ""}})));
}

TEST(ClassifyParentName, NormalisesThenLooksUpExactly) {
  // The near misses show that the lookup is exact once the name is normalised: "C.EXE" becomes
  // "c", which is not "cmd", and "nodejs" and "python3.12" are not taken for "node" and "python".
  // "fish/" loses its slash first and matches.
  const std::pair<const char*, const char*> cases[] = {
      {"bash", "shell"},       {"Bash", "shell"},
      {"bash.exe", "shell"},   {"/usr/bin/zsh", "shell"},
      {"C.EXE", "other"},      {"PowerShell.exe", "shell"},
      {"fish/", "shell"},      {"node", "node"},
      {"nodejs", "other"},     {"python3", "python"},
      {"python3.12", "other"}, {"python.exe.exe", "other"},
      {"", "other"},           {"/", "other"},
  };
  for (const auto& [name, want] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ClassifyParentName(name), want);
  }
}

// A directory of its own for each test, removed with its contents at the end of the scope. Copying
// is off because two owners would both remove the same path.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the chosen name over the X characters, so it needs a writable string and not
    // a literal.
    std::string templ = (std::filesystem::temp_directory_path() / "signals-XXXXXX").string();
    path_ = mkdtemp(templ.data());
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() { std::filesystem::remove_all(path_); }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // Creates the parent directories first, so "4242/comm" works in an empty directory. The stream
  // is a temporary that closes at the end of its statement, so the content can be read back
  // straight away.
  void Write(const std::string& rel, const std::string& content) const {
    std::filesystem::create_directories((path_ / rel).parent_path());
    std::ofstream(path_ / rel) << content;
  }

 private:
  std::filesystem::path path_;
};

TEST(ParentBucket, ReadsTheInjectedProcessFileSystem) {
  const TempDir proc;
  // The blanks before the name and the newline after it must both be trimmed away.
  proc.Write("4242/comm", "  python3\n");
  proc.Write("77/comm", "bash\n");
  EXPECT_EQ(LookupParentName(4242, proc.path().string()), "python3");
  // No directory was written for 99, so the read fails and the name comes back empty instead of an
  // error.
  EXPECT_EQ(LookupParentName(99, proc.path().string()), "");

  // The parent is 77, whose file says "bash". Members not named here keep their defaults, which
  // ParentBucket does not read.
  Environment env{.procfs_root = proc.path().string(), .parent_pid = [] {
                    return 77;
                  }};
  EXPECT_EQ(ParentBucket(env), "shell");
  env.parent_pid = [] {
    return 99;
  };  // no such process: unreadable name
  EXPECT_EQ(ParentBucket(env), "other");
}

TEST(LookupParentName, ReadsTheRealParentByDefault) {
  // This test's own process is a real process whose name can be read.
  EXPECT_FALSE(LookupParentName(static_cast<int>(getpid())).empty());
}

TEST(IsInteractiveFile, CountsOnlyCharacterDevices) {
  const TempDir dir;
  dir.Write("plain", "x");
  const int regular = open((dir.path() / "plain").c_str(), O_RDONLY | O_CLOEXEC);
  // The null device is a character device like a terminal, so output sent there counts as
  // interactive.
  const int null_device = open("/dev/null", O_WRONLY | O_CLOEXEC);
  int pipe_fds[2] = {-1, -1};
  ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
  ASSERT_GE(regular, 0);
  ASSERT_GE(null_device, 0);

  EXPECT_FALSE(IsInteractiveFile(regular));
  EXPECT_TRUE(IsInteractiveFile(null_device));
  // A pipe is what standard output is when another program reads it, and it must not count.
  EXPECT_FALSE(IsInteractiveFile(pipe_fds[1]));
  close(regular);
  close(null_device);
  close(pipe_fds[0]);
  close(pipe_fds[1]);
  // Nothing is opened after the closes above, so the old number does not refer to another file of
  // this test.
  EXPECT_FALSE(IsInteractiveFile(regular));  // closed: status unreadable
}

TEST(Detect, GathersEveryFactFromTheInjectedEnvironment) {
  const TempDir proc;
  proc.Write("10/comm", "node\n");
  const int null_device = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(null_device, 0);
  // Environment keeps a pointer to the variables, so they need a named object that outlives the
  // Detect call.
  const base::MapEnv vars = FromMap({{"CI", ""}, {"GEMINI_CLI", "1"}});
  const Environment env{
      .env = &vars,
      .procfs_root = proc.path().string(),
      .parent_pid = [] { return 10; },
      .stdout_fd = null_device,
  };
  // Compares the whole struct with its defaulted equality, so a field added to Signals is compared
  // here too.
  EXPECT_EQ(Detect(env), (Signals{.Interactive = true,
                                  .Parent = "node",
                                  .Agent = "gemini-cli",
                                  .AgentSource = "env:GEMINI_CLI",
                                  .CI = true}));
  // Closed only now, since Detect reads the descriptor's status.
  close(null_device);
}

TEST(HeadersFor, SendsAgentAndCIOnlyWhenPresent) {
  const Signals bare{.Interactive = false, .Parent = "other"};
  // ElementsAre checks the complete list in order, so a stray agent or CI header would fail as
  // well.
  EXPECT_THAT(HeadersFor(bare, kDefaultPrefix), ElementsAre(Pair("Zam-Client-Interactive", "false"),
                                                            Pair("Zam-Client-Parent", "other")));
  EXPECT_EQ(UserAgentSuffix(bare), "(interactive=false; parent=other)");

  const Signals full{.Interactive = true,
                     .Parent = "shell",
                     .Agent = "my-agent",
                     .AgentSource = "env:ZAM_INVOKED_BY",
                     .CI = true};
  // The lower-case prefix shows that the whole name is respelled, prefix included, and that "CI"
  // goes out as "Ci".
  EXPECT_THAT(
      HeadersFor(full, "x-pre"),
      ElementsAre(Pair("X-Pre-Client-Interactive", "true"), Pair("X-Pre-Client-Parent", "shell"),
                  Pair("X-Pre-Client-Agent", "my-agent"),
                  Pair("X-Pre-Client-Agent-Source", "env:ZAM_INVOKED_BY"),
                  Pair("X-Pre-Client-Ci", "true")));
  EXPECT_EQ(UserAgentSuffix(full), "(interactive=true; parent=shell; agent=my-agent)");
}

}  // namespace
}  // namespace plovet::clientsignals

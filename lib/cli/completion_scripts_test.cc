// Tests of the completion scripts in real shells, driving the test program's __complete.
#include "lib/cli/completion_scripts.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/base/child_process.h"

namespace plovet::cli {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A private directory holding the script and the driver, and serving as HOME for the shell.
class ShellRun {
 public:
  explicit ShellRun(Shell shell) {
    std::string tmpl = (fs::temp_directory_path() / "cli_shell_XXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
    script_ = dir_ / "completion";
    std::ofstream(script_) << CompletionScript(shell, "cli_testprog");
  }
  // A shell that is still exiting may write into the folder while it goes; a leftover folder
  // in /tmp is no reason to abort the test binary.
  ~ShellRun() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  ShellRun(const ShellRun&) = delete;
  ShellRun& operator=(const ShellRun&) = delete;

  [[nodiscard]] std::string script() const { return script_.string(); }
  // Files for file-name completion, in the folder the shell starts in.
  void AddFiles() {
    for (const char* name : {"notes.md", "todo.txt", "photo.png"}) {
      std::ofstream(dir_ / name);
    }
    fs::create_directory(dir_ / "sub");
  }

  // Runs `shell_argv driver` with the test program's folder first on PATH; gives its output.
  std::string Run(const std::string& shell_cmd, const std::string& driver) {
    const fs::path file = dir_ / "driver";
    std::ofstream(file) << driver;
    const std::string prog_dir = fs::path(CLI_TESTPROG).parent_path().string();
    const std::string cmd = "cd '" + dir_.string() + "' && env HOME='" + dir_.string() +
                            "' XDG_CONFIG_HOME='" + dir_.string() + "' XDG_DATA_HOME='" +
                            dir_.string() + "' PATH='" + prog_dir + ":/usr/bin:/bin' " + shell_cmd +
                            " '" + file.string() + "' 2>&1";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) return "popen failed";
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) {
      out.append(buf, n);
    }
    ::pclose(p);
    return out;
  }

 private:
  fs::path dir_;
  fs::path script_;
};

bool HaveProgram(const char* name) {
  return base::FindProgram(name).ok();
}

constexpr const char* kBashCompletion = "/usr/share/bash-completion/bash_completion";

struct BashCase {
  const char* name;
  std::vector<std::string> words;  // as bash splits them (COMP_WORDBREAKS included)
  int comp_type;
  std::string reply;
};

// Each case sets COMP_WORDS, COMP_CWORD, COMP_LINE and COMP_POINT as readline would and prints
// COMPREPLY one entry a line between markers.
std::string BashDriver(const std::string& script, bool with_bash_completion,
                       const std::vector<BashCase>& cases) {
  std::string d = "set +o history\n";
  if (with_bash_completion) d += std::string("source ") + kBashCompletion + "\n";
  d += "source '" + script + "'\n";
  for (const auto& c : cases) {
    std::string words;
    std::string line;
    for (size_t i = 0; i < c.words.size(); ++i) {
      words += "'" + c.words[i] + "' ";
      // Words split at a break character were typed without blanks between them.
      auto is_break = [](const std::string& w) {
        return w == "=" || w == ":";
      };
      const bool glued = is_break(c.words[i]) || (i > 0 && is_break(c.words[i - 1]));
      line += (i > 0 && !glued ? " " : "") + c.words[i];
    }
    d += fmt::format(
        "COMP_WORDS=({}); COMP_CWORD={}; COMP_LINE='{}'; COMP_POINT=${{#COMP_LINE}}; "
        "COMP_TYPE={}; COMPREPLY=()\n",
        words, c.words.size() - 1, line, c.comp_type);
    // Readline shows the candidates sorted, whatever their order.
    d += "__cli_testprog_complete\necho \"<<${#COMPREPLY[@]}\"\nprintf '%s\\n' "
         "\"${COMPREPLY[@]}\" | LC_ALL=C sort\necho '>>'\n";
  }
  return d;
}

std::string Expected(const std::vector<BashCase>& cases) {
  std::string out;
  for (const auto& c : cases) {
    const size_t n = c.reply.empty() ? 0 : std::count(c.reply.begin(), c.reply.end(), '\n');
    out += "<<" + std::to_string(n) + "\n" + (c.reply.empty() ? "\n" : c.reply) + ">>\n";
  }
  return out;
}

const std::vector<BashCase>& BashCases() {
  static const std::vector<BashCase> cases = {
      {"subcommand", {"cli_testprog", "se"}, 9, "sessions\n"},
      {"alias path", {"cli_testprog", "s", "k"}, 9, "kill\n"},
      {"listing shows descriptions",
       {"cli_testprog", "sessions", ""},
       63,
       "kill  (Kill a session)\nlist  (List sessions)\n"},
      {"completing inserts plain values", {"cli_testprog", "sessions", ""}, 9, "kill\nlist\n"},
      {"flag", {"cli_testprog", "exec", "--t"}, 9, "--tty\n"},
      {"dynamic flag value filtered by prefix",
       {"cli_testprog", "exec", "--org", "ac"},
       9,
       "acme\nacorn\n"},
      {"value depends on an earlier flag",
       {"cli_testprog", "x", "-o", "acme", "-s", ""},
       9,
       "alpha\napple\n"},
      {"value after an equals sign", {"cli_testprog", "exec", "--org", "=", "acm"}, 9, "acme\n"},
      {"dynamic argument", {"cli_testprog", "sessions", "kill", "s-"}, 9, "s-1\ns-2\n"},
      {"nothing to offer", {"cli_testprog", "sessions", "kill", "s-1", ""}, 9, ""},
      {"extension filter", {"cli_testprog", "file", "edit", ""}, 9, "notes.md\nsub\ntodo.txt\n"},
      {"directory filter", {"cli_testprog", "file", "pull", "a", ""}, 9, "sub\n"},
      // Readline replaces only what follows the last ":" of the word.
      {"value with a colon", {"cli_testprog", "file", "pull", "web", ":", "/e"}, 9, "/etc/hosts\n"},
      {"value with a blank is quoted",
       {"cli_testprog", "file", "pull", "my"},
       9,
       "my\\ file.txt\n"},
      {"typed escapes are undone",
       {"cli_testprog", "file", "pull", "my\\ f"},
       9,
       "my\\ file.txt\n"},
  };
  return cases;
}

TEST(BashCompletion, CompletesSubcommandsFlagsAndDynamicValues) {
  if (!HaveProgram("bash")) GTEST_SKIP() << "bash is not installed";
  if (::access(kBashCompletion, R_OK) != 0) {
    GTEST_SKIP() << "bash-completion is not installed (" << kBashCompletion << ")";
  }
  ShellRun run(Shell::kBash);
  run.AddFiles();
  EXPECT_EQ(run.Run("bash --norc --noprofile", BashDriver(run.script(), true, BashCases())),
            Expected(BashCases()));
}

TEST(BashCompletion, WorksWithoutBashCompletion) {
  if (!HaveProgram("bash")) GTEST_SKIP() << "bash is not installed";
  ShellRun run(Shell::kBash);
  run.AddFiles();
  EXPECT_EQ(run.Run("bash --norc --noprofile", BashDriver(run.script(), false, BashCases())),
            Expected(BashCases()));
}

// Output of a shell command.
std::string Capture(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) {
    out.append(buf, n);
  }
  ::pclose(p);
  return out;
}

// Polls `probe` until it holds `text`; false after a guard time that only a hang reaches.
bool WaitUntil(const std::function<std::string()>& probe, const std::string& text) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < give_up) {
    if (probe().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// What a person gets: an interactive bash on a terminal (tmux), with and without
// bash-completion, where a line is typed, Tab pressed and the line run. The test program logs
// the words of every call, so the test sees what the completion request and the command got.
TEST(BashCompletion, KeepsColonsAndBlanksInARealInteractiveShell) {
  if (!HaveProgram("bash") || !HaveProgram("tmux")) GTEST_SKIP() << "bash or tmux is missing";
  for (const bool with_bash_completion : {false, true}) {
    SCOPED_TRACE(with_bash_completion ? "with bash-completion" : "without bash-completion");
    if (with_bash_completion && ::access(kBashCompletion, R_OK) != 0) {
      GTEST_SKIP() << "bash-completion is not installed (" << kBashCompletion << ")";
    }
    ShellRun run(Shell::kBash);
    const fs::path dir = fs::path(run.script()).parent_path();
    const std::string args_log = (dir / "args").string();
    std::ofstream(dir / "rc") << "PS1='ready$ '\nunset HISTFILE\n"
                              << (with_bash_completion
                                      ? std::string("source ") + kBashCompletion + "\n"
                                      : std::string())
                              << "source '" << run.script() << "'\n"
                              << "bind 'set bell-style none'\n";
    const std::string tmux = "tmux -S '" + (dir / "sock").string() + "' -f /dev/null ";
    const std::string prog_dir = fs::path(CLI_TESTPROG).parent_path().string();
    const std::string shell = "cd '" + dir.string() + "' && exec env -i HOME='" + dir.string() +
                              "' PATH='" + prog_dir + ":/usr/bin:/bin' TERM=xterm-256color " +
                              "CLI_TESTPROG_ARGS='" + args_log + "' bash --noprofile --rcfile '" +
                              (dir / "rc").string() + "' -i";
    ASSERT_EQ(std::system((tmux + "new-session -d -s t -x 150 -y 40 \"" + shell + "\"").c_str()),
              0);
    // The server goes on every way out of the case.
    const std::unique_ptr<const std::string, void (*)(const std::string*)> stop(
        &tmux, [](const std::string* t) {
          // Its status does not matter: the server may have gone already.
          [[maybe_unused]] const int rc = std::system((*t + "kill-server >/dev/null 2>&1").c_str());
        });
    auto screen = [&] {
      return Capture(tmux + "capture-pane -p -t t");
    };
    ASSERT_TRUE(WaitUntil(screen, "ready$")) << screen();

    struct Case {
      std::string typed;
      std::string request;  // the words of the completion request
      std::string command;  // the words the command then ran with
    };
    const std::vector<Case> cases = {
        {"cli_testprog file pull web:/e", "[__complete] [file] [pull] [web:/e]",
         "[file] [pull] [web:/etc/hosts]"},
        {"cli_testprog file pull my", "[__complete] [file] [pull] [my]",
         "[file] [pull] [my file.txt]"},
        {"cli_testprog file pull my\\ f", "[__complete] [file] [pull] [my f]",
         "[file] [pull] [my file.txt]"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      std::remove(args_log.c_str());
      ASSERT_EQ(std::system((tmux + "send-keys -t t -l '" + c.typed + "'").c_str()), 0);
      ASSERT_EQ(std::system((tmux + "send-keys -t t Tab").c_str()), 0);
      ASSERT_TRUE(WaitUntil([&] { return ReadFile(args_log); }, c.request + "\n"))
          << ReadFile(args_log) << screen();
      ASSERT_EQ(std::system((tmux + "send-keys -t t Enter").c_str()), 0);
      EXPECT_TRUE(WaitUntil([&] { return ReadFile(args_log); }, c.command + "\n"))
          << ReadFile(args_log) << screen();
    }
  }
}

// zsh's completion builtins work only inside a line-editor widget, so the driver replaces the
// helpers the script hands its results to (_describe, _files) with functions that print their
// arguments, and calls the completion function with `words` and `CURRENT` set as zsh sets them.
TEST(ZshCompletion, CompletesSubcommandsFlagsAndDynamicValues) {
  if (!HaveProgram("zsh")) GTEST_SKIP() << "zsh is not installed";
  ShellRun run(Shell::kZsh);
  struct Case {
    std::vector<std::string> words;
    std::string out;
  };
  const std::vector<Case> cases = {
      {{"cli_testprog", "se"}, "describe sessions:Manage sessions\n"},
      {{"cli_testprog", "exec", "--t"}, "describe --tty:Allocate a pseudo-TTY\n"},
      {{"cli_testprog", "exec", "--org", "a"},
       "describe beta:Beta Ltd\ndescribe acme:Acme Corp\ndescribe acorn\n"},
      {{"cli_testprog", "exec", "-o", "'acme'", "-s", ""}, "describe alpha\ndescribe apple\n"},
      {{"cli_testprog", "exec", "ls", ""}, "files\n"},
      {{"cli_testprog", "file", "edit", ""}, "files -g (*.md|*.txt)\n"},
      {{"cli_testprog", "file", "pull", "a", ""}, "files -/\n"},
      {{"cli_testprog", "sessions", "kill", "s-1", ""}, ""},
  };
  std::string driver = "source '" + run.script() + "'\n" +
                       "_describe() { local -a arr; arr=(\"${(@P)4}\"); "
                       "print -rl -- \"describe \"${^arr}; }\n"
                       "_files() { print -r -- \"files $*\" | sed 's/ *$//'; }\n";
  std::string expected;
  for (const auto& c : cases) {
    std::string words;
    for (const auto& w : c.words) {
      words += "\"" + w + "\" ";
    }
    driver += "words=(" + words + "); CURRENT=" + std::to_string(c.words.size()) +
              "; _cli_testprog; print -- '--'\n";
    expected += c.out + "--\n";
  }
  EXPECT_EQ(run.Run("zsh -f", driver), expected);
}

// The same script in zsh's real completion system: an interactive zsh in a pseudo-terminal
// (zsh's zpty module) loads compinit and the script, the driver types each line and a Tab, and a
// wrapper around the compadd builtin records the matches zsh accepted after its own filtering.
// Each step waits for the prompt before typing on, since zsh drops input typed ahead of it.
TEST(ZshCompletion, CompletesInTheRealCompletionSystem) {
  if (!HaveProgram("zsh")) GTEST_SKIP() << "zsh is not installed";
  ShellRun run(Shell::kZsh);
  const std::string dir = fs::path(run.script()).parent_path().string();
  const std::string out = dir + "/matches";
  struct Case {
    std::string line;
    std::vector<std::string> matches;
  };
  const std::vector<Case> cases = {
      {"cli_testprog se", {"sessions"}},
      {"cli_testprog exec --t", {"--tty"}},
      {"cli_testprog exec --org a", {"acme", "acorn"}},
      {"cli_testprog x -o acme -s ", {"alpha", "apple"}},
      {"cli_testprog sessions kill ", {"s-1", "s-2"}},
  };
  std::string driver = "zmodload zsh/zpty\nzpty z zsh -f -i\n";
  driver += R"(zpty -w z 'PS1="<""P>"; autoload -Uz compinit; compinit -u -d )" + dir +
            "/dump; source " + run.script() + "'\n";
  driver += "zpty -r -m z junk '*<P>*'\n";
  driver += R"(zpty -w z 'compadd() { local -a m; builtin compadd -O m "$@"; print -rl -- $m >>)" +
            out + R"(; builtin compadd "$@"; }')" + "\n";
  driver += "zpty -r -m z junk '*<P>*'\n";
  for (const auto& c : cases) {
    driver += "zpty -w -n z '" + c.line + "'$'\\t'\n";
    driver += R"(zpty -w z $'\C-u'"print -r -- '==' >>)" + out + "\"\n";
    driver += "zpty -r -m z junk '*<P>*'\n";
  }
  driver += "zpty -w z exit\nwhile zpty -r z chunk; do :; done\nzpty -d z\n";
  ASSERT_EQ(run.Run("timeout 30 zsh -f", driver), "");

  // zsh may offer a match more than once (one pass per group); compare the sets.
  std::vector<std::vector<std::string>> got(1);
  std::istringstream lines(ReadFile(out));
  for (std::string line; std::getline(lines, line);) {
    if (line == "==") {
      got.emplace_back();
    } else if (std::find(got.back().begin(), got.back().end(), line) == got.back().end()) {
      got.back().push_back(line);
    }
  }
  got.pop_back();
  ASSERT_EQ(got.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    std::sort(got[i].begin(), got[i].end());
    EXPECT_THAT(got[i], ::testing::ElementsAreArray(cases[i].matches)) << cases[i].line;
  }
}

TEST(FishCompletion, CompletesSubcommandsFlagsAndDynamicValues) {
  if (!HaveProgram("fish")) GTEST_SKIP() << "fish is not installed";
  ShellRun run(Shell::kFish);
  struct Case {
    std::string line;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"cli_testprog se", "sessions\tManage sessions\n"},
      {"cli_testprog exec --t", "--tty\tAllocate a pseudo-TTY\n"},
      {"cli_testprog exec --org ac", "acme\tAcme Corp\nacorn\n"},
      {"cli_testprog x -o acme -s ", "alpha\napple\n"},
      {"cli_testprog sessions kill ", "s-1\tbash\ns-2\tvim notes.md\n"},
      {"cli_testprog sessions kill s-1 ", ""},
  };
  std::string driver = "source '" + run.script() + "'\n";
  std::string expected;
  for (const auto& c : cases) {
    driver += "complete -C '" + c.line + "'\necho ==\n";
    expected += c.out + "==\n";
  }
  EXPECT_EQ(run.Run("fish --no-config", driver), expected);
}

TEST(CompletionScript, PowerShellMatchesGoldenFile) {
  EXPECT_EQ(CompletionScript(Shell::kPowerShell, "cli_testprog"),
            ReadFile(fs::path(CLI_TESTDATA) / "completion.ps1.golden"));
}

TEST(CompletionScript, NamesFunctionsAfterTheProgram) {
  const std::string bash = CompletionScript(Shell::kBash, "my-prog.2");
  EXPECT_THAT(bash, ::testing::HasSubstr("complete -o default -F __my_prog_2_complete my-prog.2"));
  EXPECT_THAT(CompletionScript(Shell::kZsh, "my-prog.2"),
              ::testing::HasSubstr("compdef _my_prog_2 my-prog.2"));
  EXPECT_THAT(CompletionScript(Shell::kFish, "my-prog.2"),
              ::testing::HasSubstr("complete -c my-prog.2 -f -a '(__my_prog_2_complete)'"));
}

TEST(ParseShell, KnowsTheFourShells) {
  EXPECT_EQ(*ParseShell("bash"), Shell::kBash);
  EXPECT_EQ(*ParseShell("zsh"), Shell::kZsh);
  EXPECT_EQ(*ParseShell("fish"), Shell::kFish);
  EXPECT_EQ(*ParseShell("powershell"), Shell::kPowerShell);
  EXPECT_EQ(ParseShell("tcsh").error().Message(), R"(unsupported shell "tcsh")");
}

}  // namespace
}  // namespace plovet::cli

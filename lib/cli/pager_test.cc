// Tests of the pager runner with stand-in pagers on a private PATH.
#include "lib/cli/pager.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/base/child_process.h"

namespace plovet::cli {
namespace {

namespace fs = std::filesystem;

base::MapEnv MapOf(const std::map<std::string, std::string>& vars) {
  base::MapEnv env;
  for (const auto& [k, v] : vars) {
    env.Set(k, v);
  }
  return env;
}

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A temporary directory with executable stand-ins that record what they were given.
class PagerDir {
 public:
  // mkdtemp replaces the X's in place, so the template needs a writable buffer of its own; the
  // path is copied into dir_ after that.
  PagerDir() {
    std::string tmpl = (fs::temp_directory_path() / "cli_pager_XXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
  }
  // The recorded files go with the directory, so a test must read them while its PagerDir is
  // alive.
  ~PagerDir() { fs::remove_all(dir_); }
  PagerDir(const PagerDir&) = delete;
  PagerDir& operator=(const PagerDir&) = delete;

  // A script named `name` that records its arguments (one a line), its input and its signal
  // state into files of the directory, then exits with `status`.
  void AddRecorder(const std::string& name, int status = 0) {
    const fs::path script = dir_ / name;
    // The temporary stream closes at the end of this statement. That matters because Linux refuses
    // to execute a file that is still open for writing.
    std::ofstream(script) << "#!/bin/sh\n"
                          << "printf '%s\\n' \"$@\" > '" << (dir_ / "args").string()
                          << "'\n"
                          // The exec'd program's own mask and dispositions: the shell's
                          // own may be blocked for a moment while it starts a command.
                          << "grep -E '^Sig(Blk|Ign)' /proc/self/status > '"
                          << (dir_ / "signals").string() << "'\n"
                          << "cat > '" << (dir_ / "input").string() << "'\n"
                          << "exit " << status << "\n";
    // A newly written file has no execute permission, and without it the program lookup would pass
    // over the script.
    fs::permissions(script, fs::perms::owner_all);
  }
  [[nodiscard]] const fs::path& path() const { return dir_; }
  [[nodiscard]] std::string Read(const std::string& name) const {
    return ReadWholeFile(dir_ / name);
  }

 private:
  fs::path dir_;
};

TEST(PagerCommand, PrefersManpagerThenPagerThenLess) {
  struct Case {
    std::map<std::string, std::string> env;
    std::vector<std::string> words;
  };
  // An empty MANPAGER counts as unset and gives way to PAGER, but "'bad" is set and fails to
  // split, so the result is less and not "more". Three spaces split without error into no words,
  // which also ends at less.
  const std::vector<Case> cases = {
      {{}, {"less", "-FRX"}},
      {{{"PAGER", "more"}}, {"more"}},
      {{{"MANPAGER", "most -s"}, {"PAGER", "more"}}, {"most", "-s"}},
      {{{"MANPAGER", ""}, {"PAGER", "more"}}, {"more"}},
      {{{"PAGER", R"(sh -c "cat >rec")"}}, {"sh", "-c", "cat >rec"}},
      {{{"PAGER", R"("unbalanced)"}}, {"less", "-FRX"}},
      {{{"MANPAGER", "'bad"}, {"PAGER", "more"}}, {"less", "-FRX"}},
      {{{"PAGER", "   "}}, {"less", "-FRX"}},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(PagerCommand(MapOf(c.env)), ::testing::ElementsAreArray(c.words));
  }
}

TEST(RunPager, FindsThePagerInAbsolutePathEntriesOnly) {
  PagerDir d;
  d.AddRecorder("tool");
  // Created without execute permission, so the lookup must reject it although the name exists in a
  // PATH entry.
  std::ofstream(d.path() / "plain") << "not executable\n";
  const std::string dir = d.path().string();
  // The first entry does not exist; the search has to go on to the second to find "tool".
  auto env = base::MapEnv{{"PATH", "/nonexistent:" + dir}};
  EXPECT_EQ(*base::FindProgram("tool", env), dir + "/tool");
  EXPECT_EQ(*base::FindProgram(dir + "/tool", env), dir + "/tool");
  EXPECT_EQ(base::FindProgram("plain", env).error().Message(),
            R"(exec: "plain": executable file not found in $PATH)");
  EXPECT_TRUE(RunPager("x", base::MapEnv{{"PATH", dir}, {"PAGER", dir}}))
      << "a directory is no program";

  // The working directory is never searched, whether PATH names it by "", "." or a relative name.
  const fs::path old_cwd = fs::current_path();
  // The working directory belongs to the whole process. The loop uses EXPECT, which does not leave
  // the test on failure, so the old directory is restored before PagerDir removes this one.
  fs::current_path(d.path());
  // An empty PATH entry traditionally means the working directory, as in "" or before the colon in
  // ":/nonexistent". "tool" is there and executable, so each run would succeed if such entries
  // were searched.
  for (const char* path : {"", ":/nonexistent", ".", "./", "bin:."}) {
    EXPECT_TRUE(RunPager("x", base::MapEnv{{"PATH", path}, {"PAGER", "tool"}})) << "PATH=" << path;
  }
  fs::current_path(old_cwd);
  EXPECT_EQ(d.Read("input"), "") << "the pager in the working directory never ran";
}

TEST(RunPager, FeedsTheTextToAPagerSplitByShellRules) {
  PagerDir d;
  d.AddRecorder("stand-in");
  auto env = base::MapEnv{{"PATH", d.path().string()}, {"PAGER", R"(stand-in "two words" 'x\y')"}};
  ASSERT_FALSE(RunPager("page text\nline 2\n", env));
  EXPECT_EQ(d.Read("args"), "two words\nx\\y\n");
  EXPECT_EQ(d.Read("input"), "page text\nline 2\n");
}

TEST(RunPager, RunsAShellCommandPager) {
  PagerDir d;
  const std::string rec = (d.path() / "rec").string();
  // Two levels of quoting are at work. The double quotes make everything after -c one word for sh,
  // and the single quotes inside it protect the file path when sh parses that word.
  auto env = base::MapEnv{{"PATH", "/usr/bin:/bin"}, {"PAGER", "sh -c \"cat >'" + rec + "'\""}};
  ASSERT_FALSE(RunPager("through sh\n", env));
  EXPECT_EQ(ReadWholeFile(rec), "through sh\n");
}

TEST(RunPager, UsesLessWhenPagerHasAnUnbalancedQuote) {
  PagerDir d;
  d.AddRecorder("less");
  auto env = base::MapEnv{{"PATH", d.path().string()}, {"PAGER", R"("unbalanced)"}};
  ASSERT_FALSE(RunPager("text", env));
  EXPECT_EQ(d.Read("args"), "-FRX\n");
  EXPECT_EQ(d.Read("input"), "text");
}

TEST(RunPager, StartsThePagerWithDefaultSignals) {
  PagerDir d;
  d.AddRecorder("less");
  // A blocked signal mask is inherited by a child and survives exec, so these two would show up in
  // the pager's SigBlk line if the start did not clear them.
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  sigaddset(&block, SIGWINCH);
  sigset_t old;
  pthread_sigmask(SIG_BLOCK, &block, &old);
  struct sigaction ignore {};
  // An ignored signal stays ignored across exec, unlike a caught one, which exec itself sets back
  // to the default. SIG_IGN is therefore the case that needs an explicit reset.
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_usr2 {};
  sigaction(SIGUSR2, &ignore, &old_usr2);
  const base::Error err = RunPager("x", base::MapEnv{{"PATH", d.path().string()}});
  // Both settings are restored before the first ASSERT, which returns from the test on failure and
  // would otherwise leave them changed for later tests.
  sigaction(SIGUSR2, &old_usr2, nullptr);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  ASSERT_FALSE(err);
  // Bit n-1 stands for signal n; glibc's internal signals above 31 are not ours to reset.
  std::istringstream status(d.Read("signals"));
  std::string label;
  uint64_t blocked = 0;
  uint64_t ignored = 0;
  // The file holds two lines, each a label and a hexadecimal mask. The second label overwrites the
  // first, so finding "SigIgn:" at the end shows that both lines were read in the expected order.
  status >> label >> std::hex >> blocked >> label >> ignored;
  ASSERT_EQ(label, "SigIgn:");
  EXPECT_EQ(blocked & 0xffffffffU, 0U);
  // With SIGUSR2 as 12, its number on x86 Linux, this tests bit 11, or 0x800.
  EXPECT_EQ(ignored & (uint64_t{1} << (SIGUSR2 - 1)), 0U);
}

TEST(RunPager, ReportsPagersThatFailOrCannotStart) {
  PagerDir d;
  d.AddRecorder("failing", 3);
  const std::string path = d.path().string();
  // The script reads all its input and then exits with 3, so the error comes from the exit status
  // and not from the write.
  EXPECT_EQ(RunPager("x", base::MapEnv{{"PATH", path}, {"PAGER", "failing"}}).Message(),
            "pager: exit status 3");
  // Here no child was started: the error of the program lookup comes back as it is, without a
  // "pager:" prefix.
  EXPECT_EQ(RunPager("x", base::MapEnv{{"PATH", path}, {"PAGER", "missing"}}).Message(),
            R"(exec: "missing": executable file not found in $PATH)");
}

TEST(RunPager, AcceptsAPagerThatStopsReadingEarly) {
  // `true` exits at once; the rest of a large text meets a closed pipe, which must neither kill
  // the process nor count as a failure.
  const std::string big(4 << 20, 'x');
  // The text is 4 << 20 = 4194304 bytes, far more than a Linux pipe holds by default (65536). The
  // write cannot finish before the pager exits, so it has to meet the closed pipe.
  EXPECT_FALSE(RunPager(big, base::MapEnv{{"PATH", "/usr/bin:/bin"}, {"PAGER", "true"}}));
  sigset_t pending;
  sigpending(&pending);
  // A SIGPIPE left pending would be delivered as soon as some code unblocked it, long after the
  // pager had gone.
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "no SIGPIPE left pending";
}

TEST(ShowText, FallsBackToTheOutputStream) {
  PagerDir d;
  d.AddRecorder("failing", 1);
  d.AddRecorder("ok");
  const std::string path = d.path().string();
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    PagerMode mode;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"pager works", {{"PATH", path}, {"PAGER", "ok"}}, PagerMode::kUsePager, ""},
      {"no pager asked", {{"PATH", path}, {"PAGER", "ok"}}, PagerMode::kNoPager, "page\n"},
      {"pager fails", {{"PATH", path}, {"PAGER", "failing"}}, PagerMode::kUsePager, "page\n"},
      {"unbalanced quote and no less",
       {{"PATH", path}, {"PAGER", "'x"}},
       PagerMode::kUsePager,
       "page\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    // No error is expected in the failing cases either: a pager's failure is not passed on once
    // the text has reached the stream.
    EXPECT_FALSE(ShowText("page\n", out, c.mode, MapOf(c.env))) << c.name;
    EXPECT_EQ(out.str(), c.out) << c.name;
  }
}

}  // namespace
}  // namespace plovet::cli

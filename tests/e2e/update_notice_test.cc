// The update notice as a user sees it: the built plovet runs with its standard error on a
// pseudo-terminal against the stand-in executable's release store.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs the built plovet as a child process and checks what its update notice puts on the terminal,
// what lands on standard output and what is stored in its config. StandIn starts a release server
// and learns its base URL from the first line that the server prints; the tests hand that URL to
// plovet through PLOVET_RELEASE_URL. The fixture gives each test a new directory for the home, the
// captured output and the server's log, so a StandIn local to the test ends before TearDown
// deletes that directory. Run starts plovet, reads its standard error to the end, reaps it and
// returns an Outcome.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A terminal turns each "\n" written to it into "\r\n"; with the "\r" gone, the tests can compare
// against plain newlines.
std::string WithoutCR(std::string s) {
  std::erase(s, '\r');
  return s;
}

/// plovet-fake-service with a release store, on a free loopback port.
class StandIn {
 public:
  explicit StandIn(std::vector<std::string> flags, const std::string& dir)
      : log_(dir + "/fake.log") {
    std::vector<std::string> argv = {PLOVET_FAKE_SERVICE_BIN};
    argv.insert(argv.end(), flags.begin(), flags.end());
    std::vector<char*> args;
    for (auto& a : argv)
      args.push_back(a.data());
    // The argument array must end in a null pointer. Its entries point into the strings of `argv`,
    // so `argv` may not change between here and the spawn.
    args.push_back(nullptr);
    int out[2];
    // A failure here leaves `url_` empty and `pid_` 0. Close-on-exec keeps both pipe ends out of
    // the server, except for the copy that dup2 makes as its standard output.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // posix_spawn leaves the pid unspecified when it fails, so it is set back to 0 for the
    // destructor's check.
    if (posix_spawn(&pid_, args[0], &fa, nullptr, args.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&fa);
    // Without this close, the parent would itself hold the pipe open, and the loop below would
    // block forever if the server ended before it printed a line.
    close(out[1]);
    // The first line is the base URL.
    char c = 0;
    // Blocks until the server has printed its URL, so a test can use it as soon as the constructor
    // returns.
    while (read(out[0], &c, 1) == 1 && c != '\n')
      url_ += c;
    close(out[0]);
  }
  ~StandIn() {
    // kill with pid 0 would signal the test's own process group, so a server that never started
    // must be skipped.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  // A copy would signal and reap the same process a second time.
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  [[nodiscard]] const std::string& URL() const { return url_; }
  /// The request lines it logged ("GET /client/latest 200").
  [[nodiscard]] std::string Log() const { return ReadFile(log_); }

 private:
  std::string log_;
  pid_t pid_ = 0;
  std::string url_;
};

struct Outcome {
  int status = -1;
  /// What reached the terminal (standard error), without carriage returns.
  std::string terminal{};
  std::string out{};
  std::chrono::milliseconds took{};
};

class UpdateNotice : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "update-notice-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why it is given a writable string.
    dir = ::mkdtemp(tmpl.data());
    home = dir + "/home";
    fs::create_directories(home);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs plovet with standard error on a pseudo-terminal (or a pipe when `stderr_terminal` is
  // false) and standard output in a file.
  Outcome Run(const std::vector<std::string>& args, const std::vector<std::string>& env,
              bool stderr_terminal = true) {
    const std::string out_path = dir + "/stdout";
    // The environment is built from nothing, so the settings of the person running the tests,
    // above all their real home, cannot change the result.
    std::vector<std::string> envs = {"HOME=" + home, "PATH=/usr/bin:/bin"};
    envs.insert(envs.end(), env.begin(), env.end());
    // Sanitizer options still have to reach plovet when the tests run in a sanitizer build.
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
      if (const char* v = std::getenv(keep)) envs.push_back(std::string(keep) + "=" + v);
    }
    std::vector<std::string> argv = {PLOVET_BIN};
    argv.insert(argv.end(), args.begin(), args.end());

    int master = -1;
    int pipe_fds[2] = {-1, -1};
    const auto start = Clock::now();
    pid_t pid = 0;
    if (stderr_terminal) {
      // forkpty makes the new terminal the child's standard input, output and error; standard
      // output is then redirected to the file below.
      pid = forkpty(&master, nullptr, nullptr, nullptr);
    } else {
      EXPECT_EQ(pipe(pipe_fds), 0);
      pid = fork();
    }
    if (pid == 0) {
      if (!stderr_terminal) {
        dup2(pipe_fds[1], 2);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
      }
      const int fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 1);
      std::vector<char*> a;
      for (auto& s : argv)
        a.push_back(s.data());
      a.push_back(nullptr);
      std::vector<char*> e;
      for (auto& s : envs)
        e.push_back(s.data());
      e.push_back(nullptr);
      execve(a[0], a.data(), e.data());
      // _exit skips the exit handlers and buffered output that the child inherited from the test
      // process. Status 127 marks a plovet that could not be executed.
      _exit(127);
    }
    const int reader = stderr_terminal ? master : pipe_fds[0];
    // The read below reports end of file only when no write end is open, the parent's included.
    if (!stderr_terminal) close(pipe_fds[1]);
    Outcome o;
    char buf[4096];
    for (;;) {
      pollfd p{reader, POLLIN, 0};
      // The 60 s limit applies to each wait for more output, not to the whole run.
      if (poll(&p, 1, 60000) <= 0) break;
      const ssize_t n = read(reader, buf, sizeof buf);
      if (n <= 0) break;  // EIO once the child's side of the terminal is closed
      o.terminal.append(buf, static_cast<std::size_t>(n));
    }
    int status = 0;
    // Reaping comes after the output is drained: a child blocked on a full pipe or terminal buffer
    // would never exit.
    waitpid(pid, &status, 0);
    o.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    close(reader);
    // A child ended by a signal gives 128 plus the signal's number, so SIGKILL (9) gives 137.
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.terminal = WithoutCR(o.terminal);
    o.out = ReadFile(out_path);
    return o;
  }

  // Gives an empty string when plovet has written no config.
  std::string Config() const { return ReadFile(home + "/.plovets/plovets.json"); }

  // The version this build reports, as the notice shows it ("plovet version 0.1.0 (abcdef0)").
  std::string BuildVersion() {
    std::string s = Run({"--version"}, {}).out;
    const std::string prefix = "plovet version ";
    if (!s.starts_with(prefix)) return "";
    s = s.substr(prefix.size());
    // "0.1.0 (abcdef0)" is cut at the space and gives "0.1.0".
    return s.substr(0, s.find(' '));
  }

  std::string dir;
  std::string home;
};

TEST_F(UpdateNotice, FollowsASuccessfulCommandOnceADayWhenTheStoreHasAnotherVersion) {
  StandIn fake({"--release", "9.9.9"}, dir);
  ASSERT_FALSE(fake.URL().empty());
  const std::vector<std::string> env = {"PLOVET_RELEASE_URL=" + fake.URL() + "/client",
                                        "TERM=xterm"};
  const std::string version = BuildVersion();
  ASSERT_FALSE(version.empty());

  auto first = Run({"--no-pager", "help"}, env);
  EXPECT_EQ(first.status, 0) << first.terminal;
  EXPECT_TRUE(first.out.starts_with("plovet - ")) << first.out;
  // The whole text is compared: yellow heading, version change, and the command in cyan, spelled
  // with the path plovet was started by.
  EXPECT_EQ(first.terminal, "\n\33[33mUpgrade available\33[0m (" + version +
                                " \u2192 9.9.9)\nRun '\33[36m" PLOVET_BIN
                                " upgrade\33[0m' to update\n\n");
  const std::string log = fake.Log();
  EXPECT_NE(log.find("GET /client/latest 200"), std::string::npos) << log;
  EXPECT_NE(log.find("GET /client/9.9.9/manifest.json 200"), std::string::npos) << log;
  const std::string config = Config();
  EXPECT_NE(config.find(R"("latest_version": "9.9.9")"), std::string::npos) << config;
  EXPECT_NE(config.find(R"("last_version_check": ")"), std::string::npos) << config;

  // Checked less than a day ago: nothing is asked and nothing is shown.
  auto second = Run({"--no-pager", "help"}, env);
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.terminal, "");
  // An unchanged log proves that the second run sent no request. Both runs share one home, so the
  // second sees the check time that the first stored.
  EXPECT_EQ(fake.Log(), log);
}

TEST_F(UpdateNotice, IsNotShownAfterAFailureOrWithoutATerminal) {
  StandIn fake({"--release", "9.9.9"}, dir);
  const std::vector<std::string> env = {"PLOVET_RELEASE_URL=" + fake.URL() + "/client",
                                        "UPGRADE_CHECK=true", "TERM=dumb"};
  // The forced check applies to all three runs, so the last one shows that only the failure and
  // the missing terminal kept the notice away.
  auto failed = Run({"--no-pager", "help", "no-such-topic"}, env);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.terminal, "Error: no help available for \"no-such-topic\"\n");

  auto piped = Run({"--no-pager", "help"}, env, /*stderr_terminal=*/false);
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.terminal, "");

  // Forced, on a terminal without colours.
  auto shown = Run({"--no-pager", "help"}, env);
  EXPECT_EQ(shown.status, 0);
  // With colours, a reset sequence would stand between "available" and the bracket, so this text
  // matches the plain form only.
  EXPECT_NE(shown.terminal.find("\nUpgrade available ("), std::string::npos) << shown.terminal;
  EXPECT_EQ(shown.terminal.find("\33["), std::string::npos) << shown.terminal;
}

TEST_F(UpdateNotice, ASlowStoreNeverHoldsTheCommandBeyondTheNoticesBound) {
  // The store answers after 30 s; the notice waits 3 s at most and the check is not waited for.
  StandIn fake({"--release", "9.9.9", "--release-delay", "30000"}, dir);
  const std::vector<std::string> env = {"PLOVET_RELEASE_URL=" + fake.URL() + "/client",
                                        "UPGRADE_CHECK=true"};
  auto o = Run({"--no-pager", "help"}, env);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.terminal, "");
  // 20 s leaves a slow machine ample room above the 3 s bound, yet stays below the store's 30 s
  // delay, so a plovet that waited for the answer would fail here.
  EXPECT_LT(o.took, std::chrono::seconds(20));
  EXPECT_EQ(Config().find("latest_version"), std::string::npos) << "nothing was recorded";
}

}  // namespace

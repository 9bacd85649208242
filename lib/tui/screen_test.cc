// What a person sees: a form driven through tmux on a real terminal emulator.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace plovet::tui {
namespace {

// Output of a shell command.
std::string Capture(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  // A shell that cannot be started looks the same as a command that printed nothing.
  if (!p) return out;
  char buf[512];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
    out.append(buf, n);
  ::pclose(p);
  return out;
}

// A private tmux server on its own socket, so the test neither sees nor disturbs the user's
// sessions. The destructor ends the server and removes the socket and its directory.
class Tmux {
 public:
  Tmux() {
    // mkdtemp overwrites the X's in place, so this must be a writable array. On failure `sock_`
    // stays empty, which the test checks before using the server.
    char dir[] = "/tmp/tui-screen-XXXXXX";
    if (::mkdtemp(dir)) sock_ = std::string(dir) + "/sock";
  }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;
  ~Tmux() {
    (void)Run("kill-server");
    // The server goes first, then the socket, since rmdir only removes an empty directory.
    if (!sock_.empty()) {
      std::remove(sock_.c_str());
      ::rmdir(sock_.substr(0, sock_.rfind('/')).c_str());
    }
  }
  // Returns the status from system, 0 on success. The /dev/null config keeps personal tmux
  // settings from changing the outcome.
  int Run(const std::string& args) const {
    return std::system(("tmux -S " + sock_ + " -f /dev/null " + args + " >/dev/null 2>&1").c_str());
  }
  std::string Screen() const { return Capture("tmux -S " + sock_ + " capture-pane -p -t demo"); }
  // Polls the screen until it shows `text`; false after a guard time only a hang reaches.
  bool WaitForScreen(const std::string& text) const {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < give_up) {
      if (Screen().find(text) != std::string::npos) return true;
      // Each poll starts a tmux process, so a short pause avoids a busy loop.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  [[nodiscard]] const std::string& sock() const { return sock_; }

 private:
  std::string sock_;
};

TEST(FormOnScreen, ShowsTheFormThenLeavesOnlyTheAnswer) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux not installed";
  Tmux tmux;
  ASSERT_FALSE(tmux.sock().empty());
  // The pane stays open after the demo so its last screen can be read.
  const std::string cmd = std::string("'") + TUI_SCREEN_DEMO + "; tmux -S " + tmux.sock() +
                          " wait-for -S demo-done; exec sleep 60'";
  // The single quotes keep the whole command one argument here; its semicolons are for the shell
  // inside the pane.
  ASSERT_EQ(tmux.Run("new-session -d -s demo -x 80 -y 24 -e TERM=xterm-256color " + cmd), 0);
  ASSERT_TRUE(tmux.WaitForScreen("Name your thing"));
  EXPECT_NE(tmux.Screen().find("> swift-amber-owl"), std::string::npos);
  // With -l the letters are typed literally, while Enter below is sent as a key name. The result
  // shows that typing replaces the suggested name instead of extending it.
  ASSERT_EQ(tmux.Run("send-keys -t demo -l abc"), 0);
  ASSERT_EQ(tmux.Run("send-keys -t demo Enter"), 0);
  ASSERT_TRUE(tmux.WaitForScreen("Create it?"));
  EXPECT_NE(tmux.Screen().find("Yes, create"), std::string::npos);
  ASSERT_EQ(tmux.Run("send-keys -t demo y"), 0);
  // Blocks until the pane's shell signals the channel after the demo exits, so the screen read
  // next is final.
  ASSERT_EQ(tmux.Run("wait-for demo-done"), 0);
  const std::string screen = tmux.Screen();
  EXPECT_NE(screen.find("result: name=abc confirm=yes err=<nil> restored=yes"), std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("Name your thing"), std::string::npos) << screen;
}

}  // namespace
}  // namespace plovet::tui

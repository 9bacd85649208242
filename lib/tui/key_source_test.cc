// The key source of full-screen views: the terminal, never piped data.
#include "lib/tui/key_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "lib/tui/pty_harness.h"
#include "lib/tui/terminal.h"

namespace plovet::tui {
namespace {

TEST(OpenKeySource, TakesTheTerminalNotPipedInput) {
  testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  const std::string tty = ::ttyname(pty.slave());
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const int in = pipe_fds[0];

  // Standard input that is a terminal is used as it is.
  auto given = OpenKeySource(pty.slave(), {.tty_path = "/nonexistent/tty"});
  ASSERT_TRUE(given.ok()) << given.error().Message();
  EXPECT_EQ(given->fd(), pty.slave());
  EXPECT_FALSE(given->opened());

  // A pipe is passed over for the terminal, which the source owns.
  int opened_fd = -1;
  {
    auto keys = OpenKeySource(in, {.tty_path = tty});
    ASSERT_TRUE(keys.ok()) << keys.error().Message();
    EXPECT_TRUE(keys->opened());
    EXPECT_NE(keys->fd(), in);
    EXPECT_TRUE(IsTerminal(keys->fd()));
    opened_fd = keys->fd();
    KeySource moved = std::move(*keys);
    EXPECT_EQ(moved.fd(), opened_fd);
  }
  EXPECT_EQ(::fcntl(opened_fd, F_GETFD), -1) << "the opened terminal is closed with its source";
  EXPECT_NE(::fcntl(in, F_GETFD), -1) << "a given descriptor stays open";

  // Kept on request, whatever it is.
  auto kept = OpenKeySource(in, {.keep_input = true, .tty_path = "/nonexistent/tty"});
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(kept->fd(), in);

  // No terminal to open: an error that says so.
  auto none = OpenKeySource(in, {.tty_path = "/nonexistent/tty"});
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().Message(),
            "no terminal to read keys from: open /nonexistent/tty: no such file or directory");
  auto not_tty = OpenKeySource(in, {.tty_path = "/dev/null"});
  ASSERT_FALSE(not_tty.ok());
  EXPECT_EQ(not_tty.error().Message(),
            "no terminal to read keys from: /dev/null is not a terminal");
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

}  // namespace
}  // namespace plovet::tui

// The pager runner: a child process fed through a pipe.
#include "lib/cli/pager.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>

#include "lib/base/child_process.h"
#include "lib/cli/shell_words.h"

namespace plovet::cli {
namespace {

// Writes everything it can; a reader that went away ends the write without killing the process.
void WriteToPipe(int fd, std::string_view text) {
  // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process. While it
  // is blocked in this thread, the signal stays pending and write reports EPIPE instead.
  sigset_t pipe_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  // A SIGPIPE that was already pending is not ours to consume, so it is noted before the first
  // write.
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  sigset_t old;
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old);
  bool broken = false;
  while (!text.empty()) {
    // A write may take only part of the text; the loop drops what was taken and goes on with the
    // rest.
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      broken = errno == EPIPE;
      break;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  if (broken && !was_pending) {
    // Take back the SIGPIPE this thread raised before its mask is restored.
    const timespec zero{};
    // The zero timeout makes this a poll: it never waits for a signal, and only EINTR repeats it.
    while (sigtimedwait(&pipe_set, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

std::vector<std::string> PagerCommand(const base::Env& env) {
  std::string text = env.Get("MANPAGER");
  if (text.empty()) text = env.Get("PAGER");
  if (!text.empty()) {
    // A MANPAGER that does not split leads straight to less; PAGER is read only when MANPAGER is
    // empty.
    auto words = SplitShellWords(text);
    if (words.ok() && !words->empty()) return *words;
  }
  return {"less", "-FRX"};
}

base::Error RunPager(std::string_view text, const base::Env& env) {
  int fds[2];
  // Close-on-exec keeps the write end out of the started pager. A pager holding its own write end
  // would never see the end of its input, and Wait would not return.
  if (::pipe2(fds, O_CLOEXEC) != 0) return base::Wrap(base::FromErrno(errno), "pager pipe");
  auto child = base::Spawn({.argv = PagerCommand(env), .stdin_fd = fds[0], .env = &env});
  ::close(fds[0]);
  if (!child.ok()) {
    ::close(fds[1]);
    return child.error();
  }
  // The write has no result to check: how the pager ends decides. The write end is closed before
  // Wait, since a pager that reads to the end would otherwise wait forever.
  WriteToPipe(fds[1], text);
  ::close(fds[1]);

  int signal = 0;
  auto status = child->Wait(&signal);
  if (!status.ok()) return base::Wrap(status.error(), "wait for pager");
  if (signal != 0) return base::Errorf("pager: signal: {}", signal);
  if (*status != 0) return base::Errorf("pager: exit status {}", *status);
  return {};
}

base::Error ShowText(std::string_view text, std::ostream& out, PagerMode mode,
                     const base::Env& env) {
  out.flush();
  // An Error is true on failure, so this returns early only when the pager succeeded. After a
  // failure the whole text is written to the stream, even if the pager had already read some of
  // it.
  if (mode == PagerMode::kUsePager && !RunPager(text, env)) return {};
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  if (!out) return base::New("write help text: failed to write to output");
  return {};
}

}  // namespace plovet::cli

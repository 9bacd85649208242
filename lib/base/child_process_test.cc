// Tests of child processes: program lookup, exit statuses, descriptors and the signal state a
// child starts with.
#include "lib/base/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "lib/base/signals.h"

namespace plovet::base {
namespace {

std::string ReadAll(int fd) {
  std::string s;
  char buf[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buf, sizeof buf)) > 0)
    s.append(buf, static_cast<std::size_t>(n));
  return s;
}

// Runs argv with its standard output on a pipe; gives the output and the status.
std::pair<std::string, int> Capture(SpawnOptions o) {
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) return {"", -1};
  o.stdout_fd = p[1];
  auto child = Spawn(o);
  ::close(p[1]);
  if (!child.ok()) {
    ::close(p[0]);
    return {child.error().Message(), -1};
  }
  std::string out = ReadAll(p[0]);
  ::close(p[0]);
  auto status = child->Wait();
  return {out, status.ok() ? *status : -1};
}

TEST(Spawn, StartsTheChildWithNoBlockedOrIgnoredSignals) {
  StartSignalHub();  // blocks the hub's signals here and ignores SIGPIPE
  // grep reads its own status: the state the exec'd program really has.
  auto [out, status] = Capture({.argv = {"grep", "-E", "^Sig(Blk|Ign):", "/proc/self/status"}});
  ASSERT_EQ(status, 0) << out;
  // Masks are hexadecimal with bit n-1 for signal n; only the signals this process changes are
  // looked at (the test runner may ignore others).
  auto mask = [&text = out](std::string_view key) {
    const std::size_t at = text.find(key);
    return at == std::string::npos ? ~0ULL
                                   : std::strtoull(text.c_str() + at + key.size(), nullptr, 16);
  };
  unsigned long long ours = 1ULL << (SIGPIPE - 1);
  for (int sig : kHubSignals)
    ours |= 1ULL << (sig - 1);
  EXPECT_EQ(mask("SigBlk:\t") & ours, 0U) << out;
  EXPECT_EQ(mask("SigIgn:\t") & ours, 0U) << out;
}

TEST(Spawn, ReportsExitStatusesAndKillingSignals) {
  EXPECT_EQ(Capture({.argv = {"sh", "-c", "exit 3"}}).second, 3);
  EXPECT_EQ(Capture({.argv = {"sh", "-c", "kill -TERM $$"}}).second, 128 + SIGTERM);
  // A real exit status of 143 and death by SIGTERM are told apart.
  for (const char* script : {"exit 143", "kill -TERM $$"}) {
    auto child = Spawn({.argv = {"sh", "-c", script}, .stdout_fd = kDevNull});
    ASSERT_TRUE(child.ok());
    int signal = -1;
    auto status = child->Wait(&signal);
    ASSERT_TRUE(status.ok());
    EXPECT_EQ(*status, 143);
    EXPECT_EQ(signal, std::string_view(script) == "exit 143" ? 0 : SIGTERM);
  }
}

TEST(Spawn, GivesTheChildExtraDescriptorsAndVariables) {
  int p[2];
  ASSERT_EQ(::pipe2(p, O_CLOEXEC), 0);
  ASSERT_EQ(::write(p[1], "header\n", 7), 7);
  ::close(p[1]);
  ::setenv("PLOVET_CHILD_TEST_SECRET", "s3cret", 1);
  auto [out, status] =
      Capture({.argv = {"sh", "-c", "cat /dev/fd/5; echo \"$EXTRA${PLOVET_CHILD_TEST_SECRET-}\""},
               .extra_env = {"EXTRA=yes"},
               .unset_env = {"PLOVET_CHILD_TEST_SECRET"},
               .inherit_fds = {{p[0], 5}}});
  ::unsetenv("PLOVET_CHILD_TEST_SECRET");
  ::close(p[0]);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "header\nyes\n");
}

TEST(Spawn, GivesTheChildNoOtherDescriptor) {
  // Without close-on-exec, as a library opens some of its own.
  int leaked[2];
  ASSERT_EQ(::pipe(leaked), 0);
  int given[2];
  ASSERT_EQ(::pipe2(given, O_CLOEXEC), 0);
  // Given at 9: what lies below it is closed too, whether open here or not.
  const std::string script = "for fd in 9 " + std::to_string(leaked[0]) + " " +
                             std::to_string(leaked[1]) + " " + std::to_string(given[1]) +
                             "; do [ -e /proc/self/fd/$fd ] && echo \"$fd open\"; done; true";
  auto [out, status] = Capture({.argv = {"sh", "-c", script}, .inherit_fds = {{given[0], 9}}});
  for (int fd : {leaked[0], leaked[1], given[0], given[1]})
    ::close(fd);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "9 open\n");
}

TEST(FindProgram, SkipsRelativePathEntriesAndNamesTheMissingProgram) {
  char tmpl[] = "/tmp/findprog-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  const std::string prog = dir + "/only-here";
  { std::ofstream(prog) << "#!/bin/sh\n"; }
  ::chmod(prog.c_str(), 0755);
  char cwd_buf[4096];
  ASSERT_NE(::getcwd(cwd_buf, sizeof cwd_buf), nullptr);
  const std::string cwd = cwd_buf;
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  const MapEnv rel{{"PATH", ".::relative"}};
  auto missing = FindProgram("only-here", rel);
  const MapEnv abs{{"PATH", "rel:" + dir}};
  auto found = FindProgram("only-here", abs);
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  ::unlink(prog.c_str());
  ::rmdir(dir.c_str());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Message(), "exec: \"only-here\": executable file not found in $PATH");
  ASSERT_TRUE(found.ok()) << found.error().Message();
  EXPECT_EQ(*found, prog);
}

TEST(StartDetached, FailsAtOnceForAMissingProgram) {
  Error err = StartDetached({.argv = {"/nonexistent/opener", "https://example.com/"}});
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Message(), "fork/exec /nonexistent/opener: no such file or directory");
}

}  // namespace
}  // namespace plovet::base

// Tests of the controlled exit: the status byte, the terminal restored once, the exit waits run
// and output flushed, also when a worker thread ends the process.
#include "lib/base/process_exit.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

namespace plovet::base {
namespace {

[[noreturn]] void ExitFromWorker(int status) {
  std::atomic<int> restores{0};
  SetTerminalRestore([&] {
    ++restores;
    std::fputs("restored\n", stderr);
  });
  AddExitWait([&] { std::fprintf(stderr, "waited after %d restore\n", restores.load()); });
  std::fputs("buffered", stdout);  // no newline: only a flush shows it
  std::thread([status] { ExitProcess(status); }).join();
  for (;;)
    pause();
}

TEST(ExitProcessDeathTest, RestoresOnceWaitsAndEndsWithTheLowByte) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitFromWorker(3), ::testing::ExitedWithCode(3), "restored\nwaited after 1 restore");
  EXPECT_EXIT(ExitFromWorker(-1), ::testing::ExitedWithCode(255), "");
}

TEST(RestoreTerminal, RunsTheActionOnceUntilANewOneIsSet) {
  int n = 0;
  SetTerminalRestore([&] { ++n; });
  RestoreTerminal();
  RestoreTerminal();
  EXPECT_EQ(n, 1);
  SetTerminalRestore([&] { n += 10; });
  RestoreTerminal();
  EXPECT_EQ(n, 11);
}

}  // namespace
}  // namespace plovet::base

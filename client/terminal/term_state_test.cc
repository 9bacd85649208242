#include "client/terminal/term_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace plovet::terminal {
namespace {

std::string Drain(int fd) {
  std::string out;
  char buf[512];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return out;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

TEST(ChunkReader, HandsOutALargeChunkAcrossSmallReadsBeforeTakingTheNext) {
  auto queue = std::make_shared<ChunkQueue>(kChunkQueueCapacity);
  ASSERT_TRUE(queue->TrySend(std::string(256, 'a')));
  ASSERT_TRUE(queue->TrySend("b"));
  ChunkReader r(queue);
  char buf[10];
  auto n = r.Read(buf, sizeof buf);
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(*n, 10U);
  std::string rest;
  char big[300];
  while (rest.size() < 246) {
    auto m = r.Read(big, sizeof big);
    ASSERT_TRUE(m.ok());
    rest.append(big, *m);
  }
  EXPECT_EQ(rest, std::string(246, 'a'));
  auto last = r.Read(big, sizeof big);
  ASSERT_TRUE(last.ok());
  EXPECT_EQ(std::string(big, *last), "b");
}

TEST(ChunkReader, EndsAtTheQueuesCloseOrItsOwnStopLeavingTheQueueToTheNextReader) {
  auto queue = std::make_shared<ChunkQueue>(kChunkQueueCapacity);
  ASSERT_TRUE(queue->TrySend("abc"));
  ChunkReader first(queue);
  first.Stop();
  char buf[8];
  EXPECT_TRUE(base::Is(first.Read(buf, sizeof buf).error(), base::kEOF));
  ChunkReader second(queue);
  auto n = second.Read(buf, sizeof buf);
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(std::string(buf, *n), "abc");
  queue->Close();
  EXPECT_TRUE(base::Is(second.Read(buf, sizeof buf).error(), base::kEOF));
}

TEST(CleanupTerminalState, WritesTheRestoreSequencesInOrderAndTheCellRestoresOnce) {
  int p[2];
  ASSERT_EQ(::pipe2(p, O_NONBLOCK), 0);
  const std::string want =
      "\x1b[<u\x1b[?1004l\x1b[?1004r\x1b[?2004l\x1b[?2004r\x1b[0m\x1b[0 q\x1b[?25h\r\n";
  // A pipe is no terminal: only the sequences, and no attributes are touched.
  CleanupTerminalState(nullptr, {.in = p[0], .out = p[1]});
  EXPECT_EQ(Drain(p[0]), want);

  TerminalCell cell({.in = p[0], .out = p[1]});
  cell.Restore();  // empty: nothing
  EXPECT_EQ(Drain(p[0]), "");
  cell.Set(SavedState{});
  cell.Restore();
  cell.Restore();
  EXPECT_EQ(Drain(p[0]), want);
  ::close(p[0]);
  ::close(p[1]);
}

TEST(ClaimTerminal, FailsWithTheRawModeTextWhenInputIsNoTerminal) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  auto r = ClaimTerminal({.in = p[0], .out = p[1]});
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error().Message().starts_with("failed to set terminal to raw mode: "));
  ::close(p[0]);
  ::close(p[1]);
}

}  // namespace
}  // namespace plovet::terminal

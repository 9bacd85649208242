// The process-wide input reader over a real pipe: sessions take turns, and a stopped session
// leaves every later byte in the pipe.
#include "lib/base/input_reader.h"

#include <unistd.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace plovet::base {
namespace {

// Runs the input reader against a real pipe, since the point under test is which bytes stay in the
// descriptor. Pipe owns both ends, and ReadOnce turns a read into one string, the data or the
// error text in angle brackets, so a single comparison covers both outcomes. The tests stop a
// session by Stop, by a newer Begin and by destruction, then check who receives what is written
// next.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
  ~Pipe() {
    ::close(fds_[0]);
    CloseWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  [[nodiscard]] int r() const { return fds_[0]; }
  void Write(std::string_view s) const {
    ASSERT_EQ(::write(fds_[1], s.data(), s.size()), static_cast<ssize_t>(s.size()));
  }
  void CloseWrite() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    // The -1 keeps the destructor from closing the same descriptor number again after a test has
    // called CloseWrite.
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

std::string ReadOnce(InputSession& s) {
  char buf[64];
  auto n = s.Read(buf, sizeof buf);
  return n.ok() ? std::string(buf, *n) : "<" + n.error().Message() + ">";
}

TEST(InputReader, AStoppedSessionWakesAndLeavesLaterInputInThePipe) {
  Pipe p;
  auto s = InputReader::For(p.r()).Begin();
  ASSERT_TRUE(s.ok()) << s.error().Message();
  p.Write("one");
  EXPECT_EQ(ReadOnce(**s), "one");

  // A read waiting for input returns at Stop, having taken nothing.
  std::string blocked;
  std::thread reader([&] { blocked = ReadOnce(**s); });
  (*s)->Stop();
  // The outcome is the same whether Stop ran before or during the read, so the test needs no
  // sleep. A read that missed the stop would hang here.
  reader.join();
  EXPECT_EQ(blocked, "<EOF>");
  p.Write("two");
  EXPECT_EQ(ReadOnce(**s), "<EOF>");
  char buf[8];
  ASSERT_EQ(::read(p.r(), buf, sizeof buf), 3);
  EXPECT_EQ(std::string(buf, 3), "two");
}

TEST(InputReader, ANewSessionStopsThePreviousAndGetsTheInputFromThen) {
  Pipe p;
  InputReader& in = InputReader::For(p.r());
  EXPECT_EQ(&in, &InputReader::For(p.r()));
  auto first = in.Begin();
  ASSERT_TRUE(first.ok());
  std::string blocked;
  std::thread reader([&] { blocked = ReadOnce(**first); });
  auto second = in.Begin();
  ASSERT_TRUE(second.ok());
  reader.join();
  EXPECT_EQ(blocked, "<EOF>");
  EXPECT_TRUE((*first)->Stopped());
  p.Write("for the second");
  EXPECT_EQ(ReadOnce(**second), "for the second");
  EXPECT_EQ(ReadOnce(**first), "<EOF>");
  p.CloseWrite();
  // This "<EOF>" comes from the closed write end; the second session was not stopped.
  EXPECT_EQ(ReadOnce(**second), "<EOF>");
}

TEST(InputReader, DroppingASessionStopsIt) {
  Pipe p;
  {
    auto s = InputReader::For(p.r()).Begin();
    ASSERT_TRUE(s.ok());
  }
  auto next = InputReader::For(p.r()).Begin();
  ASSERT_TRUE(next.ok());
  p.Write("x");
  EXPECT_EQ(ReadOnce(**next), "x");
}

}  // namespace
}  // namespace plovet::base

#include "client/terminal/session_io.h"

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "lib/base/chan.h"

namespace plovet::terminal {
namespace {

TEST(MemPipe, AWriteReturnsOnceReadersTookAllOfIt) {
  MemPipe pipe;
  base::Chan<PipeWrite> done(1);
  std::thread writer([&] { (void)done.TrySend(pipe.Write("hello")); });
  char buf[3];
  auto n = pipe.Read(buf, sizeof buf);
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(std::string(buf, *n), "hel");
  EXPECT_FALSE(done.Ready()) << "the write returned before all of it was read";
  n = pipe.Read(buf, sizeof buf);
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(std::string(buf, *n), "lo");
  auto w = done.Recv(base::Context::Background());
  writer.join();
  ASSERT_TRUE(w.ok());
  EXPECT_EQ(w->written, 5U);
  EXPECT_FALSE(w->err);

  pipe.CloseWrite();
  n = pipe.Read(buf, sizeof buf);
  ASSERT_FALSE(n.ok());
  EXPECT_TRUE(base::Is(n.error(), base::kEOF));
}

TEST(MemPipe, ClosingTheReadingEndTellsTheWriterWhatWasNotTaken) {
  MemPipe pipe;
  base::Chan<PipeWrite> done(1);
  std::thread writer([&] { (void)done.TrySend(pipe.Write("abcdef")); });
  char buf[2];
  ASSERT_TRUE(pipe.Read(buf, sizeof buf).ok());
  pipe.Stop();
  auto w = done.Recv(base::Context::Background());
  writer.join();
  ASSERT_TRUE(w.ok());
  EXPECT_EQ(w->written, 2U);
  EXPECT_TRUE(base::Is(w->err, kErrClosedPipe));
  EXPECT_EQ(w->err.Message(), "io: read/write on closed pipe");

  const PipeWrite later = pipe.Write("x");
  EXPECT_EQ(later.written, 0U);
  EXPECT_TRUE(base::Is(later.err, kErrClosedPipe));
  EXPECT_TRUE(base::Is(pipe.Read(buf, sizeof buf).error(), kErrClosedPipe));
}

class FailingWriter final : public plovets::Writer {
 public:
  base::Error Write(std::string_view) override { return base::Errorf("full"); }
};

TEST(TeeWriter, HandsEachWriteToBothInOrderAndStopsAtTheFirstFailure) {
  auto a = std::make_shared<plovets::BufferWriter>();
  auto b = std::make_shared<plovets::BufferWriter>();
  TeeWriter tee(a, b);
  EXPECT_FALSE(tee.Write("xy"));
  EXPECT_EQ(a->Contents(), "xy");
  EXPECT_EQ(b->Contents(), "xy");

  auto second = std::make_shared<plovets::BufferWriter>();
  TeeWriter failing(std::make_shared<FailingWriter>(), second);
  EXPECT_EQ(failing.Write("z").Message(), "full");
  EXPECT_EQ(second->Contents(), "");
}

}  // namespace
}  // namespace plovet::terminal

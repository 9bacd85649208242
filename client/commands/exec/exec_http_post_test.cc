#include "client/commands/exec/exec_http_post.h"

#include <gtest/gtest.h>

#include "lib/tui/pty_harness.h"

namespace plovet::commands {
namespace {

TEST(ExecHTTPPostURL, BuildsTheSortedQuery) {
  struct Case {
    const char* base;
    ExecHTTPPostRequest req;
    const char* want;
  };
  const std::vector<Case> cases = {
      {"https://api.test/",
       {.Args = {"ls", "-la"}, .HasStdin = true},
       "https://api.test/v1/plovets/box/exec?cmd=ls&cmd=-la&path=ls&stdin=true"},
      {"https://api.test/v9/base//",
       {.Args = {"pwd"}, .Env = {"A=1"}, .WorkingDir = "/app"},
       "https://api.test/v1/plovets/box/exec?cmd=pwd&dir=%2Fapp&env=A%3D1&path=pwd"},
      {"http://127.0.0.1:8080?zone=b",
       {.Args = {"echo", "a b"}},
       "http://127.0.0.1:8080/v1/plovets/box/exec?cmd=echo&cmd=a+b&path=echo&zone=b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    auto url = ExecHTTPPostURL(c.base, "box", c.req);
    ASSERT_TRUE(url.ok()) << url.error().Message();
    EXPECT_EQ(*url, c.want);
  }
  auto none = ExecHTTPPostURL("https://api.test", "box", {});
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().Message(), "no command provided");
  EXPECT_EQ(WithoutQuery("https://h/v1/plovets/b/exec?env=SECRET%3D1"),
            "https://h/v1/plovets/b/exec");
}

// Frames come out whole however the transport splits or merges the raw bytes.
TEST(ChunkedFrameReader, GivesOneFramePerChunkAtEverySplit) {
  const std::string raw =
      "4\r\n\x01hi\n\r\n1;ext=1\r\n\x02\r\n2\r\n\x03\x07\r\n0\r\nX-T: 1\r\n\r\n";
  const std::vector<std::string> want = {"\x01hi\n", "\x02", "\x03\x07"};
  for (std::size_t split = 0; split <= raw.size(); ++split) {
    SCOPED_TRACE(split);
    ChunkedFrameReader r;
    std::vector<std::string> frames;
    ASSERT_FALSE(r.Feed(raw.substr(0, split), frames));
    ASSERT_FALSE(r.Feed(raw.substr(split), frames));
    EXPECT_EQ(frames, want);
    EXPECT_TRUE(r.Done());
  }
}

TEST(ChunkedFrameReader, RefusesMalformedCoding) {
  for (const std::string& raw : std::vector<std::string>{
           "zz\r\nab\r\n", "2\nab\r\n", "2\r\nabX\r\n", "0\r\n\r\nmore", std::string(2000, '1')}) {
    SCOPED_TRACE(raw.substr(0, 20));
    ChunkedFrameReader r;
    std::vector<std::string> frames;
    EXPECT_TRUE(r.Feed(raw, frames));
  }
}

TEST(ApplyExecFrame, RoutesStreamsAndKeepsTheLastExitStatus) {
  ExecFrameResult out;
  for (const std::string f : {"\x01hi\n", "\x09oops",
                              "\x02"
                              "err",
                              "\x01", "\x03\x07", "\x03"}) {
    EXPECT_FALSE(ApplyExecFrame(f, out));
  }
  EXPECT_EQ(out.Stdout, "hi\n");
  EXPECT_EQ(out.Stderr, "oopserr");
  EXPECT_EQ(out.ExitStatus, 255);
  // Several frames in one chunk: the exit frame cannot be told apart from output.
  EXPECT_TRUE(ApplyExecFrame(std::string("\x03\x07\x01more"), out));
}

// Frames one by one as the answer brings them; `fail` ends the stream with a failure instead.
struct WriterRun {
  std::string out, err;
  base::Result<int> end = 0;
};
WriterRun WriteFrames(const std::vector<std::string>& frames, bool fail = false) {
  tui::testing::FileCapture out, err;
  ExecFrameWriter w(out.fd(), err.fd());
  WriterRun r;
  for (const auto& f : frames)
    EXPECT_FALSE(w.Frame(f));
  if (fail) {
    w.Fail();
  } else {
    r.end = w.End();
  }
  r.out = out.Contents();
  r.err = err.Contents();
  return r;
}

TEST(ExecFrameWriter, WritesOutputThatOnlyLooksLikeAnExitFrameOnceTheNextFrameCame) {
  const auto r =
      WriteFrames({"\x01"
                   "ab\x03\x05",
                   "\x02"
                   "e\x03\x01",
                   "\x01"
                   "c",
                   "\x03\x02"});
  EXPECT_EQ(r.out,
            "ab\x03\x05"
            "c");
  EXPECT_EQ(r.err, "e\x03\x01");
  ASSERT_TRUE(r.end.ok());
  EXPECT_EQ(*r.end, 2);
}

TEST(ExecFrameWriter, WritesNothingOfAChunkThatHeldSeveralFrames) {
  // echo out1; echo err1 >&2; echo out2; exit 3, merged into one chunk.
  const auto r =
      WriteFrames({"\x01out1\n\x02"
                   "err1\n\x01out2\n\x03\x03"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  ASSERT_FALSE(r.end.ok());
  EXPECT_EQ(r.end.error().Message(),
            "protocol error: several frames came in one chunk (the exit status inside an output "
            "chunk), so the output cannot be told apart");
  EXPECT_EQ(WriteFrames({"\x01hi"}).end.error().Message(), "no exit frame received");
}

TEST(ExecFrameWriter, KeepsWhatWasHeldBackWhenTheStreamFails) {
  const auto r = WriteFrames({"\x01one\n", "\x01two\x03\x07"}, /*fail=*/true);
  EXPECT_EQ(r.out, "one\ntwo\x03\x07");
}

}  // namespace
}  // namespace plovet::commands

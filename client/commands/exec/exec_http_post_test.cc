#include "client/commands/exec/exec_http_post.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include <gtest/gtest.h>

#include "lib/net/http_test_server.h"
#include "lib/tui/pty_harness.h"
#include "sdk/cmd.h"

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

TEST(ExecFrameWriter, EndsTheAnswerWhenTheOutputsReaderIsGone) {
  // As in the program: a write to the closed pipe fails with EPIPE instead of ending the test.
  const auto old_action = std::signal(SIGPIPE, SIG_IGN);
  int p[2];
  ASSERT_EQ(::pipe2(p, O_CLOEXEC), 0);
  ::close(p[0]);
  tui::testing::FileCapture err;
  ExecFrameWriter w(p[1], err.fd());
  EXPECT_FALSE(w.Frame("\x02warn\n"));
  EXPECT_TRUE(base::Is(w.Frame("\x01y\n"), plovets::kOutputClosed));
  // Output held back is written at the next frame or the end, and fails the same way there.
  using namespace std::string_literals;
  const std::string like_exit =
      "\x01"
      "a\x03\x05";
  ExecFrameWriter next(p[1], err.fd());
  EXPECT_FALSE(next.Frame(like_exit));
  EXPECT_TRUE(base::Is(next.Frame("\x03\x00"s), plovets::kOutputClosed));
  ExecFrameWriter last(p[1], err.fd());
  EXPECT_FALSE(last.Frame("\x03\x00"s));
  EXPECT_FALSE(last.Frame(like_exit));
  const auto end = last.End();
  ASSERT_FALSE(end.ok());
  EXPECT_TRUE(base::Is(end.error(), plovets::kOutputClosed));
  ::close(p[1]);
  std::signal(SIGPIPE, old_action);
  EXPECT_EQ(err.Contents(), "warn\n");
}

TEST(ExecFrameWriter, EndsTheAnswerSayingWhichOutputCouldNotBeWritten) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  tui::testing::FileCapture other;
  ExecFrameWriter to_stdout(full, other.fd());
  EXPECT_EQ(to_stdout.Frame("\x01out\n").Message(), "write stdout: no space left on device");
  ExecFrameWriter to_stderr(other.fd(), full);
  EXPECT_EQ(to_stderr.Frame("\x02err\n").Message(), "write stderr: no space left on device");
  ::close(full);
}

// A scripted service: the answers of successive POST exec requests, in order, the last one
// repeated.
struct PostScript {
  std::vector<std::function<void(net::testing::ServerConn&)>> answers;
  std::atomic<int> next{0};
  net::testing::TestServer server{
      [this](const net::testing::SeenRequest&, net::testing::ServerConn& c) {
        const int i = std::min<int>(next++, static_cast<int>(answers.size()) - 1);
        answers[static_cast<std::size_t>(i)](c);
      }};
  explicit PostScript(std::vector<std::function<void(net::testing::ServerConn&)>> a)
      : answers(std::move(a)) {}
};

std::function<void(net::testing::ServerConn&)> Status(int status, std::string body) {
  return [status, body = std::move(body)](net::testing::ServerConn& c) {
    c.Reply(status, body);
  };
}

std::function<void(net::testing::ServerConn&)> Frames(std::string chunked_body) {
  return [body = std::move(chunked_body)](net::testing::ServerConn& c) {
    (void)c.Write(
        "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
        "Transfer-Encoding: chunked\r\n\r\n" +
        body);
  };
}

TEST(RetryExecHTTPPost, RepeatsOnlyRetryableAnswersThatRanNothing) {
  // A front door's 503 whose text says it timed out is worth another try; a 404 is not; a 200
  // answer cut off in its body ran the command, so it is never sent again.
  using namespace std::string_literals;
  const std::string ok = "3\r\n\x01hi\r\n2\r\n\x03\x00\r\n0\r\n\r\n"s;
  const std::string busy = "upstream request timeout";
  struct Case {
    const char* name;
    std::vector<std::function<void(net::testing::ServerConn&)>> answers;
    int attempts;
    std::size_t requests;
    std::string err;  // empty: success with status 0
  };
  std::vector<Case> cases;
  cases.push_back({"503 then success", {Status(503, busy), Frames(ok)}, 5, 2, ""});
  cases.push_back({"not retryable",
                   {Status(404, "no such plovet"), Frames(ok)},
                   5,
                   1,
                   "http exec failed: status 404: no such plovet"});
  cases.push_back({"bounded",
                   {Status(503, busy)},
                   3,
                   3,
                   "http exec failed: status 503: upstream request timeout"});
  cases.push_back({"cut off mid-answer",
                   {[](net::testing::ServerConn& c) {
                      Frames("3\r\n\x01hi\r\n")(c);
                      c.Reset();
                    },
                    Frames(ok)},
                   5,
                   1,
                   "*"});
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    PostScript service(std::move(c.answers));
    std::vector<base::Clock::duration> waits;
    tui::testing::FileCapture out, err;
    const ExecHTTPPostOutcome got = RetryExecHTTPPost(
        base::Context::Background(), c.attempts,
        [&] {
          return RunExecHTTPPostOnce(base::Context::Background(), service.server.url(), "tok",
                                     "box", {.Args = {"true"}}, nullptr, out.fd(), err.fd());
        },
        [&](const base::Context&, base::Clock::duration d) {
          waits.push_back(d);
          return false;
        });
    EXPECT_EQ(service.server.seen().size(), c.requests);
    ASSERT_EQ(waits.size(), c.requests - 1);
    for (std::size_t j = 0; j < waits.size(); ++j)
      EXPECT_EQ(waits[j], BackoffDelay(static_cast<int>(j) + 1));
    if (c.err.empty()) {
      EXPECT_FALSE(got.err) << got.err.Message();
      EXPECT_EQ(got.status, 0);
      EXPECT_EQ(out.Contents(), "hi");
    } else if (c.err == "*") {
      EXPECT_TRUE(got.err);
    } else {
      EXPECT_EQ(got.err.Message(), c.err);
    }
  }
}

}  // namespace
}  // namespace plovet::commands

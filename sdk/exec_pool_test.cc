// Remote commands over pooled control connections, against the stand-in's control endpoint,
// which runs the commands for real.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/base/tuning.h"
#include "sdk/client.h"
#include "sdk/cmd.h"
#include "sdk/control_pool.h"
#include "testing/fakeservice/control_route.h"
#include "testing/fakeservice/exec_route.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::plovets {
namespace {

namespace fs = plovet::fakeservice;
using fs::WsMessage;
using ::testing::HasSubstr;

// Gives -1 both for success and for an error that is no ExitError, so a comparison with 3 fails in
// either case.
std::int64_t ExitCodeOf(const base::Error& err) {
  const auto* e = base::As<ExitError>(err);
  return e != nullptr ? e->ExitCode() : -1;
}

// Each test gets its own fake service, but must call Install before Command: the client and the
// Plovet that Command uses are made there, with the control options the test chose.
class ExecPool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tuning is shared by the whole process and some tests change it, so TearDown puts this
    // copy back for the tests that follow.
    saved_ = base::GetTuning();
    // A base::Error is true when it holds a failure, so ASSERT_FALSE here and EXPECT_FALSE on Run
    // demand success.
    ASSERT_FALSE(service_.Start());
    service_.SetPlovetVersion("v1.2.3");
    fs::InstallExecRoute(service_);
  }
  void TearDown() override {
    service_.Stop();
    base::GetTuning() = saved_;
  }
  void Install(fs::ControlOptions options = {}) {
    route_ = fs::InstallControlRoute(service_, std::move(options));
    client_ = New("tok", {WithBaseURL(service_.BaseURL())});
    plovet_ = client_->Plovet("box");
  }
  // Needs a non-empty argv. Each call replaces out_ and err_, so they belong to the command made
  // last; check one command's output before making the next.
  std::shared_ptr<Cmd> Command(std::vector<std::string> argv, const base::Context& ctx = {}) {
    // A copy, because the erase below would leave a reference to the first element naming
    // something else.
    std::string prog = argv.front();
    argv.erase(argv.begin());
    auto cmd = CommandContext(plovet_, ctx, prog, argv);
    out_ = std::make_shared<BufferWriter>();
    err_ = std::make_shared<BufferWriter>();
    cmd->Stdout = out_;
    cmd->Stderr = err_;
    return cmd;
  }

  base::Tuning saved_{};
  fs::FakeService service_;
  std::shared_ptr<fs::ControlRoute> route_;
  std::shared_ptr<Client> client_;
  std::shared_ptr<Plovet> plovet_;
  std::shared_ptr<BufferWriter> out_;
  std::shared_ptr<BufferWriter> err_;
};

TEST_F(ExecPool, CommandsInARowShareOneConnectionAndNeverSeeEachOthersMessages) {
  // The first operation's service keeps talking after the exit report, and after every release
  // the service sends more: none of it may reach a later command.
  fs::ControlOptions opts;
  opts.script = [](const fs::ControlOperation& op) {
    fs::ControlScript sc;
    // Only the first operation gets scripted frames. The later ones leave the script as it is, so
    // that their output comes from the commands themselves.
    if (op.sequence == 0) {
      // The first byte of a binary frame is the stream number and no part of the output:
      // "\x01one\n" has to come out as "one\n".
      sc.frames =
          std::vector<WsMessage>{{WsMessage::Kind::kBinary, "\x01one\n"},
                                 {WsMessage::Kind::kText, R"({"type":"exit","exit_code":3})"},
                                 {WsMessage::Kind::kBinary, "\x01stale 1"},
                                 {WsMessage::Kind::kBinary, "\x02stale 2"},
                                 {WsMessage::Kind::kText, R"({"type":"exit","exit_code":5})"},
                                 {WsMessage::Kind::kBinary, "\x01stale 3"}};
    }
    return sc;
  };
  opts.late_messages = {{WsMessage::Kind::kBinary, "\x01late output"},
                        {WsMessage::Kind::kText, R"({"type":"exit","exit_code":7})"}};
  Install(opts);
  ASSERT_TRUE(plovet_->ControlAvailable());

  auto first = Command({"sh", "-c", "echo one; exit 3"});
  // The first exit report counts: 3, not the 5 that follows it among the stale frames.
  EXPECT_EQ(ExitCodeOf(first->Run()), 3);
  EXPECT_EQ(first->ConnectionMode(), "control");
  EXPECT_EQ(out_->Contents(), "one\n");

  for (const char* word : {"two", "three"}) {
    // The service's messages after a release are in flight until they land on the idle
    // connection; the protocol has no acknowledgement of the release to wait for instead.
    ASSERT_TRUE(route_->WaitForIdle(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto next = Command({"sh", "-c", std::string("echo ") + word + "; echo err >&2"});
    // A late exit report taken for this command's own would make Run fail with 7, and late output
    // would show up in the exact comparisons below.
    EXPECT_FALSE(next->Run());
    EXPECT_EQ(next->ConnectionMode(), "control");
    EXPECT_EQ(out_->Contents(), std::string(word) + "\n");
    EXPECT_EQ(err_->Contents(), "err\n");
  }
  EXPECT_EQ(route_->Accepted(), 1);
  ASSERT_TRUE(route_->WaitForIdle(1));

  // Each command started with the start message and ended with a release.
  const auto texts = route_->Texts();
  std::vector<std::string> kinds;
  for (const auto& t : texts) {
    if (t.starts_with("control:")) kinds.push_back("start");
    if (t == R"({"type":"release"})") kinds.push_back("release");
  }
  // The order matters as much as the number: a release has to come before the next start, or two
  // commands would overlap on the connection.
  EXPECT_EQ(kinds,
            (std::vector<std::string>{"start", "release", "start", "release", "start", "release"}));
  // Compares the whole text, so the order of the keys counts too: args, op, type, and within args
  // cmd before path.
  EXPECT_EQ(texts.front(), R"(control:{"args":{"cmd":["sh","-c","echo one; exit 3"],)"
                           R"("path":"sh"},"op":"exec","type":"op.start"})");
}

TEST_F(ExecPool, InputGoesUnprefixedAndEndsWithTheEndOfInputByte) {
  Install();
  // cat gives back what it reads, so a stream byte before the input would show in the output, and
  // "done" comes only after cat has seen the end of its input.
  auto cmd = Command({"sh", "-c", "cat; echo done"});
  cmd->Stdin = StringReader("line one\nline two\n");
  EXPECT_FALSE(cmd->Run());
  EXPECT_EQ(out_->Contents(), "line one\nline two\ndone\n");
  EXPECT_EQ(cmd->ConnectionMode(), "control");
}

TEST_F(ExecPool, AttachTakesTheSessionInformationAndKeepsEarlierOutput) {
  fs::ControlOptions opts;
  opts.script = [](const fs::ControlOperation&) {
    fs::ControlScript sc;
    // These messages come before the session information. The session has to keep them while it
    // waits, then handle them in order, so that "early " is written before "screen".
    sc.preamble = {{WsMessage::Kind::kText, "control:attached"},
                   {WsMessage::Kind::kBinary, "early "},
                   {WsMessage::Kind::kText, "not json"}};
    // In a terminal session the binary frames are plain output without a stream byte, so "screen"
    // is written whole.
    sc.session_tty = true;
    sc.frames =
        std::vector<WsMessage>{{WsMessage::Kind::kBinary, "screen"},
                               {WsMessage::Kind::kText, R"({"type":"exit","exit_code":0})"}};
    return sc;
  };
  Install(opts);
  auto cmd = AttachSessionContext(client_, {}, "box", "sess-9");
  auto out = std::make_shared<BufferWriter>();
  cmd->Stdout = out;
  // The handler runs on the session's task, not on the test's, so both sides take this lock.
  std::mutex mu;
  std::vector<std::string> texts;
  cmd->TextMessageHandler = [&](std::string_view t) {
    const std::lock_guard lock(mu);
    texts.emplace_back(t);
  };
  EXPECT_FALSE(cmd->Run());
  EXPECT_EQ(cmd->ConnectionMode(), "control");
  EXPECT_EQ(out->Contents(), "early screen");
  const std::lock_guard lock(mu);
  // Two texts of the preamble, the session information and the exit report; binary frames do not
  // reach the handler.
  ASSERT_EQ(texts.size(), 4U);
  EXPECT_EQ(texts[0], "control:attached");
  EXPECT_EQ(texts[1], "not json");
  EXPECT_THAT(texts[2], HasSubstr(R"("type":"session_info")"));
  EXPECT_THAT(texts[3], HasSubstr(R"("type":"exit")"));
  const auto ops = route_->Operations();
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.back().exec.session_id, "sess-9");
  // An attach has no program to name, and its start message carries one empty argument instead.
  EXPECT_THAT(ops.back().start, HasSubstr(R"("cmd":[""])"));
}

TEST_F(ExecPool, StartMessageFieldsThatAreNoUTF8FailTheStartInsteadOfAborting) {
  Install();
  struct Case {
    std::string name;
    std::function<void(Cmd&)> set;
    std::string why;
  };
  // The expected texts are raw strings: the message shows the bad byte escaped, as the four
  // characters \xff, and not the byte itself.
  const std::vector<Case> cases = {
      {"argument", [](Cmd& c) { c.Args.push_back("a\xff"); }, R"(argument "a\xff")"},
      {"environment", [](Cmd& c) { c.Env = {"K=\xfe"}; }, R"(environment entry "K=\xfe")"},
      {"directory", [](Cmd& c) { c.Dir = "/tmp/\xff"; }, R"(directory "/tmp/\xff")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new command for each case, so that just one field is bad at a time.
    auto cmd = Command({"echo"});
    c.set(*cmd);
    const base::Error err = cmd->Run();
    EXPECT_EQ(err.Message(),
              "failed to start plovet command: failed to marshal operation start "
              "message: " +
                  c.why + " is not valid UTF-8");
    // Bad fields are no reason to fall back to a direct connection.
    EXPECT_EQ(cmd->ConnectionMode(), "control");
  }
  auto attach = AttachSessionContext(client_, {}, "box", "s\xff");
  EXPECT_EQ(attach->Run().Message(),
            "failed to start plovet command: failed to marshal operation start message: session "
            R"(ID "s\xff" is not valid UTF-8)");
  // Nothing of the refused starts went out.
  for (const auto& t : route_->Texts())
    EXPECT_FALSE(t.starts_with("control:")) << t;
}

TEST_F(ExecPool, AFinishedCommandReadsNothingMoreOfItsInput) {
  Install();
  int fds[2];
  // Close-on-exec: a command the stand-in starts must not hold the write end open.
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  // This command ends without reading its input, and the write end stays open, so its input reader
  // has no end of file to stop it.
  auto first = Command({"true"});
  first->Stdin = FdReader(fds[0]);
  EXPECT_FALSE(first->Run());
  // Written after the first command ended. If its reader were still at work, it would take this
  // line and the second command would miss it.
  ASSERT_EQ(::write(fds[1], "line one\n", 9), 9);
  auto second = Command({"cat"});
  // A reader of its own for the same descriptor, as the first one gives only kEOF once stopped.
  second->Stdin = FdReader(fds[0]);
  ASSERT_FALSE(second->Start());
  ASSERT_EQ(::write(fds[1], "line two\n", 9), 9);
  ::close(fds[1]);
  EXPECT_FALSE(second->Wait());
  EXPECT_EQ(out_->Contents(), "line one\nline two\n");
  EXPECT_EQ(second->ConnectionMode(), "control");
  ::close(fds[0]);
}

TEST_F(ExecPool, AnAttachWaitingForSessionInfoEndsWhenTheConnectionDrops) {
  // Far longer than the test may take: the drop, not the time-out, must end the wait.
  base::GetTuning().session_info_timeout = std::chrono::seconds(120);
  fs::ControlOptions opts;
  opts.script = [](const fs::ControlOperation& op) {
    fs::ControlScript sc;
    // Only an attach has a session ID, so just the attach goes without its session information and
    // loses its connection.
    if (!op.exec.session_id.empty()) {
      sc.skip_session_info = true;
      sc.drop_at_end = true;
    }
    return sc;
  };
  Install(opts);
  auto cmd = AttachSessionContext(client_, {}, "box", "sess-1");
  const base::Error err = cmd->Start();
  EXPECT_EQ(err.Message(),
            "failed to start plovet command: failed to get session info: connection closed: use "
            "of closed network connection");
  EXPECT_EQ(cmd->ConnectionMode(), "control");
}

TEST_F(ExecPool, AnIdlePooledConnectionOutlivesTheSessionsReadDeadline) {
  // Pings keep the session itself alive on a loaded machine; once it has ended, nothing may
  // time the idle connection out.
  base::GetTuning().read_deadline = std::chrono::milliseconds(500);
  base::GetTuning().ping_period = std::chrono::milliseconds(50);
  Install();
  EXPECT_FALSE(Command({"true"})->Run());
  // Twice the read deadline of 500 ms, so a deadline left on the idle connection would have passed
  // by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_EQ(route_->Open(), 1);
  auto again = Command({"echo", "still here"});
  EXPECT_FALSE(again->Run());
  EXPECT_EQ(out_->Contents(), "still here\n");
  // The right output alone would not do, since a new connection would give it too; the count shows
  // that the old one was used again.
  EXPECT_EQ(route_->Accepted(), 1);
}

TEST_F(ExecPool, ACancelledWaitClosesTheConnectionInsteadOfLendingItAgain) {
  Install();
  auto [ctx, cancel] = base::WithCancel(base::Context::Background());
  auto cmd = Command({"sleep", "30"}, ctx);
  ASSERT_FALSE(cmd->Start());
  // The remote sleep is still running at this point, so its connection cannot go to another
  // command.
  cancel.Cancel();
  const base::Error waited = cmd->Wait();
  EXPECT_TRUE(base::Is(waited, base::kCanceled)) << waited.Message();
  // Waits until the service sees no open connection, so that the next command has to dial and the
  // count of accepted connections becomes 2.
  ASSERT_TRUE(route_->WaitForOpen(0));
  auto next = Command({"echo", "fresh"});
  EXPECT_FALSE(next->Run());
  EXPECT_EQ(out_->Contents(), "fresh\n");
  EXPECT_EQ(next->ConnectionMode(), "control");
  EXPECT_EQ(route_->Accepted(), 2);
}

TEST_F(ExecPool, AFailedCheckoutFallsBackToADirectConnection) {
  Install();
  // Makes the first connection while the service still accepts them; the refusal set next is for
  // later dials.
  ASSERT_TRUE(plovet_->ControlAvailable());
  route_->SetRefuse(fs::JSONResponse(503, R"({"error":"busy"})"));
  ASSERT_TRUE(route_->WaitForIdle(1));
  EXPECT_EQ(route_->DropIdle(), 1);
  // Once the pool has noticed the drop, check-outs dial and are refused.
  auto pool = client_->GetOrCreatePool("box");
  // A check-out may still give the dropped connection. Each round then waits for its Closed signal
  // and hands it back; the loop ends when a check-out fails.
  for (auto c = pool->Checkout({}); c.ok(); c = pool->Checkout({})) {
    EXPECT_TRUE((*c)->Closed().WaitFor(std::chrono::seconds(5)));
    pool->Checkin(*c);
  }
  auto cmd = Command({"echo", "direct"});
  EXPECT_FALSE(cmd->Run());
  EXPECT_EQ(cmd->ConnectionMode(), "direct");
  EXPECT_EQ(out_->Contents(), "direct\n");
}

}  // namespace
}  // namespace plovet::plovets

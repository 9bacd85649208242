// End-to-end exec sessions against the stand-in, which runs the commands for real.
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>

#include "lib/base/tuning.h"
#include "sdk/api_error.h"
#include "sdk/client.h"
#include "sdk/cmd.h"
#include "sdk/exec_engine.h"
#include "testing/fakeservice/exec_route.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::plovets {
namespace {

namespace fs = plovet::fakeservice;
using fs::WsMessage;

// The caller writes the leading stream byte itself: in the tests below \x01 goes before output and
// \x03 before an exit status.
WsMessage Bin(std::string s) {
  return {WsMessage::Kind::kBinary, std::move(s)};
}
WsMessage Text(std::string s) {
  return {WsMessage::Kind::kText, std::move(s)};
}

// A reader fed from the test through a pipe.
class PipeInput {
 public:
  // Failures here use EXPECT because gtest's fatal ASSERT macros return from the enclosing
  // function and cannot be used in a constructor.
  PipeInput() {
    int fds[2];
    // Close-on-exec: a command the stand-in starts must not hold the write end open.
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    read_fd_ = fds[0];
    write_fd_ = fds[1];
    // This reader wraps the pipe's read end for a test with one consumer. A test that needs
    // several consumers builds further readers on ReadFd().
    reader = FdReader(read_fd_);
  }
  // The read end stays open: the session's input task may still be reading it, and sees the
  // end of input once the write end is closed.
  ~PipeInput() { CloseWrite(); }
  PipeInput(const PipeInput&) = delete;
  PipeInput& operator=(const PipeInput&) = delete;
  PipeInput(PipeInput&&) = delete;
  PipeInput& operator=(PipeInput&&) = delete;
  // The write end is blocking, so a full pipe holds the caller here until the command's side
  // drains it. The ASSERT leaves Send alone; the test itself carries on after a failure.
  void Send(std::string_view s) {
    ASSERT_EQ(::write(write_fd_, s.data(), s.size()), ssize_t(s.size()));
  }
  void CloseWrite() {
    if (write_fd_ >= 0) ::close(write_fd_);
    // Setting -1 lets the destructor run after an explicit CloseWrite without closing the number a
    // second time, when it may already belong to another descriptor.
    write_fd_ = -1;
  }
  [[nodiscard]] int ReadFd() const { return read_fd_; }
  std::shared_ptr<Reader> reader;

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
};

// Polls for about five seconds, 500 sleeps of 10 ms, plus the time cond takes. cond runs on the
// calling thread, so it must itself lock whatever another thread writes.
bool WaitUntil(const std::function<bool()>& cond) {
  for (int i = 0; i < 500; ++i) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The last check catches a condition that came true during the final sleep.
  return cond();
}

// Each test gets its own service, client and plovet handle. A test shapes the service's behaviour
// through script_, builds a command with Command(), and then looks at out_, err_, log_ or the
// recorded requests.
class Exec : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the first ASSERT, because gtest runs TearDown even when SetUp fails, and
    // TearDown writes this value back into the shared tuning.
    saved_ = base::GetTuning();
    ASSERT_FALSE(service_.Start());
    service_.SetPlovetVersion("v1.2.3");
    fs::InstallExecRoute(
        service_, [this](const fs::Request& r) { return script_ ? script_(r) : fs::ExecScript{}; },
        log_);
    client_ = New("tok", {WithBaseURL(service_.BaseURL()), WithDisableControl()});
    plovet_ = std::make_shared<Plovet>("box", client_);
  }
  void TearDown() override {
    // The route's callback holds this fixture and reads script_, which is destroyed before
    // service_, so the service has to stop while the members are still alive.
    service_.Stop();
    base::GetTuning() = saved_;
    // The signaller and the hook outlive a single test, while the callbacks the tests install
    // capture locals by reference. Clearing them keeps a later test from calling into a dead stack
    // frame, and lets the kill-call test take the built-in path.
    SetSessionSignaller({});
    SetInputStoppedHookForTest({});
  }
  // argv must not be empty, since its first element becomes the program: {"echo", "hello",
  // "world"} gives prog "echo" and the arguments "hello" and "world". The command takes out_ and
  // err_ as they are at this moment, so a test that wants a fresh buffer replaces out_ before
  // calling.
  std::shared_ptr<Cmd> Command(std::vector<std::string> argv, const base::Context& ctx = {}) {
    std::string prog = argv.front();
    argv.erase(argv.begin());
    auto cmd = CommandContext(plovet_, ctx, prog, argv);
    cmd->Stdout = out_;
    cmd->Stderr = err_;
    return cmd;
  }
  // Plays `frames` to every connection in place of running a command.
  void ScriptFrames(std::vector<WsMessage> frames, bool drop = false) {
    // The frames are captured by copy, so the script stays valid after ScriptFrames returns and
    // can be played again for a further connection.
    script_ = [frames, drop](const fs::Request&) {
      fs::ExecScript sc;
      sc.frames = frames;
      sc.drop_at_end = drop;
      return sc;
    };
  }

  base::Tuning saved_{};
  fs::FakeService service_;
  // Shared with the exec route; Texts() shows which text messages reached the service, such as a
  // resize.
  std::shared_ptr<fs::ExecLog> log_ = std::make_shared<fs::ExecLog>();
  std::function<fs::ExecScript(const fs::Request&)> script_;
  std::shared_ptr<Client> client_;
  std::shared_ptr<Plovet> plovet_;
  std::shared_ptr<BufferWriter> out_ = std::make_shared<BufferWriter>();
  std::shared_ptr<BufferWriter> err_ = std::make_shared<BufferWriter>();
};

TEST_F(Exec, EchoOutputReachesStdout) {
  auto cmd = Command({"echo", "hello", "world"});
  EXPECT_FALSE(cmd->Run());
  EXPECT_EQ(out_->Contents(), "hello world\n");
  EXPECT_EQ(cmd->ConnectionMode(), "direct");
  const auto reqs = service_.Requests();
  ASSERT_FALSE(reqs.empty());
  // The parameters are in key order, with cmd repeated once for each element of argv, program
  // included. stdin is false because the command was given no Stdin.
  EXPECT_EQ(reqs.back().target,
            "/v1/plovets/box/exec?cmd=echo&cmd=hello&cmd=world&path=echo&stdin=false");
  EXPECT_EQ(reqs.back().Header("Authorization"), "Bearer tok");
}

TEST_F(Exec, StderrIsKeptApartFromStdout) {
  auto cmd = Command({"sh", "-c", "echo out; echo err >&2"});
  EXPECT_FALSE(cmd->Run());
  EXPECT_EQ(out_->Contents(), "out\n");
  EXPECT_EQ(err_->Contents(), "err\n");
}

TEST_F(Exec, ExitCodesAreReportedExactly) {
  // 0 must come back as no error at all. 255 is the largest status and would turn into -1 if the
  // byte were read as signed.
  for (int code : {0, 1, 7, 255}) {
    for (bool by_stream : {false, true}) {
      script_ = [by_stream](const fs::Request&) {
        fs::ExecScript sc;
        sc.exit_by_stream = by_stream;
        return sc;
      };
      auto cmd = Command({"sh", "-c", "exit " + std::to_string(code)});
      const base::Error err = cmd->Run();
      if (code == 0) {
        EXPECT_FALSE(err) << err.Message();
        // Success carries no ExitError, so the checks below do not apply to it.
        continue;
      }
      const auto* exit = base::As<ExitError>(err);
      ASSERT_NE(exit, nullptr) << code << " " << err.Message();
      EXPECT_EQ(exit->ExitCode(), code);
      EXPECT_EQ(err.Message(), "exit status " + std::to_string(code));
    }
  }
}

TEST_F(Exec, CatReturnsStdinUnchanged) {
  std::string binary;
  // All 256 byte values, including NUL and bytes that are not valid UTF-8, so a text conversion
  // anywhere on the way would show.
  for (int i = 0; i < 256; ++i)
    binary.push_back(static_cast<char>(i));
  std::string big;
  // 5 MiB in runs of 1 KiB whose letter changes from run to run, so that a lost or swapped stretch
  // changes the content. The empty input in the list below checks that cat still gets its end of
  // input when no bytes come before it.
  for (int i = 0; i < 5 * 1024; ++i)
    big += std::string(1024, static_cast<char>('a' + i % 26));
  for (const std::string& input : {binary, std::string(), big}) {
    // Replaced before Command() picks it up; otherwise the output of the previous input would
    // still be in the buffer.
    out_ = std::make_shared<BufferWriter>();
    auto cmd = Command({"cat"});
    cmd->Stdin = StringReader(input);
    EXPECT_FALSE(cmd->Run());
    EXPECT_EQ(out_->Contents().size(), input.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of data.
    EXPECT_TRUE(out_->Contents() == input);
  }
}

TEST_F(Exec, AFinishedCommandReadsNothingMoreOfItsInput) {
  // Two commands on one input, as a shell runs `true` and then `cat` on one pipe: what comes
  // after the first command ended is the second one's.
  PipeInput input;
  auto first = Command({"true"});
  // Each command gets its own FdReader on the same descriptor, so the two share just the pipe. The
  // pipe is empty and open while the first one runs, which leaves a read by its session waiting
  // for input.
  first->Stdin = FdReader(input.ReadFd());
  EXPECT_FALSE(first->Run());
  // If the first session still had a read pending, it would swallow this line and the second
  // command would print just "line two".
  input.Send("line one\n");
  auto second = Command({"cat"});
  second->Stdin = FdReader(input.ReadFd());
  ASSERT_FALSE(second->Start());
  input.Send("line two\n");
  input.CloseWrite();
  EXPECT_FALSE(second->Wait());
  EXPECT_EQ(out_->Contents(), "line one\nline two\n");
}

TEST_F(Exec, InputFromAPipeArrivesInOrderAndItsEndEndsTheCommand) {
  // Pieces of many sizes, some larger than one message, each marked by its place; the writer
  // goes on while the command runs, as a producer piped into the exec would.
  std::string want;
  for (int i = 0; i < 80; ++i) {
    // Each piece is its index, a colon and 397 more x's than the one before: piece 0 is "0:",
    // piece 3 has 1191 x's and piece 79 has 31363. Together they make about 1.25 MB, and the
    // indexes show where data went missing or changed places.
    want += std::to_string(i) + ":" + std::string(static_cast<std::size_t>(i * 397 % 70000), 'x');
  }
  PipeInput input;
  // The 20-second limit ends the session if the end of input gets lost, so the test fails instead
  // of hanging in Wait.
  const base::CancelScope scope({}, std::chrono::seconds(20));
  auto cmd = Command({"cat"}, scope.ctx());
  cmd->Stdin = input.reader;
  ASSERT_FALSE(cmd->Start());
  std::thread writer([&] {
    for (std::size_t at = 0; at < want.size();) {
      // The write sizes follow the position: 1, 2, 4, 8 bytes and so on up to 32768, then 15536 at
      // position 65535. They do not line up with the pieces in want, and min cuts the last write
      // to what is left.
      const std::size_t n = std::min<std::size_t>(want.size() - at, 1 + at % 50000);
      input.Send(std::string_view(want).substr(at, n));
      at += n;
    }
    input.CloseWrite();
  });
  EXPECT_FALSE(cmd->Wait());
  writer.join();
  EXPECT_EQ(out_->Contents().size(), want.size());
  EXPECT_TRUE(out_->Contents() == want);
}

TEST_F(Exec, ArgumentsThatAreNoUTF8ReachTheCommandUnchanged) {
  // printf with %s prints its argument without a newline, so the output is the argument byte for
  // byte.
  auto cmd = Command({"printf", "%s", "a\xff\xfe"});
  EXPECT_FALSE(cmd->Run());
  EXPECT_EQ(out_->Contents(), "a\xff\xfe");
}

TEST_F(Exec, TerminalSessionSeesSizeResizeAndInterrupt) {
  PipeInput in;
  // The shell prints the starting size, sets its trap, and then blocks in read until the test
  // sends a line, which leaves room for the resize before the second stty. The loop sleeps in
  // short steps because a shell runs a trap after its foreground command has ended.
  auto cmd = Command({"sh", "-c",
                      "stty size; trap 'echo got-int; exit 3' INT; read x; stty size; echo ready; "
                      "while :; do sleep 0.05; done"});
  cmd->Stdin = in.reader;
  cmd->SetTTY(true);
  ASSERT_FALSE(cmd->SetTTYSize(30, 100));
  ASSERT_FALSE(cmd->Start());
  // Seeing the first size proves that the shell is running, so the next SetTTYSize has to travel
  // as a message on the open session.
  ASSERT_TRUE(WaitUntil([&] { return out_->Contents().find("30 100") != std::string::npos; }));
  ASSERT_FALSE(cmd->SetTTYSize(40, 120));
  // The resize must have reached the service before "go" releases the read, or the second stty
  // could still print the old size. The arguments are rows then columns, so (40, 120) becomes cols
  // 120 and rows 40.
  ASSERT_TRUE(WaitUntil([&] {
    for (const auto& t : log_->Texts()) {
      if (t == R"({"type":"resize","cols":120,"rows":40})") return true;
    }
    return false;
  }));
  in.Send("go\n");
  ASSERT_TRUE(WaitUntil([&] { return out_->Contents().find("ready") != std::string::npos; }))
      << out_->Contents();
  EXPECT_NE(out_->Contents().find("40 120"), std::string::npos);
  ASSERT_FALSE(cmd->Signal("INT"));
  const base::Error err = cmd->Wait();
  const auto* exit = base::As<ExitError>(err);
  ASSERT_NE(exit, nullptr) << err.Message();
  // Status 3 comes from the trap; a shell killed by the signal would not have produced it.
  EXPECT_EQ(exit->Code, 3);
  EXPECT_NE(out_->Contents().find("got-int"), std::string::npos);
  // The starting size goes out in the request's URL and not as a resize message.
  EXPECT_NE(service_.Requests().back().target.find("rows=30"), std::string::npos);
}

TEST_F(Exec, SessionEndWithoutExitReportIsConnectionClosed) {
  // A normal close frame is the service's decision, which a broken connection or a service going
  // away is not; its reason is what the service said.
  struct Case {
    const char* name;
    bool drop;
    int code;
    std::string reason;
    std::string want;
    // Whether the error must also match kClosedByService. Just the close with code 1000 does; 1001
    // does not, and its reason "restarting" is left out of the message.
    bool by_service;
  } cases[] = {
      {"normal close", false, 1000, "", "connection closed", true},
      {"with its reason", false, 1000, "session attached by another client",
       "connection closed: session attached by another client", true},
      {"going away", false, 1001, "restarting", "connection closed", false},
      {"dropped", true, 1000, "", "connection closed", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    script_ = [c](const fs::Request&) {
      fs::ExecScript sc;
      // Output arrives first, so a session that has already delivered bytes still must not count
      // as a success when no exit status follows.
      sc.frames = std::vector<WsMessage>{Bin("\x01partial")};
      sc.drop_at_end = c.drop;
      sc.close_code = c.code;
      sc.close_reason = c.reason;
      return sc;
    };
    auto cmd = Command({"true"});
    const base::Error err = cmd->Run();
    EXPECT_EQ(err.Message(), c.want);
    // A Wait after Run has to give the same error again.
    EXPECT_EQ(cmd->Wait().Message(), c.want);
    EXPECT_EQ(base::Is(err, kClosedByService), c.by_service);
  }
}

// Input whose read is still waiting when the session stops it, and gives `key` once told to: a
// key typed in the same instant as the connection dropped. Later reads give the end of input.
class KeyAtTheDrop final : public Reader {
 public:
  explicit KeyAtTheDrop(std::string key) : key_(std::move(key)) {}
  // Stop alone does not end the read: it returns once Stop and Type have both been called, in
  // either order. The first read then hands over the key in one go, so n must be at least the
  // key's length for the whole key to arrive.
  base::Result<std::size_t> Read(char* buf, std::size_t n) override {
    std::unique_lock lock(mu_);
    reading_ = true;
    cv_.wait(lock, [&] { return stopped_ && typed_; });
    if (given_) return base::kEOF;
    given_ = true;
    const std::size_t k = std::min(n, key_.size());
    std::copy_n(key_.data(), k, buf);
    return k;
  }
  void Stop() override {
    {
      const std::lock_guard lock(mu_);
      stopped_ = true;
    }
    cv_.notify_all();
  }
  // Stays true from the first Read on; a test waits for it to be sure that a read is pending
  // before it ends the session.
  [[nodiscard]] bool Reading() {
    const std::lock_guard lock(mu_);
    return reading_;
  }
  // The key arrives now.
  void Type() {
    {
      const std::lock_guard lock(mu_);
      typed_ = true;
    }
    cv_.notify_all();
  }

 private:
  std::string key_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool reading_ = false;
  bool stopped_ = false;
  bool typed_ = false;
  bool given_ = false;
};

TEST_F(Exec, KeysTakenAsTheConnectionDropsAreHandedBackUnsent) {
  script_ = [](const fs::Request&) {
    fs::ExecScript sc;
    sc.frames = std::vector<WsMessage>{Bin("$ ")};
    // The connection stays open and quiet after the prompt, so the session ends through the
    // cancelled context and not through the service.
    sc.silent_at_end = true;
    return sc;
  };
  // The key comes once Wait has returned, or in the very instant the session stops its input,
  // before the session goes on to close its connection (the hook holds the session there until
  // the input has let go of the key).
  for (const bool at_the_stop : {false, true}) {
    SCOPED_TRACE(at_the_stop ? "as the input stops" : "after Wait");
    const base::CancelScope scope({});
    auto cmd = Command({"sh"}, scope.ctx());
    // A new reader for each case, because a reader gives its key once; the hook also uses its
    // address to recognise its own session.
    auto in = std::make_shared<KeyAtTheDrop>("ls\r");
    cmd->Stdin = in;
    cmd->SetTTY(true);
    std::string kept_at_the_stop;
    base::Event hook_ran;
    if (at_the_stop) {
      SetInputStoppedHookForTest([&](const Reader* input) {
        // Sessions of earlier cases may still be ending.
        if (input != in.get()) return;
        in->Type();
        kept_at_the_stop = cmd->UnsentInput();
        // Fired last, so that kept_at_the_stop is complete when the test, waiting on this event,
        // goes on to read it.
        hook_ran.Fire();
      });
    }
    ASSERT_FALSE(cmd->Start());
    // Without this wait the cancel could come before the input task has started its read, and no
    // key would be taken during the drop.
    ASSERT_TRUE(WaitUntil([&] { return in->Reading(); }));
    // The session ends while its input task waits for a key.
    scope.Cancel();
    EXPECT_TRUE(cmd->Wait());
    if (at_the_stop) {
      ASSERT_TRUE(hook_ran.WaitFor(std::chrono::seconds(20)));
      // Cleared before the locals that the hook captured by reference go out of scope.
      SetInputStoppedHookForTest({});
      // Taken from the input after the session had ended: it never went out.
      EXPECT_EQ(kept_at_the_stop, "ls\r");
    } else {
      in->Type();
      EXPECT_EQ(cmd->UnsentInput(), "ls\r");
    }
    // UnsentInput hands the bytes over once; a second call finds nothing, so a caller that replays
    // them cannot replay them twice.
    EXPECT_EQ(cmd->UnsentInput(), "");
  }
}

TEST_F(Exec, SilentServiceTripsTheReadDeadline) {
  // Short enough for the test to end quickly; TearDown puts the shared tuning back.
  base::GetTuning().read_deadline = std::chrono::milliseconds(200);
  script_ = [](const fs::Request&) {
    fs::ExecScript sc;
    // An empty list differs from an unset one: it plays no messages, where an unset one would run
    // the command. The connection then stays open in silence, and the read deadline is what ends
    // Run.
    sc.frames = std::vector<WsMessage>{};
    sc.silent_at_end = true;
    return sc;
  };
  auto cmd = Command({"true"});
  EXPECT_EQ(cmd->Run().Message(), "connection closed");
}

TEST_F(Exec, RefusedHandshakeKeepsTheServiceAnswer) {
  fs::RateLimit rl;
  rl.message = "slow down";
  struct Case {
    fs::Response refuse;
    std::string want;
    // The status expected in an APIError, or 0 when the error must not hold one. The rate-limit
    // answer becomes an APIError, while the bare 404 and 500 are reported as a failed handshake
    // with the status in the text.
    int api_status;
  };
  const std::vector<Case> cases = {
      {fs::RateLimitResponse(rl), "failed to start plovet command: ", 429},
      {fs::Response{404},
       "failed to start plovet command: failed to connect: websocket: bad "
       "handshake (HTTP 404)",
       0},
      {fs::Response{500},
       "failed to start plovet command: failed to connect: websocket: bad "
       "handshake (HTTP 500)",
       0},
  };
  for (const auto& c : cases) {
    script_ = [&c](const fs::Request&) {
      fs::ExecScript sc;
      sc.refuse = c.refuse;
      return sc;
    };
    auto cmd = Command({"true"});
    const base::Error err = cmd->Run();
    EXPECT_TRUE(err.Message().starts_with(c.want)) << err.Message();
    const auto* api = base::As<APIError>(err);
    EXPECT_EQ(api != nullptr, c.api_status != 0) << err.Message();
    if (api != nullptr) {
      EXPECT_EQ(api->StatusCode, c.api_status);
    }
    // Run carries the detail of the refusal; a later Wait says just that there is no connection.
    EXPECT_EQ(cmd->Wait().Message(), "connection closed");
  }
}

TEST_F(Exec, ScriptedMessagesFromTheService) {
  // Lies far from the codes used in the table, which include a negative one, so it cannot be
  // mistaken for an expected status.
  constexpr std::int64_t kNoReport = INT64_MIN;
  struct Case {
    const char* name;
    std::vector<WsMessage> frames;
    std::int64_t code;  // kNoReport: no exit report
  };
  // Strings with an explicit length keep their NUL bytes; the literal "\x00x" on its own would end
  // at once and give an empty message. In the stream form the byte after \x03 is the status:
  // \x03\x07 is 7, \x03 alone counts as 0, and a third byte is ignored. The code beyond 64 bits is
  // 2^64 - 1, which would become -1 if it were forced into a signed 64-bit value.
  const std::vector<Case> cases = {
      {"stream exit with code", {Bin(std::string("\x03\x07", 2))}, 7},
      {"stream exit without code", {Bin(std::string("\x03", 1))}, 0},
      {"stream exit trailing byte", {Bin(std::string("\x03\x07\x09", 3))}, 7},
      {"ignored binaries then exit",
       {Bin(""), Bin(std::string("\x00x", 2)), Bin("\x04"), Bin("\x05"), Text("control:"),
        Text(R"({"type":"exit","exit_code":5})")},
       5},
      {"text exit without code", {Text(R"({"type":"exit"})")}, 0},
      {"exit with an odd session id",
       {Text(R"({"type":"exit","exit_code":4,"session_id":{}})")},
       4},
      {"exit with a null code", {Text(R"({"type":"exit","exit_code":null})")}, 0},
      {"negative exit code", {Text(R"({"type":"exit","exit_code":-2})")}, -2},
      // A code that is no whole number makes the message no exit report at all: the session
      // ends as one without a report, never as a success.
      {"exit code as text", {Text(R"({"type":"exit","exit_code":"3"})")}, kNoReport},
      {"exit code as bool", {Text(R"({"type":"exit","exit_code":true})")}, kNoReport},
      {"fractional exit code", {Text(R"({"type":"exit","exit_code":3.7})")}, kNoReport},
      {"huge exit code", {Text(R"({"type":"exit","exit_code":1e300})")}, kNoReport},
      {"exit code beyond 64 bits",
       {Text(R"({"type":"exit","exit_code":18446744073709551615})")},
       kNoReport},
  };
  for (const auto& c : cases) {
    ScriptFrames(c.frames);
    auto cmd = Command({"true"});
    const base::Error err = cmd->Run();
    if (c.code == kNoReport) {
      EXPECT_EQ(err.Message(), "connection closed") << c.name;
    } else if (c.code == 0) {
      EXPECT_FALSE(err) << c.name << ": " << err.Message();
    } else {
      const auto* exit = base::As<ExitError>(err);
      ASSERT_NE(exit, nullptr) << c.name << ": " << err.Message();
      EXPECT_EQ(exit->Code, c.code) << c.name;
    }
    // out_ is shared by all the cases and must stay empty throughout, which shows that no ignored
    // message leaked into the output.
    EXPECT_EQ(out_->Contents(), "") << c.name;
  }
}

TEST_F(Exec, TextMessagesReachTheHandlerAndSessionIDIsLearned) {
  for (bool as_number : {false, true}) {
    script_ = [as_number](const fs::Request&) {
      fs::ExecScript sc;
      sc.session_id = "42";
      // The ID comes once as the string "42" and once as the number 42; both must be learned as
      // "42".
      sc.session_id_as_number = as_number;
      // With no capabilities announced, Signal cannot use the open connection and has to go
      // through the session signaller.
      sc.capabilities = "";
      sc.frames = std::vector<WsMessage>{Text("control:notice"), Text("not json"),
                                         Text(R"({"type":"port_opened","port":8080})")};
      sc.silent_at_end = true;
      return sc;
    };
    std::vector<std::string> seen;
    std::mutex mu;
    auto [ctx, cancel] = base::WithCancel(base::Context::Background());
    auto cmd = Command({"true"}, ctx);
    // The mutex lets the session call this from another thread while the test polls seen.
    cmd->TextMessageHandler = [&](std::string_view t) {
      const std::lock_guard lock(mu);
      seen.emplace_back(t);
    };
    std::string signalled;
    SetSessionSignaller([&](const base::Context&, const Client&, const std::string& name,
                            const std::string& id, const std::string& sig) {
      signalled = name + "/" + id + "/" + sig;
      return base::Error();
    });
    ASSERT_FALSE(cmd->Start());
    ASSERT_TRUE(WaitUntil([&] {
      const std::lock_guard lock(mu);
      // Four text messages are sent, session_info and the three scripted ones, but
      // "control:notice" is kept from the handler, which leaves three.
      return seen.size() == 3;
    }));
    {
      const std::lock_guard lock(mu);
      EXPECT_TRUE(seen[0].starts_with(R"({"type":"session_info")")) << seen[0];
      EXPECT_EQ(seen[1], "not json");
      EXPECT_EQ(seen[2], R"({"type":"port_opened","port":8080})");
    }
    // Without the "signal" capability the signal goes by the session ID learned.
    EXPECT_FALSE(cmd->Signal("TERM"));
    EXPECT_EQ(signalled, "box/42/TERM");
    cancel();
    EXPECT_TRUE(base::Is(cmd->Wait(), base::kCanceled));
  }
}

TEST_F(Exec, SignalWithoutCapabilityOrSessionIDMakesNoRequest) {
  script_ = [](const fs::Request&) {
    fs::ExecScript sc;
    sc.capabilities = "";
    // Without session_info the client has no ID to address, so the fallback has to fail with its
    // own error and must not call the signaller.
    sc.skip_session_info = true;
    sc.frames = std::vector<WsMessage>{};
    sc.silent_at_end = true;
    return sc;
  };
  bool called = false;
  SetSessionSignaller([&](auto&&...) {
    called = true;
    return base::Error();
  });
  auto [ctx, cancel] = base::WithCancel(base::Context::Background());
  auto cmd = Command({"true"}, ctx);
  // Signal is tried in the three states of a command: before the start, while running, and after
  // Wait. Each has its own message.
  EXPECT_EQ(cmd->Signal("INT").Message(), "plovet: Signal before process started");
  ASSERT_FALSE(cmd->Start());
  EXPECT_EQ(cmd->Signal("INT").Message(), "plovet: no session ID for HTTP signal fallback");
  EXPECT_FALSE(called);
  cancel();
  EXPECT_TRUE(base::Is(cmd->Wait(), base::kCanceled));
  EXPECT_EQ(cmd->Signal("INT").Message(), "plovet: Signal after process finished");
}

TEST_F(Exec, SignalWithoutCapabilityGoesThroughTheKillCall) {
  script_ = [](const fs::Request&) {
    fs::ExecScript sc;
    sc.capabilities = "";
    // The space checks the escaping: in the kill call's path it must appear as %20.
    sc.session_id = "sess 7";
    sc.frames = std::vector<WsMessage>{};
    sc.silent_at_end = true;
    return sc;
  };
  service_.Handle("POST", "/v1/plovets/*/exec/*/kill",
                  [](const fs::Request&) { return fs::Response{.status = 200}; });
  auto [ctx, cancel] = base::WithCancel(base::Context::Background());
  auto cmd = Command({"sleep", "30"}, ctx);
  ASSERT_FALSE(cmd->Start());
  // The session ID arrives with "session_info" after the start.
  base::Error err;
  // Until session_info has arrived, Signal returns an error for want of an ID, so it is tried
  // again until one call goes through.
  ASSERT_TRUE(WaitUntil([&] {
    err = cmd->Signal("INT");
    return !err;
  })) << err.Message();
  bool found = false;
  for (const auto& r : service_.Requests()) {
    if (r.method == "POST" && r.target.find("/kill") != std::string::npos) {
      EXPECT_EQ(r.Path(), "/v1/plovets/box/exec/sess%207/kill");
      EXPECT_NE(r.RawQuery().find("signal=INT"), std::string::npos) << r.RawQuery();
      found = true;
    }
  }
  EXPECT_TRUE(found);
  cancel();
  EXPECT_TRUE(base::Is(cmd->Wait(), base::kCanceled));
}

TEST_F(Exec, CancellingTheContextEndsTheConnection) {
  auto [ctx, cancel] = base::WithCancel(base::Context::Background());
  auto cmd = Command({"sleep", "30"}, ctx);
  ASSERT_FALSE(cmd->Start());
  // The socket must be seen open first; otherwise the count of 0 below could just mean that it had
  // not connected yet.
  ASSERT_TRUE(WaitUntil([&] { return service_.OpenWebSockets() == 1; }));
  cancel();
  EXPECT_TRUE(base::Is(cmd->Wait(), base::kCanceled));
  EXPECT_TRUE(WaitUntil([&] { return service_.OpenWebSockets() == 0; }));
}

TEST_F(Exec, AttachFallsBackOnceToTheQueryForm) {
  struct Case {
    bool path_body;  // the path form's 404 carries a body
    bool query_ok;
    std::size_t dials;
  };
  // A bare 404 on the path form leads to a second dial in the query form, which then succeeds or
  // gives its own 404. A 404 with a body is the service's real answer about the session, so there
  // is one dial and the error stands.
  for (const Case c : {Case{false, true, 2}, Case{true, true, 1}, Case{false, false, 2}}) {
    service_.ClearRequests();
    script_ = [c](const fs::Request& r) {
      fs::ExecScript sc;
      // The path form matches two wildcards, the plovet and the session ID; the query form matches
      // just the plovet.
      if (r.wildcards.size() == 2) {
        sc.refuse =
            c.path_body ? fs::ErrorResponse(404, "not_found", "no session") : fs::Response{404};
      } else if (!c.query_ok) {
        sc.refuse = fs::Response{404};
      } else {
        sc.frames = std::vector<WsMessage>{Text(R"({"type":"exit","exit_code":0})")};
      }
      return sc;
    };
    auto handle = std::make_shared<Plovet>("box", client_);
    auto cmd = AttachSessionContext(client_, {}, "box", "S 1");
    cmd->Stdout = out_;
    const base::Error err = cmd->Run();
    EXPECT_EQ(!err, c.query_ok && !c.path_body) << err.Message();
    std::vector<std::string> dials;
    for (const auto& r : service_.Requests()) {
      if (r.method == "GET") dials.push_back(r.target);
    }
    ASSERT_EQ(dials.size(), c.dials);
    EXPECT_EQ(dials[0], "/v1/plovets/box/exec/S%201?stdin=false");
    if (c.dials == 2) {
      // The same ID "S 1" is escaped as S%201 in the path and as S+1 in the query.
      EXPECT_EQ(dials[1], "/v1/plovets/box/exec?id=S+1&stdin=false&tty=true");
    }
  }
}

TEST(CmdBuildWebSocketURL, FollowsTheBaseURLAndFields) {
  struct Case {
    std::string base;
    std::function<void(Cmd&)> set;
    std::string want;
  };
  // http turns into ws and https into wss. The base's own path is dropped, while its query is kept
  // and sorted in with the other parameters. The slash in the name "a/b" is escaped, so it stays
  // one path segment.
  const std::vector<Case> cases = {
      {"http://h:1", [](Cmd&) {},
       "ws://h:1/v1/plovets/a%2Fb/exec?cmd=ls&cmd=-la&path=ls&stdin=false"},
      {"https://h/base?k=v", [](Cmd&) {},
       "wss://h/v1/plovets/a%2Fb/exec?cmd=ls&cmd=-la&k=v&path=ls&stdin=false"},
      {"http://h",
       [](Cmd& c) {
         c.Env = {"A=1", "B=2 3"};
         c.Dir = "/w";
         // An empty reader still counts as input, so the URL says stdin=true.
         c.Stdin = StringReader("");
         c.SetTTY(true);
         (void)c.SetTTYSize(24, 80);
       },
       "ws://h/v1/plovets/a%2Fb/exec?cmd=ls&cmd=-la&cols=80&dir=%2Fw&env=A%3D1&env=B%3D2+3&"
       "path=ls&rows=24&stdin=true&tty=true"},
  };
  for (const auto& c : cases) {
    auto client = New("t", {WithBaseURL(c.base), WithDisableControl()});
    auto cmd = CommandContext(std::make_shared<Plovet>("a/b", client), {}, "ls", {"-la"});
    c.set(*cmd);
    auto url = cmd->BuildWebSocketURL();
    ASSERT_TRUE(url.ok()) << url.error().Message();
    EXPECT_EQ(*url, c.want);
  }
}

TEST(CmdSetTTYSize, NeedsTerminalModeAndStoresBeforeStart) {
  auto client = New("t", {WithBaseURL("http://h"), WithDisableControl()});
  auto cmd = CommandContext(std::make_shared<Plovet>("p", client), {}, "ls");
  EXPECT_EQ(cmd->SetTTYSize(1, 2).Message(), "plovet: SetTTYSize called but TTY mode not enabled");
  cmd->SetTTY(true);
  // Before the start the size is just stored for the coming request, so the call succeeds without
  // a connection.
  EXPECT_FALSE(cmd->SetTTYSize(1, 2));
  EXPECT_EQ(cmd->Wait().Message(), "plovet: command not started");
  EXPECT_EQ(cmd->ConnectionMode(), "");
}

// Output that waits at its first write until the test lets it go, as a caller's output that
// has stopped taking bytes (a full pipe, a paused pager).
class GatedWriter final : public Writer {
 public:
  base::Error Write(std::string_view data) override {
    std::unique_lock lock(mu_);
    // Waiting releases the mutex, so Contents and Open can be called while a write is held here.
    // Once open, the gate stays open and later writes pass straight through.
    cv_.wait(lock, [&] { return open_; });
    data_.append(data);
    return {};
  }
  void Open() {
    {
      const std::lock_guard lock(mu_);
      open_ = true;
    }
    cv_.notify_all();
  }
  std::string Contents() {
    const std::lock_guard lock(mu_);
    return data_;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool open_ = false;
  std::string data_;
};

// A service that sends the output of one session as fast as its socket takes it, in messages
// of the size the service reads a command's output in, and counts the messages its socket took.
// Its socket buffers are kept small, and so are the client's (it dials with a small receive
// buffer), so that what the socket took is about what the client has read.
TEST(ExecBackPressure, SlowOutputStopsTheReadingAndLosesNothing) {
  namespace asio = boost::asio;
  namespace websocket = boost::beast::websocket;
  // 24 messages of 256 KiB make 6 MiB, far more than the buffers on the way can hold, so a client
  // that kept reading would show clearly in the count.
  constexpr std::size_t kPiece = std::size_t{256} << 10;
  constexpr int kMessages = 24;
  // Static, so the lambdas can use it without a capture and the dialler can pass its address to
  // setsockopt.
  static constexpr int kSmallBuffer = 32 << 10;
  std::string expected;
  for (int i = 0; i < kMessages; ++i)
    expected += std::string(kPiece, static_cast<char>('a' + i));

  asio::io_context io;
  // Port 0 lets the system pick a free port. The acceptor is listening from here on, so the client
  // may connect before the service thread reaches accept.
  asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
  const auto port = acceptor.local_endpoint().port();
  std::atomic<int> sent{0};
  std::thread service([&] {
    asio::ip::tcp::socket sock(io);
    acceptor.accept(sock);
    sock.set_option(asio::socket_base::send_buffer_size(kSmallBuffer));
    websocket::stream<asio::ip::tcp::socket> ws(std::move(sock));
    // Each write goes out as a single frame, so one counted write is one whole message.
    ws.auto_fragment(false);
    boost::system::error_code ec;
    ws.accept(ec);
    if (ec) return;
    ws.binary(true);
    for (int i = 0; i < kMessages && !ec; ++i) {
      const std::string m = '\x01' + expected.substr(i * kPiece, kPiece);
      // Blocks while the socket buffers are full, so sent stands still once the client stops
      // reading.
      ws.write(asio::buffer(m), ec);
      if (!ec) ++sent;
    }
    ws.write(asio::buffer(std::string("\x03\x00", 2)), ec);
    boost::beast::flat_buffer rest;
    // Reading until an error keeps the socket open until the client has taken everything and
    // closed its side; it also lets the stream answer the close.
    while (!ec)
      ws.read(rest, ec);
  });

  auto out = std::make_shared<GatedWriter>();
  ExecSessionConfig cfg;
  cfg.Path = "cat";
  cfg.Args = {"cat"};
  cfg.URL = "ws://127.0.0.1:" + std::to_string(port) + "/exec";
  cfg.Stdout = out;
  cfg.Dial = [port](const base::Context&, const std::string&,
                    const std::string&) -> base::Result<int> {
    // The receive buffer is set before connect, because TCP settles its window scaling during the
    // handshake.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kSmallBuffer, sizeof kSmallBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd);
      return base::FromErrno(errno);
    }
    return fd;
  };
  auto engine = WsCmd::Create({}, cfg);
  ASSERT_FALSE(engine->Start());
  // Once the client has stopped reading, the count settles.
  int last = -1;
  // Starting from -1 forces at least one round. The loop ends when two looks 300 ms apart give the
  // same count.
  while (sent.load() != last) {
    last = sent.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // The piece the output holds, those read ahead of it, the one being read, and what the small
  // socket buffers hold between the two ends: a few pieces, never the whole output.
  EXPECT_LE(last, 4) << "messages (of 256 KiB) the client took while its output took nothing";
  out->Open();
  // Opening the gate must let the rest through: the remaining messages, then the exit report of 0
  // that the service sent after them.
  ASSERT_FALSE(engine->Wait());
  EXPECT_EQ(engine->ExitCode(), 0);
  EXPECT_TRUE(out->Contents() == expected) << out->Contents().size() << " bytes arrived";
  (void)engine->Close();
  // Comes after Close, because the service thread goes on reading until the connection has ended.
  service.join();
}

}  // namespace
}  // namespace plovet::plovets

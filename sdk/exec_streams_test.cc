// The size of the input messages of an exec session, and a session whose output's reader went
// away.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "sdk/client.h"
#include "sdk/cmd.h"
#include "sdk/exec_engine.h"
#include "testing/fakeservice/exec_route.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::plovets {
namespace {

namespace fs = plovet::fakeservice;

constexpr std::size_t kInput = 200 * 1024;

// Records the binary messages a session sends until its end of input, then reports exit 0.
struct InputRecorder {
  fs::FakeService service;
  std::mutex mu;
  std::size_t largest = 0;
  std::string data;

  InputRecorder() {
    EXPECT_FALSE(service.Start());
    service.HandleWebSocket("/exec", [this](fs::WsConnection& ws) {
      for (;;) {
        auto m = ws.ReadMessage(fs::Millis{10000});
        if (!m.ok() || m->kind != fs::WsMessage::Kind::kBinary) return;
        if (m->data == "\x04") break;
        const std::lock_guard lock(mu);
        largest = std::max(largest, m->data.size());
        data += m->data.substr(1);
      }
      (void)ws.WriteBinary(std::string("\x03\x00", 2));
      (void)ws.ReadMessage(fs::Millis{2000});
    });
  }
  ~InputRecorder() { service.Stop(); }
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;
  InputRecorder(InputRecorder&&) = delete;
  InputRecorder& operator=(InputRecorder&&) = delete;
};

TEST(ExecInput, GoesOutInMessagesOfAtMost32KiBAndTheStreamByte) {
  std::string input(kInput, '\0');
  for (std::size_t i = 0; i < input.size(); ++i)
    input[i] = static_cast<char>('a' + i % 26);
  // A pipe is read on the io thread, any other source by a task of its own.
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "pipe" : "task");
    InputRecorder rec;
    ExecSessionConfig cfg;
    cfg.Path = "cat";
    cfg.Args = {"cat"};
    cfg.URL = rec.service.WsURL() + "/exec";
    cfg.Stdout = std::make_shared<BufferWriter>();
    std::thread feeder;
    int fds[2] = {-1, -1};
    if (pipe) {
      ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
      cfg.Stdin = FdReader(fds[0]);
      // One write: the pipe fills to its depth, more than one message takes.
      feeder = std::thread([&] {
        std::string_view rest = input;
        while (!rest.empty()) {
          const ssize_t n = ::write(fds[1], rest.data(), rest.size());
          if (n <= 0) break;
          rest.remove_prefix(static_cast<std::size_t>(n));
        }
        ::close(fds[1]);
      });
    } else {
      cfg.Stdin = StringReader(input);
    }
    auto engine = WsCmd::Create({}, cfg);
    ASSERT_FALSE(engine->Start());
    ASSERT_FALSE(engine->Wait());
    if (feeder.joinable()) feeder.join();
    if (fds[0] >= 0) ::close(fds[0]);
    EXPECT_EQ(engine->ExitCode(), 0);
    const std::lock_guard lock(rec.mu);
    EXPECT_EQ(rec.data, input);
    EXPECT_EQ(rec.largest, 32 * 1024 + 1);
  }
}

TEST(ExecOutput, AReaderThatWentAwayEndsTheSessionAndItsCommand) {
  fs::FakeService service;
  ASSERT_FALSE(service.Start());
  service.SetPlovetVersion("v1.2.3");
  fs::InstallExecRoute(service, [](const fs::Request&) { return fs::ExecScript{}; });
  auto client = New("tok", {WithBaseURL(service.BaseURL()), WithDisableControl()});
  auto plovet = std::make_shared<Plovet>("box", client);
  // As in the program: a write to the closed pipe fails with EPIPE instead of ending the test.
  const auto old_action = std::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  ::close(fds[0]);
  // `yes` never ends by itself: only the end of the session ends it.
  for (const char* stream : {"1", "2"}) {
    SCOPED_TRACE(stream);
    // The bound only catches a session that runs on.
    auto [ctx, cancel] = base::WithTimeout({}, std::chrono::seconds(60));
    auto cmd = CommandContext(plovet, ctx, "sh", {"-c", std::string("yes >&") + stream});
    cmd->Stdout = FdWriter(fds[1]);
    cmd->Stderr = FdWriter(fds[1]);
    base::Error err = cmd->Run();
    EXPECT_TRUE(base::Is(err, kOutputClosed)) << err.Message();
  }
  ::close(fds[1]);
  std::signal(SIGPIPE, old_action);
  service.Stop();
}

TEST(ExecOutput, OutputThatCannotBeWrittenEndsTheSessionSayingWhatFailed) {
  fs::FakeService service;
  ASSERT_FALSE(service.Start());
  service.SetPlovetVersion("v1.2.3");
  fs::InstallExecRoute(service, [](const fs::Request&) { return fs::ExecScript{}; });
  auto client = New("tok", {WithBaseURL(service.BaseURL()), WithDisableControl()});
  auto plovet = std::make_shared<Plovet>("box", client);
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  for (const auto& [stream, name] : {std::pair{"1", "stdout"}, std::pair{"2", "stderr"}}) {
    SCOPED_TRACE(name);
    // The bound only catches a session that runs on.
    auto [ctx, cancel] = base::WithTimeout({}, std::chrono::seconds(60));
    auto cmd = CommandContext(plovet, ctx, "sh", {"-c", std::string("yes >&") + stream});
    cmd->Stdout = FdWriter(full);
    cmd->Stderr = FdWriter(full);
    const base::Error err = cmd->Run();
    EXPECT_EQ(err.Message(), std::string("write ") + name + ": no space left on device");
    EXPECT_TRUE(base::IsErrno(err, ENOSPC));
  }
  ::close(full);
  service.Stop();
}

}  // namespace
}  // namespace plovet::plovets

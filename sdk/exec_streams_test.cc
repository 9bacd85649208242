// An exec session whose output's reader went away.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "sdk/client.h"
#include "sdk/cmd.h"
#include "sdk/exec_engine.h"
#include "testing/fakeservice/exec_route.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::plovets {
namespace {

namespace fs = plovet::fakeservice;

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

}  // namespace
}  // namespace plovet::plovets

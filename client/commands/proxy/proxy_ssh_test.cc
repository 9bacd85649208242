// The pure parts of the SSH proxy: the remote command line and which failures to start a
// command are tried again. The server itself runs end to end under the real
// ssh client (tests/e2e/proxy_ssh_test.sh).
#include "client/commands/proxy/proxy_ssh.h"

#include <gtest/gtest.h>

#include "client/commands/proxy/ssh_session.h"

namespace plovet::commands {
namespace {

class TimeoutError final : public base::ErrorNode {
 public:
  [[nodiscard]] std::string Message() const override { return "read: deadline passed"; }
  [[nodiscard]] bool Timeout() const override { return true; }
};

TEST(RemoteShellCommand, KeepsSingleQuotesInsideOneShellWord) {
  EXPECT_EQ(RemoteShellCommand("echo hi"), "${SHELL:-/bin/bash} -c 'echo hi'");
  EXPECT_EQ(RemoteShellCommand("echo 'a b'"), "${SHELL:-/bin/bash} -c 'echo '\\''a b'\\'''");
  EXPECT_EQ(RemoteShellCommand(""), "${SHELL:-/bin/bash} -c ''");
}

TEST(ShouldRetry, TimeOutsAndTransientNetworkTexts) {
  struct Case {
    base::Error err;
    bool retry;
  };
  const std::vector<Case> cases = {
      {base::Wrap(base::Make<TimeoutError>(), "failed to connect"), true},
      {base::New("dial tcp 127.0.0.1:1: Connection Refused"), true},
      {base::New("read: connection reset by peer"), true},
      {base::New("dial tcp: lookup x: no such host"), true},
      {base::New("websocket: i/o timeout"), true},
      {base::New("connection closed"), false},
      {base::New("unexpected status: 403"), false},
      {base::Error(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err ? c.err.Message() : "success");
    EXPECT_EQ(ShouldRetry(c.err), c.retry);
  }
}

}  // namespace
}  // namespace plovet::commands

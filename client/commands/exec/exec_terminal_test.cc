#include "client/commands/exec/exec_terminal.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "lib/base/chan.h"
#include "lib/tui/pty_harness.h"

namespace plovet::commands {
namespace {

// Records the URLs the opener was run with; `hold` keeps the opener running until released.
class Opener {
 public:
  BrowserRunner Runner() {
    return [this](const std::string& url) -> base::Error {
      std::unique_lock lock(mu_);
      urls_.push_back(url);
      cv_.notify_all();
      cv_.wait(lock, [&] { return !hold_; });
      return fail_;
    };
  }
  std::vector<std::string> WaitFor(std::size_t n) {
    std::unique_lock lock(mu_);
    cv_.wait_for(lock, std::chrono::seconds(10), [&] { return urls_.size() >= n; });
    return urls_;
  }
  void Hold(bool on) {
    const std::lock_guard lock(mu_);
    hold_ = on;
    cv_.notify_all();
  }
  void Fail(base::Error err) {
    const std::lock_guard lock(mu_);
    fail_ = std::move(err);
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::string> urls_;
  bool hold_ = false;
  base::Error fail_;
};

TEST(MakeBrowserOSCHandler, ShowsAndOpensWebURLsAndDropsEverythingElse) {
  tui::testing::FileCapture err;
  Opener opener;
  auto handler = MakeBrowserOSCHandler({.err_fd = err.fd(), .run = opener.Runner()});
  for (const char* payload : {"9999;browser-open;file:///etc/passwd", "9999;browser-open;-x",
                              "9999;browser-open;", "9999;browser-open;;80"}) {
    handler(payload);
  }
  // Ports are for the log only; later fields are ignored.
  handler("9999;browser-open;https://example.test/a; 80, ,443 ;extra");
  EXPECT_EQ(opener.WaitFor(1), std::vector<std::string>{"https://example.test/a"});
  EXPECT_EQ(err.Contents(), "Opening in browser: https://example.test/a\r\n");

  opener.Fail(base::Errorf("exec: \"xdg-open\": executable file not found in $PATH"));
  handler("9999;browser-open;http://example.test/b");
  EXPECT_EQ(err.Contents(),
            "Opening in browser: https://example.test/a\r\n"
            "Opening in browser: http://example.test/b\r\n"
            "Failed to open browser: exec: \"xdg-open\": executable file not found in $PATH\n");
}

TEST(MakeBrowserOSCHandler, DropsRequestsWhileAnOpenerRuns) {
  tui::testing::FileCapture err;
  Opener opener;
  opener.Hold(true);
  auto handler = MakeBrowserOSCHandler({.err_fd = err.fd(), .run = opener.Runner()});
  std::thread first([&] { handler("9999;browser-open;https://example.test/1"); });
  ASSERT_EQ(opener.WaitFor(1).size(), 1U);
  // Another handler of the process is held back by the same opener.
  auto other = MakeBrowserOSCHandler({.err_fd = err.fd(), .run = opener.Runner()});
  other("9999;browser-open;https://example.test/2");
  handler("9999;browser-open;https://example.test/3");
  opener.Hold(false);
  first.join();
  handler("9999;browser-open;https://example.test/4");
  EXPECT_EQ(opener.WaitFor(2),
            (std::vector<std::string>{"https://example.test/1", "https://example.test/4"}));
}

}  // namespace
}  // namespace plovet::commands

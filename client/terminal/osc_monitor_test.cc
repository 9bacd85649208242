#include "client/terminal/osc_monitor.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace plovet::terminal {
namespace {

// Collects the payloads handed over; the handler runs on threads of its own.
class Seen {
 public:
  OSCHandler Handler() {
    return [this](const std::string& p) {
      std::lock_guard lock(mu_);
      payloads_.push_back(p);
      cv_.notify_all();
    };
  }
  // Waits until `n` payloads came (or `limit` passes), then gives them all.
  std::vector<std::string> WaitFor(std::size_t n,
                                   std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::unique_lock lock(mu_);
    cv_.wait_for(lock, limit, [&] { return payloads_.size() >= n; });
    return payloads_;
  }
  std::size_t Count() {
    std::lock_guard lock(mu_);
    return payloads_.size();
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::string> payloads_;
};

const std::string kBelSeq = "\x1b]9999;browser-open;https://example.test/a;80\x07";
const std::string kStSeq = "\x1b]9999;browser-open;https://example.test/a;80\x1b\\";
const std::string kPayload = "9999;browser-open;https://example.test/a;80";
// A valid sequence of its own payload, for places where it must not be recognised.
const std::string kOtherSeq = "\x1b]9999;browser-open;https://example.test/other;80\x07";

TEST(OSCMonitor, RecognisesASequenceSplitAtEveryPosition) {
  for (const auto& seq : {kBelSeq, kStSeq}) {
    for (std::size_t split = 0; split <= seq.size(); ++split) {
      SCOPED_TRACE(split);
      Seen seen;
      OSCMonitor m(seen.Handler());
      EXPECT_FALSE(m.Write("before " + seq.substr(0, split)));
      EXPECT_FALSE(m.Write(seq.substr(split) + " after"));
      EXPECT_EQ(seen.WaitFor(1), std::vector<std::string>{kPayload});
    }
  }
}

TEST(OSCMonitor, OneByteAtATimeOpensOnce) {
  Seen seen;
  OSCMonitor m(seen.Handler());
  for (const char c : kBelSeq)
    EXPECT_FALSE(m.Write(std::string(1, c)));
  EXPECT_EQ(seen.WaitFor(1), std::vector<std::string>{kPayload});
}

TEST(OSCMonitor, IgnoresWhatIsNotABrowserOpenSequence) {
  struct Case {
    const char* name;
    std::string input;
  };
  const std::vector<Case> cases = {
      {"title sequence", "\x1b]0;a long enough window title here\x07"},
      // A short title pulls the following bytes into the 20-byte comparison.
      {"short title swallows the next", "\x1b]0;t\x07" + kOtherSeq},
      {"ESC ESC", "\x1b" + kOtherSeq},
      {"colour sequence", "\x1b[31mred\x1b[0m"},
      {"other code", "\x1b]9998;browser-open;https://x.test\x07"},
      {"overlong", "\x1b]9999;browser-open;https://x.test/" + std::string(1100, 'a') + "\x07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Seen seen;
    OSCMonitor m(seen.Handler());
    EXPECT_FALSE(m.Write(c.input));
    // A sequence that follows still works, so the state machine is back in its ground state.
    // Handlers run on threads of their own, in no set order: a payload that should not have
    // been handed over may come after this one, so the wait goes on for a second one.
    EXPECT_FALSE(m.Write(kStSeq));
    EXPECT_EQ(seen.WaitFor(1), std::vector<std::string>{kPayload});
    EXPECT_EQ(seen.WaitFor(2, std::chrono::milliseconds(300)), std::vector<std::string>{kPayload});
  }
}

TEST(OSCMonitor, ATerminatorAtTheByteAfterTheLimitStillCompletes) {
  const std::string head = "\x1b]9999;browser-open;https://x.test/";
  // The terminator is the 1025th buffered byte.
  const std::string seq = head + std::string(OSCMonitor::kMaxSequence - head.size(), 'a') + "\x07";
  ASSERT_EQ(seq.size(), OSCMonitor::kMaxSequence + 1);
  Seen seen;
  OSCMonitor m(seen.Handler());
  EXPECT_FALSE(m.Write(seq));
  EXPECT_EQ(seen.WaitFor(1).size(), 1u);
}

TEST(OSCMonitor, WithoutAHandlerDiscardsSequences) {
  OSCMonitor m(nullptr);
  EXPECT_FALSE(m.Write(kBelSeq + kStSeq));
}

}  // namespace
}  // namespace plovet::terminal

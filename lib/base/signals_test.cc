// Tests of the signal hub: broadcast to subscribers, handlers of code that does not know the hub,
// and the default actions when nobody listens.
#include "lib/base/signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <variant>

#include <gtest/gtest.h>

#include "lib/base/tasks.h"

namespace plovet::base {
namespace {

using std::chrono::seconds;

// A generous bound: only a hub that never delivers reaches it.
constexpr auto kGuard = seconds(10);

TEST(SignalHub, GivesEverySubscriberTheSignal) {
  StartSignalHub();
  auto a = NotifySignals({SIGWINCH});
  auto b = NotifySignals({SIGWINCH, SIGINT});
  auto other = NotifySignals({SIGUSR1});
  ASSERT_EQ(::kill(::getpid(), SIGWINCH), 0);
  auto got_a = a->Signals().RecvFor(Context::Background(), kGuard);
  auto got_b = b->Signals().RecvFor(Context::Background(), kGuard);
  ASSERT_TRUE(got_a && got_a->ok());
  ASSERT_TRUE(got_b && got_b->ok());
  EXPECT_EQ(**got_a, SIGWINCH);
  EXPECT_EQ(**got_b, SIGWINCH);
  EXPECT_FALSE(other->Signals().TryRecv().has_value());
}

TEST(SignalHub, AnEndedSubscriptionGetsNothingMore) {
  StartSignalHub();
  auto keep = NotifySignals({SIGWINCH});
  std::shared_ptr<Chan<int>> dropped_queue;
  {
    auto dropped = NotifySignals({SIGWINCH});
    dropped_queue = dropped->Queue();
  }
  EXPECT_TRUE(dropped_queue->Closed());
  ASSERT_EQ(::kill(::getpid(), SIGWINCH), 0);
  auto got = keep->Signals().RecvFor(Context::Background(), kGuard);
  ASSERT_TRUE(got && got->ok());
  EXPECT_FALSE(dropped_queue->TryRecv().has_value());
}

std::atomic<int> g_handled{0};
extern "C" void CountSignal(int sig) {
  g_handled.store(sig);
}

TEST(SignalHub, CallsAHandlerTheProcessInstalled) {
  StartSignalHub();
  struct sigaction sa {};
  sa.sa_handler = CountSignal;
  sigemptyset(&sa.sa_mask);
  struct sigaction old {};
  ASSERT_EQ(::sigaction(SIGINT, &sa, &old), 0);
  g_handled = 0;
  ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
  const auto until = std::chrono::steady_clock::now() + kGuard;
  while (g_handled.load() == 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::sigaction(SIGINT, &old, nullptr);
  EXPECT_EQ(g_handled.load(), SIGINT);
}

TEST(SignalHub, DropsADiagnosticsSignalNobodyWaitsFor) {
  StartSignalHub();
  ASSERT_EQ(::kill(::getpid(), SIGUSR1), 0);
  // Still alive: a later signal reaches its subscriber.
  auto winch = NotifySignals({SIGWINCH});
  ASSERT_EQ(::kill(::getpid(), SIGWINCH), 0);
  auto got = winch->Signals().RecvFor(Context::Background(), kGuard);
  ASSERT_TRUE(got && got->ok());
}

[[noreturn]] void SendAndWait(int sig, bool subscribe) {
  StartSignalHub();
  std::unique_ptr<SignalSubscription> sub;
  if (subscribe) sub = NotifySignals({sig});
  ::kill(::getpid(), sig);
  if (subscribe) {
    (void)sub->Signals().RecvFor(Context::Background(), kGuard);
    ::_exit(7);
  }
  std::this_thread::sleep_for(kGuard);
  ::_exit(0);
}

// A step that blocks until released, or until the bound passes (so a wait that misses a signal
// ends with the step's result instead of hanging).
Error BlockedStep(const Event& release) {
  if (!release.WaitFor(kGuard)) return Errorf("never released");
  return Errorf("step failed");
}

TEST(StepTask, GivesTheResultOfAStepRunOnANamedTask) {
  for (const bool fails : {false, true}) {
    Chan<int> signals(1);
    Event release;
    const StepTask step("blocking step", [&release, fails] {
      (void)release.WaitFor(kGuard);
      return fails ? Errorf("step failed") : Error();
    });
    const auto named = [] {
      for (const TaskInfo& t : TaskSnapshot()) {
        if (t.name == "blocking step") return true;
      }
      return false;
    };
    const auto until = std::chrono::steady_clock::now() + kGuard;
    while (!named() && std::chrono::steady_clock::now() < until)
      std::this_thread::yield();
    EXPECT_TRUE(named());
    release.Fire();
    auto got = step.Await(signals);
    ASSERT_TRUE(std::holds_alternative<Error>(got));
    const Error& err = std::get<Error>(got);
    EXPECT_EQ(static_cast<bool>(err), fails);
    if (fails) {
      EXPECT_EQ(err.Message(), "step failed");
    }
  }
}

TEST(StepTask, ASignalEndsEachWaitWhileTheStepBlocks) {
  Chan<int> signals(1);
  Event release;
  const StepTask step("blocking step", [&release] { return BlockedStep(release); });
  for (const int sig : {SIGTERM, SIGINT}) {
    ASSERT_TRUE(signals.TrySend(sig));
    auto got = step.Await(signals);
    ASSERT_TRUE(std::holds_alternative<int>(got));
    EXPECT_EQ(std::get<int>(got), sig);
  }
  release.Fire();
  EXPECT_EQ(step.Result().Message(), "step failed");
}

// The state letter of thread `tid` of this process: 'S' while it sleeps in a wait, 'R' while it
// runs; '?' when unknown.
char ThreadState(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // "tid (name) S ...": the name may hold spaces and parentheses, the state follows the last ')'.
  const auto close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return '?';
  return stat[close + 2];
}

TEST(StepTask, AClosedSignalQueueLeavesOnlyTheStepToWaitFor) {
  Chan<int> signals(1);
  signals.Close();
  const pid_t awaiting = ::gettid();
  std::atomic<bool> awaited{false};
  // The step ends once the awaiting thread sleeps in Await: one that kept looking at the closed
  // queue would run until the bound.
  const StepTask step("waits for a sleeping caller", [awaiting, &awaited] {
    const auto until = std::chrono::steady_clock::now() + kGuard;
    while (!awaited.load() || ThreadState(awaiting) != 'S') {
      if (std::chrono::steady_clock::now() >= until) return Errorf("the caller never slept");
      std::this_thread::yield();
    }
    return Error();
  });
  awaited.store(true);
  auto got = step.Await(signals);
  ASSERT_TRUE(std::holds_alternative<Error>(got));
  EXPECT_FALSE(std::get<Error>(got)) << std::get<Error>(got).Message();
}

TEST(SignalHubDeathTest, EndsTheProcessAsTheDefaultActionWhenNobodyListens) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(SendAndWait(SIGTERM, false), ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EXIT(SendAndWait(SIGINT, false), ::testing::KilledBySignal(SIGINT), "");
  EXPECT_EXIT(SendAndWait(SIGHUP, false), ::testing::KilledBySignal(SIGHUP), "");
}

TEST(SignalHubDeathTest, ASubscriberKeepsTheProcessAlive) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(SendAndWait(SIGTERM, true), ::testing::ExitedWithCode(7), "");
  EXPECT_EXIT(SendAndWait(SIGHUP, true), ::testing::ExitedWithCode(7), "");
}

// A function registered for a signal runs at each arrival and takes the place of a subscriber:
// the signal does not end the process.
[[noreturn]] void CallTwiceThenExit() {
  StartSignalHub();
  std::atomic<int> calls{0};
  CallOnSignal(SIGTERM, [&calls] { ++calls; });
  for (int sent = 1; sent <= 2; ++sent) {
    ::kill(::getpid(), SIGTERM);
    for (int i = 0; i < 1000 && calls.load() < sent; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::_exit(calls.load() == 2 ? 7 : 1);
}

TEST(SignalHubDeathTest, CallsTheRegisteredFunctionAtEveryArrival) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CallTwiceThenExit(), ::testing::ExitedWithCode(7), "");
}

// A signal sent while the subscription held it, not yet taken by the hub when the subscriber
// ends (a pager's Ctrl-C just before it exits), is still the subscriber's.
[[noreturn]] void SendThenUnsubscribe() {
  StartSignalHub();
  for (int i = 0; i < 200; ++i) {
    auto sub = NotifySignals({SIGINT});
    ::kill(::getpid(), SIGINT);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::_exit(7);
}

TEST(SignalHubDeathTest, ASignalPendingWhenTheSubscriptionEndsIsStillItsOwn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(SendThenUnsubscribe(), ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace plovet::base

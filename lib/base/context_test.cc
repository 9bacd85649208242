// Tests of contexts, channels, select and the task group.
#include "lib/base/context.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "lib/base/chan.h"

namespace plovet::base {
namespace {

using std::chrono::milliseconds;

TEST(Context, CancelReachesChildrenAndCallbacks) {
  auto [parent, cancel] = WithCancel(Context::Background());
  auto [child, child_cancel] = WithCancel(parent);
  std::atomic<int> calls = 0;
  auto reg = child.OnDone([&] { ++calls; });
  EXPECT_FALSE(child.Err());
  cancel();
  EXPECT_TRUE(Is(child.Err(), kCanceled));
  // The count is read straight after cancel() with no wait, so the callback, registered on the
  // child and not on the parent, must have run before cancel() returned.
  EXPECT_EQ(calls, 1);
  // Registering after the end runs at once.
  auto reg2 = child.OnDone([&] { ++calls; });
  EXPECT_EQ(calls, 2);
}

TEST(Context, ChildCancelLeavesParentRunning) {
  auto [parent, cancel] = WithCancel(Context::Background());
  {
    const CancelScope scope(parent);
    scope.Cancel();
    EXPECT_TRUE(scope.ctx().Done());
  }
  // Cancellation travels only down the tree: the scope's context is done, while the parent it came
  // from keeps running.
  EXPECT_FALSE(parent.Done());
}

TEST(Context, DeadlineEndsContextAndWakesWaiters) {
  const CancelScope scope(Context::Background(), milliseconds(20));
  // The 20 ms deadline should end the wait. The five seconds are only an upper bound, so that a
  // lost wake-up fails the test instead of hanging it.
  EXPECT_TRUE(scope.ctx().WaitFor(std::chrono::seconds(5)));
  EXPECT_TRUE(Is(scope.ctx().Err(), kDeadlineExceeded));
  EXPECT_TRUE(IsTimeout(scope.ctx().Err()));
  // A child cannot extend its parent's deadline.
  auto [child, c] = WithTimeout(scope.ctx(), std::chrono::hours(1));
  EXPECT_TRUE(Is(child.Err(), kDeadlineExceeded));
}

TEST(Context, ReleasedCallbackNeverRuns) {
  auto [ctx, cancel] = WithCancel(Context::Background());
  bool ran = false;
  {
    // The registration dies with this block, before cancel() is called, so the callback must be
    // gone by then.
    auto reg = ctx.OnDone([&] { ran = true; });
  }
  cancel();
  EXPECT_FALSE(ran);
}

TEST(Chan, BlocksWhenFullAndDrainsAfterClose) {
  Chan<int> ch(1);
  ASSERT_FALSE(ch.Send(Context::Background(), 1));
  // The one slot still holds 1, so the send is refused without blocking.
  EXPECT_FALSE(ch.TrySend(2));
  std::thread consumer([&] {
    auto v = ch.Recv(Context::Background());
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(*v, 1);
  });
  ASSERT_FALSE(ch.Send(Context::Background(), 2));  // waits for the consumer
  consumer.join();
  ch.Close();
  // Closing refuses new values at once, but the buffered 2 is still delivered before Recv reports
  // the end.
  EXPECT_TRUE(Is(ch.Send(Context::Background(), 3), kClosed));
  auto v = ch.Recv(Context::Background());
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(*v, 2);
  EXPECT_TRUE(Is(ch.Recv(Context::Background()).error(), kClosed));
}

TEST(Chan, RecvGivesWayToContext) {
  Chan<int> ch(4);
  const CancelScope scope(Context::Background(), milliseconds(10));
  // The channel is empty and open, so nothing but the deadline can end this Recv.
  EXPECT_TRUE(Is(ch.Recv(scope.ctx()).error(), kDeadlineExceeded));
  auto r = ch.RecvFor(Context::Background(), milliseconds(5));
  EXPECT_FALSE(r.has_value());
}

TEST(Select, FindsTheReadySourceOrTimesOut) {
  Chan<int> a(1);
  Event ev;
  std::thread firer([&] { ev.Fire(); });
  auto r = Select(Context::Background(), {&a, &ev});
  firer.join();
  ASSERT_TRUE(r.ok());
  // The result is the position in the list: a stays empty, so only the event at index 1 can be
  // ready.
  EXPECT_EQ(*r, 1);
  Chan<int> b(1);
  auto t = Select(Context::Background(), {&b}, milliseconds(5));
  ASSERT_TRUE(t.ok());
  // Running out of time is a successful result with index -1, not an error.
  EXPECT_EQ(*t, -1);
}

TEST(TaskGroup, FirstFailureCancelsTheOthers) {
  TaskGroup g(Context::Background());
  g.Go([](const Context& ctx) {
    // This task ends only when the group's context does, so Wait would hang if the other task's
    // failure did not cancel it. Its own cancellation error comes second and must not replace
    // "boom".
    ctx.Wait();
    return ctx.Err();
  });
  g.Go([](const Context&) { return New("boom"); });
  Error err = g.Wait();
  EXPECT_EQ(err.Message(), "boom");
}

}  // namespace
}  // namespace plovet::base

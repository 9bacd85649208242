// Context state: a cancellation flag with callbacks, linked to its parent, and one process-wide
// timer thread that ends contexts at their deadlines.
#include "lib/base/context.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace plovet::base {
namespace detail {

// Gives each context an end that happens once: the first cause stored in err stays, and the
// callbacks registered by then are taken out under mu and run after it is released. A child
// registers such a callback with its parent through weak pointers, so the end travels downwards
// and neither keeps the other alive. A passed deadline is noticed by whoever asks CurrentErr, and
// the timer thread asks it too when the time comes. WaitFor blocks by combining OnDone with a
// condition variable of its own.
struct ContextState : std::enable_shared_from_this<ContextState> {
  std::mutex mu;
  Error err;
  std::optional<Clock::time_point> deadline;
  // Starts at 1 because id 0 in a Registration means no callback.
  std::uint64_t next_id = 1;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
  // Keeps the link to the parent: unregistered when this context is destroyed.
  Registration parent_link;

  void Cancel(Error cause) {
    std::vector<std::pair<std::uint64_t, std::function<void()>>> run;
    {
      const std::lock_guard lock(mu);
      if (err) return;
      err = std::move(cause);
      // Callbacks must run without mu: the one a child registers calls CurrentErr on this state,
      // which locks it again. From here on Release no longer finds them and returns false.
      run.swap(callbacks);
    }
    for (auto& [id, f] : run)
      f();
  }
  Error CurrentErr() {
    {
      const std::lock_guard lock(mu);
      if (err) return err;
      if (!deadline || Clock::now() < *deadline) return {};
    }
    // Cancel takes mu itself, so the lock is released first. Another thread may end the context in
    // between with its own cause, so err is read again afterwards.
    Cancel(kDeadlineExceeded);
    const std::lock_guard lock(mu);
    return err;
  }
};

namespace {

// Ends contexts at their deadlines. Leaked on purpose: it must outlive every context, including
// ones destroyed during static destruction.
class TimerService {
 public:
  static TimerService& Get() {
    static auto* service = new TimerService();
    return *service;
  }
  void Schedule(Clock::time_point when, const std::shared_ptr<ContextState>& s) {
    {
      const std::lock_guard lock(mu_);
      // Kept as a weak pointer: a pending timer does not keep its context alive.
      timers_.emplace(when, s);
    }
    // The new time may be earlier than the one the thread sleeps towards.
    cv_.notify_one();
  }

 private:
  TimerService() {
    std::thread([this] { Run(); }).detach();
  }
  [[noreturn]] void Run() {
    std::unique_lock lock(mu_);
    for (;;) {
      if (timers_.empty()) {
        cv_.wait(lock);
        continue;
      }
      auto first = timers_.begin();
      if (Clock::now() < first->first) {
        cv_.wait_until(lock, first->first);
        // A wake-up may come early or bring an earlier timer, so the first entry is looked up
        // afresh.
        continue;
      }
      std::weak_ptr<ContextState> w = first->second;
      timers_.erase(first);
      // Callbacks run inside CurrentErr and may create contexts with deadlines, which need mu_ in
      // Schedule.
      lock.unlock();
      if (auto s = w.lock()) static_cast<void>(s->CurrentErr());
      lock.lock();
    }
  }
  std::mutex mu_;
  std::condition_variable cv_;
  std::multimap<Clock::time_point, std::weak_ptr<ContextState>> timers_;
};

}  // namespace
}  // namespace detail

Registration& Registration::operator=(Registration&& other) noexcept {
  if (this != &other) {
    // Drops the callback held so far, which would otherwise stay registered with nobody to remove
    // it.
    Release();
    state_ = std::move(other.state_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

bool Registration::Release() {
  auto s = state_.lock();
  state_.reset();
  if (!s || id_ == 0) return false;
  const std::lock_guard lock(s->mu);
  auto& cbs = s->callbacks;
  for (auto it = cbs.begin(); it != cbs.end(); ++it) {
    if (it->first == id_) {
      cbs.erase(it);
      id_ = 0;
      return true;
    }
  }
  id_ = 0;
  // The callback was already taken by Cancel and may still be running on another thread; Release
  // does not wait for it.
  return false;
}

Error Context::Err() const {
  return s_ ? s_->CurrentErr() : Error();
}

std::optional<Clock::time_point> Context::Deadline() const {
  if (!s_) return std::nullopt;
  const std::lock_guard lock(s_->mu);
  return s_->deadline;
}

bool Context::WaitFor(Clock::duration d) const {
  if (!s_) {
    std::this_thread::sleep_for(d);
    return false;
  }
  struct Waiter {
    std::mutex mu;
    std::condition_variable cv;
    bool done = false;
  };
  // Shared with the callback, which may still be running on another thread after this call
  // returned.
  auto w = std::make_shared<Waiter>();
  // OnDone runs the callback at once when the context already ended (or its deadline passed).
  auto reg = OnDone([w] {
    const std::lock_guard lock(w->mu);
    w->done = true;
    w->cv.notify_all();
  });
  const auto until = Clock::now() + d;
  const auto deadline = Deadline();
  std::unique_lock lock(w->mu);
  for (;;) {
    if (w->done) return true;
    // With d = 5 s and a deadline in 2 s this wakes after 2 s; Err() below then ends the context
    // and the next pass returns true.
    const auto wake = deadline ? std::min(until, *deadline) : until;
    if (w->cv.wait_until(lock, wake, [&] { return w->done; })) return true;
    if (Clock::now() >= until) break;
    // The deadline passed: Err() ends the context, whose callback needs the lock.
    lock.unlock();
    static_cast<void>(Err());
    lock.lock();
  }
  return w->done;
}

void Context::Wait() const {
  // Waits in bounded slices, as WaitFor adds the duration to the current time and a huge one would
  // overflow.
  while (!WaitFor(std::chrono::hours(24))) {
  }
}

Registration Context::OnDone(std::function<void()> f) const {
  if (!s_) return {};
  static_cast<void>(s_->CurrentErr());  // a passed deadline ends the context now
  // One lock covers the check of err and the registration, so an end cannot slip in between and
  // leave f never called.
  std::unique_lock lock(s_->mu);
  if (s_->err) {
    lock.unlock();
    f();
    return {};
  }
  const std::uint64_t id = s_->next_id++;
  s_->callbacks.emplace_back(id, std::move(f));
  return {s_, id};
}

void Canceler::Cancel(Error cause) const {
  // An empty cause would read as still running, so kCanceled replaces it.
  if (s_) s_->Cancel(cause ? std::move(cause) : Error(kCanceled));
}

std::pair<Context, Canceler> WithCancel(const Context& parent) {
  auto s = std::make_shared<detail::ContextState>();
  s->deadline = parent.Deadline();
  if (parent.s_) {
    std::weak_ptr<detail::ContextState> w = s;
    std::weak_ptr<detail::ContextState> pw = parent.s_;
    // If the parent has already ended, OnDone runs this at once and the child is returned already
    // ended.
    s->parent_link = parent.OnDone([w, pw] {
      auto child = w.lock();
      auto p = pw.lock();
      // The child takes over the parent's cause; with the parent state gone, kCanceled stands in.
      if (child) child->Cancel(p ? p->CurrentErr() : Error(kCanceled));
    });
  }
  if (s->deadline) detail::TimerService::Get().Schedule(*s->deadline, s);
  return {Context(s), Canceler(s)};
}

std::pair<Context, Canceler> WithDeadline(const Context& parent, Clock::time_point deadline) {
  auto [ctx, cancel] = WithCancel(parent);
  bool schedule = false;
  {
    const std::lock_guard lock(ctx.s_->mu);
    // Only an earlier deadline replaces the inherited one: asking for 10 s under a parent with 5 s
    // left keeps the 5 s and its timer.
    if (!ctx.s_->deadline || deadline < *ctx.s_->deadline) {
      ctx.s_->deadline = deadline;
      schedule = true;
    }
  }
  // A timer for the later, inherited deadline stays queued; when it fires, err is already set and
  // nothing happens.
  if (schedule) detail::TimerService::Get().Schedule(deadline, ctx.s_);
  return {ctx, cancel};
}

std::pair<Context, Canceler> WithTimeout(const Context& parent, Clock::duration timeout) {
  return WithDeadline(parent, Clock::now() + timeout);
}

CancelScope::CancelScope(const Context& parent) {
  std::tie(ctx_, cancel_) = WithCancel(parent);
}

CancelScope::CancelScope(const Context& parent, Clock::duration timeout) {
  std::tie(ctx_, cancel_) = WithTimeout(parent, timeout);
}

}  // namespace plovet::base

// Select and the task group.
#include "lib/base/chan.h"

namespace plovet::base {

Error Event::Wait(const Context& ctx) const {
  if (IsSet()) return {};
  auto waker = std::make_shared<Waker>();
  auto* self = const_cast<Event*>(this);  // wakers are bookkeeping, not state
  self->AddWaker(waker);
  auto reg = ctx.OnDone([waker] { waker->Notify(); });
  Error result;
  for (;;) {
    if (IsSet()) break;
    if (Error e = ctx.Err()) {
      result = e;
      break;
    }
    waker->WaitUntil(std::nullopt);
  }
  self->RemoveWaker(waker);
  return result;
}

Result<int> Select(const Context& ctx, std::initializer_list<Selectable*> sources,
                   std::optional<Clock::duration> timeout) {
  auto waker = std::make_shared<Waker>();
  for (Selectable* s : sources)
    s->AddWaker(waker);
  auto reg = ctx.OnDone([waker] { waker->Notify(); });
  std::optional<Clock::time_point> until;
  if (timeout) until = Clock::now() + *timeout;
  Result<int> result(-1);
  for (;;) {
    int i = 0;
    int ready = -1;
    for (Selectable* s : sources) {
      if (s->Ready()) {
        ready = i;
        break;
      }
      ++i;
    }
    if (ready >= 0) {
      result = ready;
      break;
    }
    if (Error err = ctx.Err()) {
      result = err;
      break;
    }
    if (until && Clock::now() >= *until) break;
    waker->WaitUntil(until);
  }
  for (Selectable* s : sources)
    s->RemoveWaker(waker);
  return result;
}

TaskGroup::TaskGroup(const Context& parent) {
  std::tie(ctx_, cancel_) = WithCancel(parent);
}

TaskGroup::~TaskGroup() {
  cancel_();
  for (auto& t : threads_) {
    if (t.joinable()) t.join();
  }
}

void TaskGroup::Go(std::function<Error(const Context&)> task) {
  const std::lock_guard lock(mu_);
  threads_.emplace_back([this, task = std::move(task)] {
    Error err = task(ctx_);
    if (err) {
      {
        const std::lock_guard l(mu_);
        if (!first_) first_ = err;
      }
      cancel_();
    }
  });
}

Error TaskGroup::Wait() {
  std::vector<std::thread> threads;
  {
    const std::lock_guard lock(mu_);
    threads.swap(threads_);
  }
  for (auto& t : threads)
    t.join();
  cancel_();
  const std::lock_guard lock(mu_);
  return first_;
}

}  // namespace plovet::base

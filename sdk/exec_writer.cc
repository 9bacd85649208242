#include "sdk/exec_writer.h"

#include <nlohmann/json.hpp>

#include "lib/base/log.h"
#include "lib/base/tasks.h"
#include "lib/base/tuning.h"

namespace plovet::plovets {
namespace {

// How long a submitter waits, after a stop, for the outcome of its message.
constexpr auto kStopOutcomeWait = std::chrono::milliseconds(500);

}  // namespace

std::string EncodeControlMessage(const ControlMessage& msg) {
  nlohmann::ordered_json j;
  j["type"] = msg.Type;
  if (msg.Cols != 0) j["cols"] = msg.Cols;
  if (msg.Rows != 0) j["rows"] = msg.Rows;
  if (!msg.Signal.empty()) j["signal"] = msg.Signal;
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

WsAdapter::WsAdapter(std::shared_ptr<net::WsConn> conn, bool pty)
    : WsAdapter(std::move(conn), pty, base::GetTuning().ping_period,
                base::GetTuning().ping_write_deadline) {}

WsAdapter::WsAdapter(std::shared_ptr<net::WsConn> conn, bool pty, base::Clock::duration ping_period,
                     base::Clock::duration ping_write_deadline)
    : conn_(std::move(conn)),
      pty_(pty),
      ping_period_(ping_period),
      ping_write_deadline_(ping_write_deadline) {
  auto [ctx, cancel] = base::WithCancel(base::Context::Background());
  stop_ctx_ = ctx;
  stop_ = cancel;
  thread_ = std::thread([this] {
    const base::ScopedTask task("exec pinger");
    PingLoop();
    ended_.Fire();
  });
}

WsAdapter::~WsAdapter() {
  Stop();
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();
    } else {
      thread_.join();
    }
  }
}

void WsAdapter::Stop() {
  stop_.Cancel();
  {
    const std::lock_guard lock(state_->mu);
    state_->stopped = true;
  }
  state_->cv.notify_all();
}

bool WsAdapter::StopAndJoin(base::Clock::duration limit) {
  Stop();
  const auto until = base::Clock::now() + limit;
  {
    // Messages still waiting are dropped when their turn comes; only one going out takes time.
    std::unique_lock lock(state_->mu);
    if (!state_->cv.wait_until(lock, until, [&] { return state_->in_flight == 0; })) return false;
  }
  const auto now = base::Clock::now();
  return ended_.WaitFor(until > now ? until - now : base::Clock::duration::zero());
}

base::Error WsAdapter::Close() {
  Stop();
  conn_->Close();
  return {};
}

// Hands the message straight to the connection, whose io thread writes it and reports back: no
// task of ours stands between the submitter and the socket. The connection writes one frame at a
// time in the order of the hand-overs, and drops what is still waiting once the writer stopped.
base::Error WsAdapter::Submit(net::MessageType type, std::string data) {
  if (Stopped()) return kAdapterClosed;
  struct Outcome {
    bool done = false;
    base::Error err{};
  };
  auto outcome = std::make_shared<Outcome>();
  {
    const std::lock_guard order(submit_mu_);
    {
      const std::lock_guard lock(state_->mu);
      if (state_->stopped) return kAdapterClosed;
      ++state_->in_flight;
    }
    conn_->PostMessage(type, std::make_shared<const std::string>(std::move(data)), stop_ctx_,
                       [state = state_, outcome](base::Error err) {
                         {
                           const std::lock_guard lock(state->mu);
                           outcome->done = true;
                           outcome->err = std::move(err);
                           --state->in_flight;
                         }
                         state->cv.notify_all();
                       });
  }
  std::unique_lock lock(state_->mu);
  state_->cv.wait(lock, [&] { return outcome->done || state_->stopped; });
  // After a stop the connection drops the message unwritten unless it is already going out, and
  // reports either soon: that outcome is waited for a moment, so that a caller who keeps what
  // failed for another connection never keeps a message that went out (a key typed twice).
  if (!outcome->done) state_->cv.wait_for(lock, kStopOutcomeWait, [&] { return outcome->done; });
  if (!outcome->done) return kAdapterClosed;
  return outcome->err;
}

void WsAdapter::PostStream(StreamID id, std::string_view data,
                           std::function<void(base::Error)> done) {
  std::string framed;
  if (pty_) {
    framed = data;
  } else {
    framed.reserve(data.size() + 1);
    framed.push_back(static_cast<char>(id));
    framed.append(data);
  }
  {
    const std::lock_guard order(submit_mu_);
    bool stopped = false;
    {
      const std::lock_guard lock(state_->mu);
      stopped = state_->stopped;
      if (!stopped) ++state_->in_flight;
    }
    if (!stopped) {
      conn_->PostMessage(net::MessageType::kBinary,
                         std::make_shared<const std::string>(std::move(framed)), stop_ctx_,
                         [state = state_, done = std::move(done)](base::Error err) {
                           {
                             const std::lock_guard lock(state->mu);
                             --state->in_flight;
                           }
                           state->cv.notify_all();
                           done(std::move(err));
                         });
      return;
    }
  }
  done(kAdapterClosed);
}

base::Error WsAdapter::WriteControl(const ControlMessage& msg) {
  std::string text = EncodeControlMessage(msg);
  return Submit(net::MessageType::kText, std::move(text));
}

base::Error WsAdapter::WriteStream(StreamID id, std::string_view data) {
  if (pty_) return Submit(net::MessageType::kBinary, std::string(data));
  std::string framed;
  framed.reserve(data.size() + 1);
  framed.push_back(static_cast<char>(id));
  framed.append(data);
  return Submit(net::MessageType::kBinary, std::move(framed));
}

base::Error WsAdapter::Write(std::string_view data) {
  if (!pty_) return base::New("Write only supported in PTY mode");
  return Submit(net::MessageType::kBinary, std::string(data));
}

base::Error WsAdapter::WriteRaw(std::string_view data) {
  return Submit(net::MessageType::kBinary, std::string(data));
}

void WsAdapter::PingLoop() {
  while (!stop_ctx_.WaitFor(ping_period_)) {
    base::LogDebug("ws sending ping");
    if (base::Error err = conn_->WritePing({}, ping_write_deadline_)) {
      base::LogDebug("ws ping send failed", {{"err", err.Message()}});
      conn_->Close();
      return;
    }
  }
}

}  // namespace plovet::plovets

#include "sdk/exec_writer.h"

#include <nlohmann/json.hpp>

#include "lib/base/log.h"
#include "lib/base/tasks.h"
#include "lib/base/tuning.h"

namespace plovet::plovets {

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
    const base::ScopedTask task("exec frame writer");
    WriteLoop();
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
}

bool WsAdapter::StopAndJoin(base::Clock::duration limit) {
  Stop();
  return ended_.WaitFor(limit);
}

base::Error WsAdapter::Close() {
  Stop();
  conn_->Close();
  return {};
}

base::Error WsAdapter::Submit(net::MessageType type, std::string data) {
  if (Stopped()) return kAdapterClosed;
  auto result = std::make_shared<base::Chan<WriteOutcome>>(1);
  if (queue_.Send(stop_ctx_, WriteRequest{type, std::move(data), result})) return kAdapterClosed;
  auto r = result->Recv(stop_ctx_);
  if (!r.ok()) return kAdapterClosed;
  return r->err;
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

void WsAdapter::WriteLoop() {
  auto next_tick = base::Clock::now() + ping_period_;
  for (;;) {
    const auto now = base::Clock::now();
    const auto wait = next_tick > now ? next_tick - now : base::Clock::duration::zero();
    auto got = queue_.RecvFor(stop_ctx_, wait);
    if (!got) {
      next_tick = base::Clock::now() + ping_period_;
      base::LogDebug("ws sending ping");
      if (base::Error err = conn_->WritePing({}, ping_write_deadline_)) {
        base::LogDebug("ws ping send failed", {{"err", err.Message()}});
        conn_->Close();
        return;
      }
      continue;
    }
    if (!got->ok() || Stopped()) return;  // queued messages are never written after the stop
    WriteRequest& req = **got;
    base::Error err = req.type == net::MessageType::kText
                          ? conn_->WriteText(base::Context::Background(), req.data)
                          : conn_->WriteBinary(base::Context::Background(), req.data);
    if (req.result) (void)req.result->TrySend(WriteOutcome{err});
  }
}

}  // namespace plovet::plovets

// The stand-in's WebSocket session: frames queued to and read from the stream on the io thread,
// handed to and from the route's thread under one lock, and the close and drop bookkeeping.
#include "testing/fakeservice/ws_session.h"

#include <algorithm>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/post.hpp>

namespace plovet::fakeservice::internal {
namespace {

// The longest a blocking WebSocket call waits for the io thread before giving up.
constexpr Millis kIoWait{30000};
// How long a dropped connection waits for its peer to close before the socket is closed.
constexpr Millis kDropGrace{2000};

}  // namespace

base::Error CodeError(std::string_view step, const beast::error_code& ec) {
  return base::Errorf("{}: {}", step, ec.message());
}

WsSession::WsSession(asio::io_context& ioc, WsStream ws, Request upgrade,
                     std::shared_ptr<std::atomic<int>> live)
    : ws_(std::move(ws)),
      ioc_(ioc),
      ex_(std::visit([](auto& w) { return asio::any_io_executor(w.get_executor()); }, ws_)),
      upgrade_(std::move(upgrade)),
      live_(std::move(live)) {
  ++*live_;
}

void WsSession::Start(bool silent) {
  Visit([this](auto& ws) {
    ws.control_callback([this](websocket::frame_type kind, beast::string_view payload) {
      if (kind == websocket::frame_type::ping) {
        Record({WsEvent::Kind::kPingReceived, std::string(payload), 0});
      } else if (kind == websocket::frame_type::pong) {
        Record({WsEvent::Kind::kPongReceived, std::string(payload), 0});
      } else if (kind == websocket::frame_type::close) {
        // Recorded as it arrives: the read that saw it completes only after the closing
        // handshake, and a Stop or Drop meanwhile would make it look like a failure.
        RecordPeerClose();
      }
    });
  });
  reading_ = !silent;
  if (silent) return;
  asio::post(ex_, [self = shared_from_this()] { self->ReadNext(); });
}

base::Result<WsMessage> WsSession::ReadMessage(Millis timeout) {
  std::unique_lock lock(mu_);
  cv_.wait_for(lock, timeout, [&] { return !inbox_.empty() || ended_; });
  if (!inbox_.empty()) return TakeLocked(lock);
  if (ended_) return end_error_;
  return base::Wrap(base::kDeadlineExceeded, "websocket read");
}

WsMessage WsSession::TakeLocked(std::unique_lock<std::mutex>& lock) {
  Inbound in = std::move(inbox_.front());
  inbox_.pop_front();
  // The copy out of the read buffer is the reader's work, so the io thread reads on.
  lock.unlock();
  WsMessage m{.kind = in.kind, .data = beast::buffers_to_string(in.body.data())};
  in.body.clear();
  lock.lock();
  if (spare_.size() < kSpareBuffers) spare_.push_back(std::move(in.body));
  return m;
}

void WsSession::PostRead(std::function<void(base::Result<WsMessage>)> done) {
  asio::post(ex_, [self = shared_from_this(), done = std::move(done)]() mutable {
    std::unique_lock lock(self->mu_);
    if (!self->inbox_.empty()) {
      WsMessage m = self->TakeLocked(lock);
      lock.unlock();
      done(std::move(m));
    } else if (self->ended_) {
      base::Error end = self->end_error_;
      lock.unlock();
      done(std::move(end));
    } else {
      // Both here and where the session ends run on the io thread, so the end cannot slip
      // in between.
      self->read_waiter_ = std::move(done);
    }
  });
}

void WsSession::PostWrite(WsMessage message, std::function<void(base::Error)> done) {
  auto op = std::make_shared<Op>();
  op->kind = message.kind == WsMessage::Kind::kText ? Op::kText : Op::kBinary;
  op->data = std::move(message.data);
  op->done = std::move(done);
  asio::post(ex_, [self = shared_from_this(), op] {
    base::Error end;
    {
      const std::lock_guard lock(self->mu_);
      if (self->ended_) end = self->end_error_;
    }
    if (end) {
      std::exchange(op->done, {})(std::move(end));
      return;
    }
    self->out_.push_back(op);
    if (self->out_.size() == 1) self->WriteNext();
  });
}

base::Error WsSession::WriteText(std::string_view data) {
  return Submit(Op::kText, std::string(data), 0, kIoWait);
}

base::Error WsSession::WriteBinary(std::string_view data) {
  return Submit(Op::kBinary, std::string(data), 0, kIoWait);
}

base::Error WsSession::Ping(std::string_view payload) {
  return Submit(Op::kPing, std::string(payload), 0, kIoWait);
}

base::Error WsSession::Close(int code, std::string_view reason, Millis wait) {
  Record({WsEvent::Kind::kCloseSent, std::string(reason), code});
  base::Error err = Submit(Op::kClose, std::string(reason), code, wait);
  if (!WaitEnded(wait)) Drop();
  return err;
}

void WsSession::Drop() {
  // A connection whose messages are read ends our side first: the peer sees the end at once,
  // and what it sent before it noticed still reaches the reader, as what reached a service
  // before its connection broke does. The socket closes once the peer has closed too, or
  // after kDropGrace.
  asio::post(ex_, [self = shared_from_this()] {
    if (self->reading_ && !self->read_done_ && !self->close_started_) {
      beast::error_code ignored;
      self->Socket().shutdown(asio::socket_base::shutdown_send, ignored);
      return;
    }
    self->CloseNow();
  });
  if (WaitEnded(kDropGrace)) return;
  asio::post(ex_, [self = shared_from_this()] { self->CloseNow(); });
  WaitEnded(kIoWait);
}

void WsSession::DropNow() {
  asio::post(ex_, [self = shared_from_this()] { self->CloseNow(); });
  WaitEnded(kIoWait);
}

std::optional<WsEvent> WsSession::WaitForEvent(WsEvent::Kind kind, Millis timeout) {
  std::unique_lock lock(mu_);
  std::optional<WsEvent> found;
  cv_.wait_for(lock, timeout, [&] {
    for (const auto& e : events_) {
      if (e.kind == kind) {
        found = e;
        return true;
      }
    }
    return false;
  });
  return found;
}

bool WsSession::Ended() const {
  const std::lock_guard lock(mu_);
  return ended_;
}

bool WsSession::WaitEnded(Millis timeout) {
  std::unique_lock lock(mu_);
  return cv_.wait_for(lock, timeout, [&] { return ended_; });
}

void WsSession::Record(WsEvent e) {
  {
    const std::lock_guard lock(mu_);
    events_.push_back(std::move(e));
  }
  cv_.notify_all();
}

base::Error WsSession::Submit(typename Op::Kind kind, std::string data, int code, Millis wait) {
  auto op = std::make_shared<Op>();
  op->kind = kind;
  op->data = std::move(data);
  op->code = code;
  asio::post(ex_, [self = shared_from_this(), op] {
    self->out_.push_back(op);
    if (self->out_.size() == 1) self->WriteNext();
  });
  // A connection whose socket is gone counts as ended: a frame queued behind a close that
  // crossed the peer's own may never complete, and waiting for it would only run out the
  // time-out.
  std::unique_lock lock(mu_);
  if (!cv_.wait_for(lock, wait, [&] { return op->finished || ended_; })) {
    return base::Wrap(base::kDeadlineExceeded, "websocket write");
  }
  // A close counts as done once the peer's close arrived, whichever read saw it (the other
  // then fails on the torn-down socket).
  if (op->kind == Op::kClose && close_received_) return {};
  if (!op->finished) return end_error_;
  if (op->ec == asio::error::not_connected) return end_error_;
  const beast::error_code ec = op->ec;
  if (ec) return CodeError("websocket write", ec);
  return {};
}

base::Error WsSession::WriteResult(const beast::error_code& ec) {
  if (ec == asio::error::not_connected) {
    const std::lock_guard lock(mu_);
    return end_error_;
  }
  if (ec) return CodeError("websocket write", ec);
  return {};
}

void WsSession::EndWaiters() {
  base::Error end;
  {
    const std::lock_guard lock(mu_);
    end = end_error_;
  }
  if (read_waiter_) std::exchange(read_waiter_, {})(end);
  // A frame queued behind a close that crossed the peer's may never complete: its writer
  // learns of the end now, as a blocking writer does.
  for (const auto& op : out_) {
    if (op->done) std::exchange(op->done, {})(end);
  }
}

void WsSession::WriteNext() {
  if (out_.empty()) return;
  auto op = out_.front();
  auto on_done = [self = shared_from_this(), op](beast::error_code ec, std::size_t = 0) {
    if (op->kind == Op::kClose) self->OnCloseDone(ec);
    {
      const std::lock_guard lock(self->mu_);
      op->finished = true;
      op->ec = ec;
    }
    self->cv_.notify_all();
    if (op->done) std::exchange(op->done, {})(self->WriteResult(ec));
    self->out_.pop_front();
    self->WriteNext();
  };
  if (read_done_) {
    // Nothing can be sent once the connection ended.
    on_done(asio::error::not_connected);
    return;
  }
  if (op->kind == Op::kClose) close_started_ = true;
  switch (op->kind) {
    case Op::kText:
    case Op::kBinary:
      Visit([&](auto& ws) {
        ws.text(op->kind == Op::kText);
        ws.async_write(asio::buffer(op->data),
                       asio::bind_cancellation_slot(write_cancel_.slot(), std::move(on_done)));
      });
      break;
    case Op::kPing: {
      websocket::ping_data payload;
      payload.assign(op->data.data(), std::min(op->data.size(), payload.max_size()));
      Visit([&](auto& ws) {
        ws.async_ping(
            payload, asio::bind_cancellation_slot(
                         write_cancel_.slot(), [on_done = std::move(on_done)](
                                                   beast::error_code ec) mutable { on_done(ec); }));
      });
      break;
    }
    case Op::kClose: {
      websocket::close_reason reason;
      reason.code = static_cast<std::uint16_t>(op->code);
      reason.reason.assign(op->data.data(), std::min(op->data.size(), reason.reason.max_size()));
      Visit([&](auto& ws) {
        ws.async_close(
            reason, asio::bind_cancellation_slot(
                        write_cancel_.slot(), [on_done = std::move(on_done)](
                                                  beast::error_code ec) mutable { on_done(ec); }));
      });
      break;
    }
  }
}

void WsSession::ReadNext() {
  Visit([this](auto& ws) {
    ws.async_read(read_buf_, asio::bind_cancellation_slot(
                                 read_cancel_.slot(),
                                 [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                   self->OnRead(ec);
                                 }));
  });
}

void WsSession::CloseNow() {
  beast::error_code ignored;
  Socket().close(ignored);
  // The session ends after what closing the socket completed (a read that had just seen the
  // peer's close keeps its reason), whatever is still pending: a read that crossed a close of
  // ours can be left suspended on that close inside the WebSocket stream, waiting on no
  // socket, and would never report the end.
  asio::post(ex_, [self = shared_from_this()] {
    self->MarkEnded("websocket dropped");
    // Such a read and close wait on each other inside the stream, which stores their handlers
    // and with them this session: cancelling both completes them, so nothing is left holding
    // the session once its last user lets go.
    self->read_cancel_.emit(asio::cancellation_type::terminal);
    self->write_cancel_.emit(asio::cancellation_type::terminal);
  });
}

void WsSession::MarkEnded(const char* why) {
  read_done_ = true;
  {
    const std::lock_guard lock(mu_);
    if (ended_) return;
    ended_ = true;
    end_error_ = base::Wrap(base::kClosed, why);
  }
  cv_.notify_all();
  EndWaiters();
}

void WsSession::OnCloseDone(const beast::error_code& ec) {
  // The peer's close may have been read by the pending read, which then tears the socket
  // down under this close: its reason is stored either way.
  if (!ec || Reason().code != 0) {
    RecordPeerClose();
  } else {
    {
      const std::lock_guard lock(mu_);
      if (!close_received_) events_.push_back({WsEvent::Kind::kDropped, ec.message(), 0});
    }
    cv_.notify_all();
  }
  MarkEnded("websocket closed");
  beast::error_code ignored;
  Socket().close(ignored);
}

void WsSession::RecordPeerClose() {
  {
    const std::lock_guard lock(mu_);
    NotePeerCloseLocked();
  }
  cv_.notify_all();
}

void WsSession::NotePeerCloseLocked() {
  if (close_received_) return;
  close_received_ = true;
  peer_close_code_ = Reason().code == 0 ? 1005 : Reason().code;
  events_.push_back({WsEvent::Kind::kCloseReceived,
                     std::string(Reason().reason.data(), Reason().reason.size()),
                     peer_close_code_});
}

void WsSession::OnRead(const beast::error_code& ec) {
  if (!ec) {
    if (read_waiter_) {
      WsMessage m{.kind = Visit([](auto& ws) { return ws.got_text(); }) ? WsMessage::Kind::kText
                                                                        : WsMessage::Kind::kBinary,
                  .data = beast::buffers_to_string(read_buf_.data())};
      read_buf_.clear();
      std::exchange(read_waiter_, {})(std::move(m));
      ReadNext();
      return;
    }
    {
      const std::lock_guard lock(mu_);
      inbox_.push_back({.kind = Visit([](auto& ws) { return ws.got_text(); })
                                    ? WsMessage::Kind::kText
                                    : WsMessage::Kind::kBinary,
                        .body = std::move(read_buf_)});
      read_buf_ = beast::flat_buffer();
      if (!spare_.empty()) {
        read_buf_ = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    cv_.notify_all();
    ReadNext();
    return;
  }
  read_done_ = true;
  if (close_started_ && ec != websocket::error::closed) {
    // The close we started reads the peer's answer itself; OnCloseDone ends the session.
    return;
  }
  {
    base::Error end_error;
    const std::lock_guard lock(mu_);
    if (close_started_) {
      // Our close and the peer's crossed: the handshake is done both ways.
      NotePeerCloseLocked();
      end_error = base::Wrap(base::kClosed, "websocket closed");
    } else if (close_received_ || ec == websocket::error::closed) {
      NotePeerCloseLocked();
      end_error =
          base::Wrap(base::kClosed, fmt::format("websocket closed by peer ({})", peer_close_code_));
    } else {
      events_.push_back({WsEvent::Kind::kDropped, ec.message(), 0});
      end_error = base::Wrap(base::kClosed, "websocket connection ended: " + ec.message());
    }
    // A Drop may have ended the session first; its reason stands.
    if (!ended_) end_error_ = std::move(end_error);
    ended_ = true;
  }
  cv_.notify_all();
  EndWaiters();
  beast::error_code ignored;
  Socket().close(ignored);
}

}  // namespace plovet::fakeservice::internal

// The write queue of a WebSocket connection: one frame going out at a time, control frames
// ahead of waiting data, each op with its own deadline and cancellation.
#include <algorithm>
#include <memory>
#include <string>

#include <boost/asio/post.hpp>
#include <boost/beast/websocket/error.hpp>

#include "lib/net/io_runtime.h"
#include "lib/net/ws_conn_impl.h"

namespace plovet::net::ws_detail {

namespace websocket = boost::beast::websocket;

Error Connection::Write(const base::Context* ctx, OpKind kind, std::string_view data, int code,
                        std::optional<Clock::duration> deadline) {
  AssertNotOnIoThread("WsConn write");
  if (ctx != nullptr) {
    if (Error e = ctx->Err()) return e;
  }
  auto op = std::make_shared<WriteOp>();
  op->kind = kind;
  op->data = data;
  op->code = code;
  op->done = std::make_shared<Completion>();
  if (deadline) op->deadline = Clock::now() + *deadline;
  asio::post(strand_, [self = shared_from_this(), op] { self->Enqueue(op); });
  // Posted after the op, so a cancellation always finds it queued or finished.
  base::Registration reg;
  if (ctx != nullptr) {
    reg = ctx->OnDone([weak = weak_from_this(), op, c = *ctx] {
      if (auto self = weak.lock()) {
        asio::post(self->strand_, [self, op, c] { self->CancelOp(op, c.Err()); });
      }
    });
  }
  return op->done->Wait();
}

void Connection::Post(OpKind kind, std::string_view data, std::shared_ptr<const void> keep,
                      const base::Context& drop_if_done, std::function<void(Error)> done) {
  auto op = std::make_shared<WriteOp>();
  op->kind = kind;
  op->data = data;
  op->owned = std::move(keep);
  op->on_done = std::move(done);
  op->drop_if_done = drop_if_done;
  asio::post(strand_, [self = shared_from_this(), op] { self->Enqueue(op); });
}

void Connection::Enqueue(const std::shared_ptr<WriteOp>& op) {
  if (op->finished) return;
  if (local_closed_ || !open_) return FinishOp(op, ClosedErr("write"));
  if (close_queued_) return FinishOp(op, kCloseSent);
  if (op->kind == OpKind::kClose) {
    close_queued_ = true;
    FailQueued([] { return Error(kCloseSent); }, /*data_only=*/true);
  }
  if (op->IsControl()) {
    auto it =
        std::find_if(queue_.begin(), queue_.end(), [](const auto& o) { return !o->IsControl(); });
    queue_.insert(it, op);
  } else {
    queue_.push_back(op);
  }
  if (op->deadline) {
    op->timer.emplace(strand_, *op->deadline);
    op->timer->async_wait([weak = weak_from_this(), op](const error_code& ec) {
      if (auto self = weak.lock(); self && !ec) self->OnOpDeadline(op);
    });
  }
  PumpWrite();
}

void Connection::PumpWrite() {
  while (!writing_ && !queue_.empty()) {
    auto op = queue_.front();
    queue_.pop_front();
    if (op->drop_if_done && op->drop_if_done->Done()) {
      FinishOp(op, op->drop_if_done->Err());
      continue;
    }
    // Once the peer has ended the connection nothing more reaches it: a message fails, so
    // that its sender keeps it for another connection instead of counting it as sent. The
    // end may have reached the socket while reading has not taken it yet.
    if (!op->IsControl() && PeerGone()) {
      FinishOp(op, ClosedErr("write"));
      continue;
    }
    op->started = true;
    writing_ = true;
    StartWriteIo(op);
  }
}

bool Connection::PeerGone() {
  if (read_done_) return !timed_out_ && base::As<CloseError>(read_end_err_) != nullptr;
  return PeerEndArrived();
}

void Connection::Written(const std::shared_ptr<WriteOp>& op, const error_code& ec) {
  writing_ = false;
  Error err;
  if (op->cancel_err) {
    err = op->cancel_err;
  } else if (op->timed_out) {
    // A close already on its way counts as sent: the socket is closed either way.
    if (op->kind != OpKind::kClose) err = Op("write" + Conn(), IoTimeout());
  } else if (ec) {
    err = WriteErr(ec);
  }
  if (op->kind == OpKind::kClose) {
    local_closed_ = true;
    CloseSocket();
  }
  FinishOp(op, err);
  PumpWrite();
}

Error Connection::WriteErr(const error_code& ec) const {
  if (local_closed_ || ec == asio::error::operation_aborted || ec == asio::error::bad_descriptor) {
    return ClosedErr("write");
  }
  if (ec == websocket::error::closed) return kCloseSent;
  if (ec.category() == boost::system::system_category()) {
    return Op("write" + Conn(), Op("write", SysErr(ec)));
  }
  return Op("write" + Conn(), base::New(ec.message()));
}

void Connection::OnOpDeadline(const std::shared_ptr<WriteOp>& op) {
  if (op->finished) return;
  op->timed_out = true;
  if (!op->started) {
    std::erase(queue_, op);
    if (op->kind == OpKind::kClose) {
      local_closed_ = true;
      CloseSocket();
    }
    FinishOp(op, WriteTimeout());
    return;
  }
  // A frame half written cannot be taken back: end the connection. Closing, not cancelling the
  // write: Beast writes a frame in many socket writes and loses a cancellation between two.
  local_closed_ = true;
  CloseSocket();
}

void Connection::CancelOp(const std::shared_ptr<WriteOp>& op, Error why) {
  if (op->finished) return;
  if (!op->started) {
    std::erase(queue_, op);
    FinishOp(op, std::move(why));
    return;
  }
  op->cancel_err = std::move(why);
  local_closed_ = true;
  CloseSocket();
}

void Connection::FinishOp(const std::shared_ptr<WriteOp>& op, Error err) {
  op->finished = true;
  if (op->timer) op->timer->cancel();
  if (op->on_done) {
    // Released once called, so that what it holds goes with the call.
    auto done = std::move(op->on_done);
    op->on_done = nullptr;
    op->owned.reset();
    done(std::move(err));
  } else {
    op->done->Finish(std::move(err));
  }
}

}  // namespace plovet::net::ws_detail

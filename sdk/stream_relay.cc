// The relay of one forwarded connection. The posted operations of the stream (PostRead,
// PostWrite) and of the local side are wrapped as Asio operations, so the two ways are plain
// loops: the local input goes to the stream a few pieces at once, the stream's bytes go to the
// local side one chunk at a time, and the linger after the local end is a timer. The relay of
// one connection runs on its strand.
#include "sdk/stream_relay.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/generic/stream_protocol.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/asio/write.hpp>

#include "lib/base/chan.h"
#include "lib/net/async_callback.h"
#include "lib/net/io_runtime.h"
#include "sdk/exec_io.h"

namespace plovet::plovets {
namespace {

namespace asio = boost::asio;
using asio::awaitable;
using asio::use_awaitable;
constexpr auto kTuple = asio::as_tuple(use_awaitable);
using Strand = asio::strand<asio::io_context::executor_type>;

// One piece of local input; large enough that a fast stream moves in few messages.
constexpr std::size_t kPiece = std::size_t{256} << 10;
// Pieces of local input on their way to the stream at once. Reading the next piece overlaps
// sending the earlier ones, instead of each read waiting until its piece has gone out.
constexpr std::size_t kPiecesInFlight = 4;

// NetConn::PostRead as an Asio operation: the next bytes, kEOF at the end, or the failure.
template <class Token>
auto AsyncStreamRead(NetConn& stream, Token&& token) {
  return asio::async_initiate<Token, void(base::Result<std::string>)>(
      [&stream](auto handler) {
        stream.PostRead(net::PostedCompletion<base::Result<std::string>>(std::move(handler)));
      },
      token);
}

// NetConn::PostWrite as an Asio operation; `keep` holds `bytes` until it completes.
template <class Token>
auto AsyncStreamWrite(NetConn& stream, std::string_view bytes, std::shared_ptr<const void> keep,
                      Token&& token) {
  return asio::async_initiate<Token, void(base::Error)>(
      [&stream, bytes](auto handler, std::shared_ptr<const void> k) {
        stream.PostWrite(bytes, std::move(k),
                         net::PostedCompletion<base::Error>(std::move(handler)));
      },
      token, std::move(keep));
}

// LocalSide::PostRead as an Asio operation.
template <class Token>
auto AsyncLocalRead(LocalSide& local, char* buf, std::size_t n, Token&& token) {
  return asio::async_initiate<Token, void(base::Result<std::size_t>)>(
      [&local, buf, n](auto handler) {
        local.PostRead(buf, n,
                       net::PostedCompletion<base::Result<std::size_t>>(std::move(handler)));
      },
      token);
}

// LocalSide::PostWrite as an Asio operation.
template <class Token>
auto AsyncLocalWrite(LocalSide& local, std::string_view bytes, std::shared_ptr<const void> keep,
                     Token&& token) {
  return asio::async_initiate<Token, void(base::Error)>(
      [&local, bytes](auto handler, std::shared_ptr<const void> k) {
        local.PostWrite(bytes, std::move(k),
                        net::PostedCompletion<base::Error>(std::move(handler)));
      },
      token, std::move(keep));
}

base::Error SysErr(const boost::system::error_code& ec) {
  if (ec.category() == boost::system::system_category()) return base::FromErrno(ec.value());
  return base::New(ec.message());
}

// A connected socket on a strand of its own.
class SocketSide final : public LocalSide, public std::enable_shared_from_this<SocketSide> {
 public:
  using Socket = asio::generic::stream_protocol::socket;
  explicit SocketSide(Socket sock) : sock_(std::move(sock)) {}
  SocketSide(const SocketSide&) = delete;
  SocketSide& operator=(const SocketSide&) = delete;
  ~SocketSide() override = default;

  void PostRead(char* buf, std::size_t n,
                std::function<void(base::Result<std::size_t>)> done) override {
    asio::post(sock_.get_executor(), [self = shared_from_this(), buf, n, done]() mutable {
      self->sock_.async_read_some(
          asio::buffer(buf, n),
          [self, done = std::move(done)](const boost::system::error_code& ec, std::size_t got) {
            if (got > 0) return done(got);
            done(!ec || ec == asio::error::eof ? base::Error(base::kEOF) : SysErr(ec));
          });
    });
  }

  void PostWrite(std::string_view bytes, std::shared_ptr<const void> keep,
                 std::function<void(base::Error)> done) override {
    asio::post(sock_.get_executor(), [self = shared_from_this(), bytes, keep = std::move(keep),
                                      done = std::move(done)]() mutable {
      asio::async_write(self->sock_, asio::buffer(bytes),
                        [self, keep = std::move(keep), done = std::move(done)](
                            const boost::system::error_code& ec, std::size_t) {
                          done(ec ? SysErr(ec) : base::Error{});
                        });
    });
  }

  // A shut down receiving side ends a waiting read with the end of input.
  void StopReading() override { Shutdown(asio::socket_base::shutdown_receive); }
  // And a shut down sending side ends a waiting write, even one the peer holds up.
  void Close() override { Shutdown(asio::socket_base::shutdown_both); }

 private:
  void Shutdown(asio::socket_base::shutdown_type how) {
    asio::post(sock_.get_executor(), [self = shared_from_this(), how] {
      boost::system::error_code ignored;
      (void)self->sock_.shutdown(how, ignored);
    });
  }

  Socket sock_;
};

// A task of its own that runs blocking calls one at a time, for as long as each needs: it ends
// once closed and the call under way (if any) has returned.
class BlockingTask {
 public:
  static base::Result<std::unique_ptr<BlockingTask>> Start() {
    std::unique_ptr<BlockingTask> task(new BlockingTask());
    try {
      std::thread([jobs = task->jobs_] {
        for (;;) {
          auto job = jobs->Recv(base::Context::Background());
          if (!job.ok()) return;
          (*job)();
        }
      }).detach();
    } catch (const std::system_error& e) {
      return base::Errorf("failed to start a task: {}", e.what());
    }
    return task;
  }
  BlockingTask(const BlockingTask&) = delete;
  BlockingTask& operator=(const BlockingTask&) = delete;
  ~BlockingTask() { Close(); }
  // False once closed. Never blocks.
  bool Run(std::function<void()> job) { return jobs_->TrySend(std::move(job)); }
  // Thread-safe.
  void Close() { jobs_->Close(); }

 private:
  BlockingTask() = default;
  // One call is posted at a time and taken before it runs, so the queue is never full.
  std::shared_ptr<base::Chan<std::function<void()>>> jobs_ =
      std::make_shared<base::Chan<std::function<void()>>>(1);
};

// Hands an outcome to `done` once, whichever of two callers comes first.
class OnceDone {
 public:
  explicit OnceDone(std::function<void(base::Error)> done) : done_(std::move(done)) {}
  void Fire(const base::Error& err) {
    if (!fired_.exchange(true)) done_(err);
  }

 private:
  std::function<void(base::Error)> done_;
  std::atomic<bool> fired_{false};
};

class DescriptorSide final : public LocalSide {
 public:
  DescriptorSide(int in_fd, int out_fd, std::unique_ptr<BlockingTask> reads,
                 std::unique_ptr<BlockingTask> writes)
      : in_(FdReader(in_fd)),
        out_(FdWriter(out_fd)),
        reads_(std::move(reads)),
        writes_(std::move(writes)) {}
  DescriptorSide(const DescriptorSide&) = delete;
  DescriptorSide& operator=(const DescriptorSide&) = delete;
  ~DescriptorSide() override { Close(); }

  void PostRead(char* buf, std::size_t n,
                std::function<void(base::Result<std::size_t>)> done) override {
    // A stopped reader gives kEOF at once, without reading.
    if (!reads_->Run([in = in_, buf, n, done] { done(in->Read(buf, n)); })) done(base::kEOF);
  }

  void PostWrite(std::string_view bytes, std::shared_ptr<const void> keep,
                 std::function<void(base::Error)> done) override {
    auto once = std::make_shared<OnceDone>(std::move(done));
    {
      const std::lock_guard lock(mu_);
      if (!closed_) writing_ = once;
    }
    // After Close the task takes no more calls.
    if (!writes_->Run(
            [out = out_, bytes, keep = std::move(keep), once] { once->Fire(out->Write(bytes)); })) {
      once->Fire(base::kNetClosed);
    }
  }

  void StopReading() override { in_->Stop(); }

  void Close() override {
    in_->Stop();
    reads_->Close();
    writes_->Close();
    std::shared_ptr<OnceDone> writing;
    {
      const std::lock_guard lock(mu_);
      closed_ = true;
      writing = std::move(writing_);
    }
    // A write that its reader holds up is left behind with its bytes.
    if (writing) writing->Fire(base::kNetClosed);
  }

 private:
  std::shared_ptr<Reader> in_;
  std::shared_ptr<Writer> out_;
  const std::unique_ptr<BlockingTask> reads_;
  const std::unique_ptr<BlockingTask> writes_;
  std::mutex mu_;
  bool closed_ = false;
  // The latest write: Close ends it if it is still on its way.
  std::shared_ptr<OnceDone> writing_;
};

// The pieces of one copy of local input. Shared with the completions of their writes.
struct Pieces {
  explicit Pieces(const asio::any_io_executor& ex) : idle(ex, kPiecesInFlight) {
    for (std::size_t i = 0; i < kPiecesInFlight; ++i) {
      buf[i] = std::make_unique_for_overwrite<char[]>(kPiece);
      (void)idle.try_send(boost::system::error_code{}, i);
    }
  }
  std::array<std::unique_ptr<char[]>, kPiecesInFlight> buf;
  // Indexes of the pieces not on their way; a write's end puts its piece back.
  asio::experimental::channel<void(boost::system::error_code, std::size_t)> idle;
  // The first piece the stream refused.
  base::Error failed{};
};

// Whether a failed local write means only that the local reader went away: an end, not a
// failure.
bool ReaderGone(const base::Error& err) {
  return base::IsErrno(err, EPIPE) || base::IsErrno(err, ECONNRESET);
}

// One forwarded connection's two ways and the linger between them, all on one strand.
class Relay {
 public:
  Relay(const Strand& strand, base::Context ctx, std::shared_ptr<LocalSide> local,
        std::shared_ptr<NetConn> stream)
      : ctx_(std::move(ctx)),
        local_(std::move(local)),
        stream_(std::move(stream)),
        quiet_(strand) {}

  // The local input to the stream, then the linger; at its end `decided` fires, with
  // `close_now` telling whether the stream is to be closed now (the input failed, the plovet
  // was quiet for `linger`, the local side stopped taking its bytes, or the relay was
  // stopped) or not (the stream ended first).
  awaitable<void> FromLocal(base::Clock::duration linger) {
    const bool close = co_await InputThenLinger(linger);
    if (close) closing_ = true;
    close_now.store(close);
    (void)decided.Fire();
  }

  // The stream's bytes to the local side until the stream ends or the local side stops taking
  // them. Waiting for each local write holds the stream back; what the stream reads ahead
  // meanwhile is its own bound (about 1 MiB for a direct stream).
  awaitable<void> ToLocal() {
    for (;;) {
      base::Result<std::string> bytes = co_await AsyncStreamRead(*stream_, use_awaitable);
      if (!bytes.ok()) {
        // After our own close the stream's end is ours, not a failure.
        if (!base::Is(bytes.error(), base::kEOF) && !closing_) Fail(bytes.error());
        break;
      }
      auto held = std::make_shared<const std::string>(std::move(*bytes));
      writing_ = true;
      const base::Error err = co_await AsyncLocalWrite(*local_, *held, held, use_awaitable);
      writing_ = false;
      last_write_ = base::Clock::now();
      if (err) {
        if (!ReaderGone(err)) Fail(err);
        // The local side takes no more: what the stream still brings goes nowhere, and a
        // linger closes the stream at once.
        cut_ = true;
        break;
      }
    }
    stream_side_ended_ = true;
    quiet_.cancel();
    // The stream's end closes the local side, which also ends a local read still waiting.
    local_->Close();
  }

  // The end of `ctx`: the linger ends and the local side is closed, which ends its read and a
  // write its reader holds up.
  void Stop() {
    stopped_ = true;
    quiet_.cancel();
    local_->Close();
  }

  // The first failure, unless ctx ended before it showed.
  [[nodiscard]] base::Error Result() const {
    if (failure_) return failure_;
    return ctx_.Err();
  }

  // Fired when FromLocal has decided; also when ctx ends.
  base::Event decided;
  std::atomic<bool> close_now{false};

 private:
  awaitable<bool> InputThenLinger(base::Clock::duration linger) {
    const base::Error err = co_await CopyLocalToStream(*local_, *stream_);
    if (err) {
      Fail(err);
      co_return true;
    }
    if (stopped_) co_return true;
    (void)stream_->CloseWrite();
    co_return co_await Quiet(linger);
  }

  // After the local end of input: true once `linger` has passed with no local write going on
  // or ended within it (a write held up by a slow local reader holds the plovet back, which is
  // not quiet), at once when the local side stopped taking bytes or the relay was stopped;
  // false when the stream ended first.
  awaitable<bool> Quiet(base::Clock::duration linger) {
    last_write_ = base::Clock::now();
    for (;;) {
      if (stream_side_ended_) co_return cut_;
      if (stopped_) co_return true;
      const auto now = base::Clock::now();
      if (writing_) last_write_ = now;
      if (now >= last_write_ + linger) co_return true;
      quiet_.expires_at(last_write_ + linger);
      (void)co_await quiet_.async_wait(kTuple);
    }
  }

  // Keeps the first failure that came while the relay was live: failures brought about by its
  // own end (the stream's, the local side's, the caller's) are not kept.
  void Fail(const base::Error& err) {
    if (failure_ || stream_side_ended_ || stopped_ || ctx_.Done()) return;
    failure_ = err;
  }

  base::Context ctx_;
  std::shared_ptr<LocalSide> local_;
  std::shared_ptr<NetConn> stream_;
  // The linger's timer; the stream side's end wakes it early.
  asio::steady_timer quiet_;
  bool writing_ = false;
  base::Clock::time_point last_write_{};
  bool stream_side_ended_ = false;
  bool cut_ = false;
  // The stream is being closed by the relay itself.
  bool closing_ = false;
  bool stopped_ = false;
  base::Error failure_{};
};

}  // namespace

awaitable<base::Error> CopyLocalToStream(LocalSide& local, NetConn& stream) {
  const auto ex = co_await asio::this_coro::executor;
  auto p = std::make_shared<Pieces>(ex);
  base::Error read_err;
  for (;;) {
    // Waiting for a piece to come back is the back-pressure.
    const std::size_t piece = std::get<1>(co_await p->idle.async_receive(kTuple));
    if (p->failed) break;
    char* const buf = p->buf[piece].get();
    base::Result<std::size_t> n = co_await AsyncLocalRead(local, buf, kPiece, use_awaitable);
    if (!n.ok()) {
      if (!base::Is(n.error(), base::kEOF)) read_err = n.error();
      break;
    }
    AsyncStreamWrite(stream, {buf, *n}, p,
                     asio::bind_executor(ex, [p, piece, &local](const base::Error& err) {
                       if (err && !p->failed) {
                         p->failed = err;
                         // The read still waiting ends now, while bytes already on their way
                         // to the local side still go.
                         local.StopReading();
                       }
                       (void)p->idle.try_send(boost::system::error_code{}, piece);
                     }));
  }
  // The loop holds one piece; the others come back as their writes end.
  for (std::size_t back = 1; back < kPiecesInFlight; ++back)
    (void)co_await p->idle.async_receive(kTuple);
  co_return read_err ? read_err : p->failed;
}

std::shared_ptr<LocalSide> SocketLocalSide(net::OwnedFd& fd) {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  if (::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&ss), &len) != 0) return nullptr;
  const int family = ss.ss_family;
  SocketSide::Socket sock(asio::make_strand(net::IoRuntime::Get().Context()));
  boost::system::error_code ec;
  (void)sock.assign(asio::generic::stream_protocol(family, family == AF_UNIX ? 0 : IPPROTO_TCP),
                    fd.Get(), ec);
  if (ec) return nullptr;
  (void)fd.Release();
  return std::make_shared<SocketSide>(std::move(sock));
}

base::Result<std::shared_ptr<LocalSide>> DescriptorLocalSide(int in_fd, int out_fd) {
  auto reads = BlockingTask::Start();
  if (!reads.ok()) return reads.error();
  auto writes = BlockingTask::Start();
  if (!writes.ok()) return writes.error();
  return std::shared_ptr<LocalSide>(
      std::make_shared<DescriptorSide>(in_fd, out_fd, std::move(*reads), std::move(*writes)));
}

base::Error RelayConnection(const base::Context& ctx, const std::shared_ptr<LocalSide>& local,
                            const std::shared_ptr<NetConn>& stream, base::Clock::duration linger) {
  net::AssertNotOnIoThread("RelayConnection");
  const auto strand = asio::make_strand(net::IoRuntime::Get().Context());
  auto relay = std::make_shared<Relay>(strand, ctx, local, stream);
  std::future<void> from_local = asio::co_spawn(strand, relay->FromLocal(linger), asio::use_future);
  std::future<void> to_local = asio::co_spawn(strand, relay->ToLocal(), asio::use_future);
  {
    // Closing the stream blocks (a closing handshake, a release), so this task closes it when
    // the relay asks for that or ctx ends; the relay's coroutines never block.
    const base::Registration on_end = ctx.OnDone([relay, strand] {
      (void)relay->decided.Fire();
      asio::post(strand, [relay] { relay->Stop(); });
    });
    (void)relay->decided.Wait(base::Context::Background());
  }
  if (relay->close_now.load() || ctx.Done()) (void)stream->Close();
  to_local.get();
  from_local.get();
  return relay->Result();
}

}  // namespace plovet::plovets

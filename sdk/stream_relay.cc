// The relay of one forwarded connection. The stream's callback operations (PostRead, PostWrite)
// are wrapped as Asio operations, so the two ways are plain loops: the local input goes to the
// stream a few pieces at once, the stream's bytes go to the local side one chunk at a time, and
// the linger after the local end is a timer. Everything of one connection runs on its strand.
#include "sdk/stream_relay.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstddef>
#include <future>
#include <string>
#include <string_view>
#include <utility>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/asio/write.hpp>

#include "lib/net/async_callback.h"
#include "lib/net/io_runtime.h"

namespace plovet::plovets {
namespace {

namespace asio = boost::asio;
using asio::awaitable;
using asio::use_awaitable;
constexpr auto kTuple = asio::as_tuple(use_awaitable);

// One piece of local input; large enough that a fast stream moves in few messages.
constexpr std::size_t kPiece = std::size_t{256} << 10;
// Pieces of local input on their way to the stream at once. Reading the next piece overlaps
// sending the earlier ones, instead of each read waiting until its piece has gone out.
constexpr std::size_t kPiecesInFlight = 4;

// NetConn::PostRead as an Asio operation: the next bytes, kEOF at the end, or the failure.
template <class Token>
auto AsyncRead(NetConn& stream, Token&& token) {
  return asio::async_initiate<Token, void(base::Result<std::string>)>(
      [&stream](auto handler) {
        stream.PostRead(net::PostedCompletion<base::Result<std::string>>(std::move(handler)));
      },
      token);
}

// NetConn::PostWrite as an Asio operation; `keep` holds `bytes` until it completes.
template <class Token>
auto AsyncWrite(NetConn& stream, std::string_view bytes, std::shared_ptr<const void> keep,
                Token&& token) {
  return asio::async_initiate<Token, void(base::Error)>(
      [&stream, bytes](auto handler, std::shared_ptr<const void> k) {
        stream.PostWrite(bytes, std::move(k),
                         net::PostedCompletion<base::Error>(std::move(handler)));
      },
      token, std::move(keep));
}

// The pieces of one copy of local input. Shared with the completions of their writes.
struct Pieces {
  explicit Pieces(const LocalSocket::executor_type& ex) : idle(ex, kPiecesInFlight) {
    for (std::size_t i = 0; i < kPiecesInFlight; ++i) {
      buf[i] = std::make_unique_for_overwrite<char[]>(kPiece);
      (void)idle.try_send(boost::system::error_code{}, i);
    }
  }
  std::array<std::unique_ptr<char[]>, kPiecesInFlight> buf;
  // Indexes of the pieces not on their way; a write's end puts its piece back.
  asio::experimental::channel<void(boost::system::error_code, std::size_t)> idle;
  bool failed = false;
};

// One forwarded connection's two ways and the linger between them, all on the socket's strand.
class Relay {
 public:
  Relay(LocalSocket local, std::shared_ptr<NetConn> stream)
      : local_(std::move(local)), stream_(std::move(stream)), quiet_(local_.get_executor()) {}

  // The local input to the stream, then the linger: true when the stream is to be closed now
  // (the input failed, the plovet was quiet for `linger`, or the local side stopped taking its
  // bytes), false when the stream ended first.
  awaitable<bool> LocalSide(base::Clock::duration linger) {
    const bool clean = co_await CopyLocalToStream(local_, *stream_);
    if (!clean) co_return true;
    (void)stream_->CloseWrite();
    const bool quiet = co_await Quiet(linger);
    co_return quiet;
  }

  // The stream's bytes to the local side until the stream ends or the local side stops taking
  // them. Waiting for each local write holds the stream back; what the stream reads ahead
  // meanwhile is its own bound (about 1 MiB for a direct stream).
  awaitable<void> StreamSide() {
    for (;;) {
      base::Result<std::string> bytes = co_await AsyncRead(*stream_, use_awaitable);
      if (!bytes.ok()) break;
      writing_ = true;
      auto [ec, n] = co_await asio::async_write(local_, asio::buffer(*bytes), kTuple);
      writing_ = false;
      last_write_ = base::Clock::now();
      if (ec) {
        // The local side takes no more: what the stream still brings goes nowhere, and a
        // linger closes the stream at once.
        cut_ = true;
        break;
      }
    }
    stream_side_ended_ = true;
    quiet_.cancel();
    // The stream's end shuts the local socket down, which also ends a local read still waiting.
    boost::system::error_code ignored;
    (void)local_.shutdown(asio::socket_base::shutdown_both, ignored);
  }

 private:
  // After the local end of input: true once `linger` has passed with no local write going on
  // or ended within it (a write held up by a slow local reader holds the plovet back, which is
  // not quiet), or at once when the local side stopped taking bytes; false when the stream
  // ended first.
  awaitable<bool> Quiet(base::Clock::duration linger) {
    last_write_ = base::Clock::now();
    for (;;) {
      if (stream_side_ended_) co_return cut_;
      const auto now = base::Clock::now();
      if (writing_) last_write_ = now;
      if (now >= last_write_ + linger) co_return true;
      quiet_.expires_at(last_write_ + linger);
      (void)co_await quiet_.async_wait(kTuple);
    }
  }

  LocalSocket local_;
  std::shared_ptr<NetConn> stream_;
  // The linger's timer; the stream side's end wakes it early.
  asio::steady_timer quiet_;
  bool writing_ = false;
  base::Clock::time_point last_write_{};
  bool stream_side_ended_ = false;
  bool cut_ = false;
};

}  // namespace

awaitable<bool> CopyLocalToStream(LocalSocket& local, NetConn& stream) {
  auto p = std::make_shared<Pieces>(local.get_executor());
  bool clean = false;
  for (;;) {
    // Waiting for a piece to come back is the back-pressure.
    const std::size_t piece = std::get<1>(co_await p->idle.async_receive(kTuple));
    if (p->failed) break;
    char* const buf = p->buf[piece].get();
    auto [ec, n] = co_await local.async_read_some(asio::buffer(buf, kPiece), kTuple);
    if (ec || n == 0) {
      clean = ec == asio::error::eof;
      break;
    }
    AsyncWrite(stream, {buf, n}, p,
               asio::bind_executor(local.get_executor(), [p, piece, &local](base::Error err) {
                 if (err && !p->failed) {
                   p->failed = true;
                   // The read still waiting ends now, while bytes already on their way to the
                   // local side still go.
                   boost::system::error_code ignored;
                   (void)local.shutdown(asio::socket_base::shutdown_receive, ignored);
                 }
                 (void)p->idle.try_send(boost::system::error_code{}, piece);
               }));
  }
  // The loop holds one piece; the others come back as their writes end.
  for (std::size_t back = 1; back < kPiecesInFlight; ++back)
    (void)co_await p->idle.async_receive(kTuple);
  co_return clean && !p->failed;
}

bool RelayConnection(net::OwnedFd& local, const std::shared_ptr<NetConn>& stream,
                     base::Clock::duration linger) {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  if (::getsockname(local.Get(), reinterpret_cast<sockaddr*>(&ss), &len) != 0) return false;
  const int family = ss.ss_family;
  const auto strand = asio::make_strand(net::IoRuntime::Get().Context());
  LocalSocket sock(strand);
  boost::system::error_code ec;
  (void)sock.assign(asio::generic::stream_protocol(family, family == AF_UNIX ? 0 : IPPROTO_TCP),
                    local.Get(), ec);
  if (ec) return false;
  (void)local.Release();

  Relay relay(std::move(sock), stream);
  // Closing the stream blocks (a closing handshake, a release), so this task closes it when
  // the local side asks for that; the relay's coroutines never block.
  std::future<bool> close = asio::co_spawn(strand, relay.LocalSide(linger), asio::use_future);
  std::future<void> ended = asio::co_spawn(strand, relay.StreamSide(), asio::use_future);
  if (close.get()) (void)stream->Close();
  ended.get();
  return true;
}

}  // namespace plovet::plovets

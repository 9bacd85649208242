// Fuzz target for what the exec engine decodes: the service's text messages (session
// information, exit reports, anything else) and its binary frames (stream number and bytes, or
// terminal output), in any order, in direct-output and terminal sessions, new or attached. The
// messages reach the engine through a lent control connection, the path every pooled session
// takes; the connection itself is one real loopback WebSocket to a small peer in this file, which
// accepts the upgrade, reads and drops what the engine sends and answers its pings. Nothing may
// crash, hang or leak.
//
// Input: byte 0 chooses the mode (bit 0 terminal, bit 1 attach); then records of a header byte
// (bit 0: text, else binary) and a length byte followed by that many bytes.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "lib/base/chan.h"
#include "lib/base/tuning.h"
#include "lib/net/ws_conn.h"
#include "sdk/exec_engine.h"
#include "sdk/exec_io.h"

namespace {

using plovet::net::Message;
using plovet::net::MessageType;

// A lent connection whose queue holds the whole input and is already at its end.
class QueuedControlConn final : public plovet::plovets::ControlConn {
 public:
  QueuedControlConn(std::shared_ptr<plovet::net::WsConn> conn, std::size_t capacity)
      : conn_(std::move(conn)), queue_(capacity) {}
  const std::shared_ptr<plovet::net::WsConn>& Conn() override { return conn_; }
  plovet::base::Chan<Message>& ReadQueue() override { return queue_; }
  plovet::base::Event& Closed() override { return closed_; }

 private:
  std::shared_ptr<plovet::net::WsConn> conn_;
  plovet::base::Chan<Message> queue_;
  plovet::base::Event closed_;
};

// A loopback WebSocket peer and one connection to it, made once for the whole run. The peer
// accepts one upgrade on its own thread and then reads until the connection ends; reading answers
// pings and close frames.
struct Service {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor acceptor{io, {boost::asio::ip::address_v4::loopback(), 0}};
  std::shared_ptr<plovet::net::WsConn> conn;

  Service() {
    std::thread([this] {
      boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws(acceptor.accept());
      boost::system::error_code ec;
      ws.accept(ec);
      boost::beast::flat_buffer buffer;
      while (!ec) {
        buffer.clear();
        ws.read(buffer, ec);
      }
    }).detach();
    const auto url =
        "ws://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()) + "/control";
    auto dialed = plovet::net::WsConn::Dial({}, url);
    if (!dialed.ok()) std::abort();
    conn = *dialed;
  }
};

Service& TheService() {
  static Service* s = [] {
    // No session waits for time that the input cannot fill.
    plovet::base::Tuning& t = plovet::base::GetTuning();
    t.session_info_timeout = std::chrono::milliseconds(1);
    t.control_tail_wait = std::chrono::milliseconds(0);
    t.resize_delay = std::chrono::milliseconds(0);
    return new Service();
  }();
  return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace plovet::plovets;
  if (size == 0) return 0;
  Service& service = TheService();
  const bool tty = (data[0] & 1) != 0;
  const bool attach = (data[0] & 2) != 0;

  auto control = std::make_shared<QueuedControlConn>(service.conn, size);
  for (std::size_t at = 1; at + 2 <= size;) {
    const bool text = (data[at] & 1) != 0;
    const std::size_t n = std::min<std::size_t>(data[at + 1], size - at - 2);
    std::string bytes(reinterpret_cast<const char*>(data + at + 2), n);
    at += 2 + n;
    if (text) (void)SessionIDFromJSON(bytes);
    if (!control->ReadQueue().TrySend(
            Message{.type = text ? MessageType::kText : MessageType::kBinary, .data = bytes})) {
      std::abort();
    }
  }
  control->Closed().Fire();

  ExecSessionConfig cfg;
  cfg.Args = {"sh", "-c", "true"};
  cfg.Path = "sh";
  cfg.Tty = tty;
  cfg.IsAttach = attach;
  cfg.AttachSessionID = "7";
  cfg.Control = control;
  cfg.Stdout = std::make_shared<BufferWriter>();
  cfg.Stderr = std::make_shared<BufferWriter>();
  cfg.TextMessageHandler = [](std::string_view) {
  };
  auto engine = WsCmd::Create({}, cfg);
  if (!engine->Start()) {
    (void)engine->Wait();
    (void)engine->SessionID();
    (void)engine->ExitCode();
  }
  // The engine's own tasks hold it until their last step, and go on after Start or Wait has
  // answered. The input ends once they have let go, so that the leak check run after it does not
  // catch one of them between taking an error and freeing it.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (engine.use_count() > 1 && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return 0;
}

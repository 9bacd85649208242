// The stand-in service's servers: HTTP/1.1 over TCP, TLS and Unix sockets with one thread per
// connection (so scripted delays and blocking handlers hold only their own connection), and the
// hand-over of an upgraded connection to its WebSocket session.
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <type_traits>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "testing/fakeservice/service_impl.h"
#include "testing/fakeservice/test_certs.h"

namespace plovet::fakeservice {

using internal::CodeError;

namespace {

// Opens a listening socket with the close-on-exec flag set from the start, so that no command
// the service runs inherits it.
template <class Acceptor, class Protocol>
void OpenCloseOnExec(Acceptor& acceptor, const Protocol& protocol, beast::error_code& ec) {
  // The flag goes into the `socket` call because setting it afterwards would leave a gap in which
  // another thread could fork and pass the socket on.
  const int fd = ::socket(protocol.family(), protocol.type() | SOCK_CLOEXEC, protocol.protocol());
  if (fd < 0) {
    ec.assign(errno, boost::system::system_category());
    return;
  }
  acceptor.assign(protocol, fd, ec);
  // After a failed `assign` the acceptor does not own the descriptor, so it is closed here.
  if (ec) ::close(fd);
}

}  // namespace

// Gives the route a `pieces` function that pulls body bytes on demand, then reads off whatever the
// route left. The order matters: the answer is only written by the caller after this returns, once
// the body has been consumed or has failed.
template <class Stream>
Response FakeService::Impl::RunStream(const StreamHandler& h, Stream& stream,
                                      beast::flat_buffer& buf,
                                      http::request_parser<http::buffer_body>& parser,
                                      Request& req) {
  constexpr std::size_t kLogged = 64 * 1024;
  beast::error_code failure;
  const BodyPieces pieces = [&](std::span<char> out) -> base::Result<std::size_t> {
    // A read error is remembered, so every later call, including the draining loop below, reports
    // it without touching the connection again.
    if (failure) return internal::CodeError("read body", failure);
    while (!out.empty() && !parser.is_done()) {
      auto& body = parser.get().body();
      // The parser writes straight into the caller's buffer and lowers `body.size` to the room
      // still free, which is why the count below is a subtraction.
      body.data = out.data();
      body.size = out.size();
      beast::error_code ec;
      http::read(stream, buf, parser, ec);
      // Beast reports a full output buffer this way; here it just means the piece is complete.
      if (ec == http::error::need_buffer) ec = {};
      if (ec) {
        failure = ec;
        return internal::CodeError("read body", ec);
      }
      const std::size_t n = out.size() - body.size;
      // A read may consume only chunk framing and yield no body bytes. Returning 0 then would look
      // like the end of the body, so it reads again.
      if (n == 0) continue;
      if (req.body.size() < kLogged) {
        // Keeps at most 64 KiB for the log: with 60 KiB held and a 10 KiB piece, only the first 4
        // KiB are appended. The route still gets the whole piece.
        req.body.append(out.data(), std::min(n, kLogged - req.body.size()));
      }
      return n;
    }
    return std::size_t{0};
  };
  Response res;
  try {
    res = h(req, pieces);
  } catch (const std::exception& e) {
    res = ErrorResponse(500, "internal", std::string("handler failed: ") + e.what());
  }
  // The rest of a body the route did not want, so the connection can carry the next request.
  std::vector<char> scratch(64 * 1024);
  for (;;) {
    auto n = pieces(scratch);
    if (!n.ok()) {
      // The position in the stream is unknown after a failed read, so the next request could not
      // be found. `Write` sees this header and ends the connection.
      res.headers.push_back({"Connection", "close"});
      break;
    }
    if (*n == 0) break;
  }
  return res;
}

template <class Stream>
bool FakeService::Impl::Write(Stream& stream, const Request& req, Response& res) {
  // The delay waits on the stop signal rather than sleeping, so a long scripted delay does not
  // hold up `Stop`.
  if (res.delay.count() > 0 && conns.WaitStop(res.delay)) return false;
  // Dropping sends nothing at all, not even a status line.
  if (res.drop) return false;
  const bool head = req.method == "HEAD";
  bool close = req.close_requested;
  if (auto c = FindHeader(res.headers, "Connection")) {
    close = close || beast::iequals(*c, "close");
  }
  beast::error_code ec;
  if (res.chunked) {
    http::response<http::empty_body> msg;
    msg.version(req.version);
    msg.result(static_cast<unsigned>(res.status));
    // `insert` keeps repeated names as separate fields, where `set` would leave only the last one.
    for (const auto& h : res.headers)
      msg.insert(h.name, h.value);
    msg.chunked(true);
    msg.keep_alive(!close);
    http::response_serializer<http::empty_body> sr{msg};
    // Only the header goes through Beast; the chunks are written by hand below so that each can
    // have its own delay and hook.
    http::write_header(stream, sr, ec);
    if (ec) return false;
    if (head) return !close;
    for (auto& c : res.chunks) {
      if (c.delay.count() > 0 && conns.WaitStop(c.delay)) return false;
      // Runs after the delay and just before the chunk is sent; `make` then builds the data at
      // that moment, replacing what was stored.
      if (c.before) c.before();
      if (c.make) c.data = c.make();
      if (c.data.empty()) continue;  // an empty chunk would end the body
      asio::write(stream, http::make_chunk(asio::buffer(c.data)), ec);
      if (ec) return false;
    }
    // Fixed chunks go first, then the source is asked until it returns nullopt. An empty string is
    // skipped and does not end the body.
    while (res.chunk_source) {
      auto data = res.chunk_source();
      if (!data) break;
      if (data->empty()) continue;
      asio::write(stream, http::make_chunk(asio::buffer(*data)), ec);
      if (ec) return false;
    }
    // Leaving out the final zero-length chunk lets the client see that the body was cut short.
    if (res.abort_mid_body) return false;
    asio::write(stream, http::make_chunk_last(), ec);
    return !ec && !close;
  }
  if (res.body_file && !res.abort_mid_body) return WriteFileBody(stream, req, res, close);
  http::response<http::string_body> msg;
  msg.version(req.version);
  msg.result(static_cast<unsigned>(res.status));
  for (const auto& h : res.headers)
    msg.insert(h.name, h.value);
  const bool bodiless = res.status / 100 == 1 || res.status == 204 || res.status == 304;
  // A length given by the route is kept, even if it differs from the body. Otherwise the real size
  // is announced, except for an empty answer whose status allows no body, such as 204.
  if (!FindHeader(res.headers, "Content-Length") && !(bodiless && res.body.empty())) {
    msg.content_length(res.body.size());
  }
  msg.keep_alive(!close);
  // Both cases announce the full length but send less. HEAD sends no body and may keep the
  // connection; an aborted 10-byte body announces 10, sends 5 and closes.
  if (head || res.abort_mid_body) {
    http::response<http::empty_body> hdr{msg.base()};
    http::response_serializer<http::empty_body> sr{hdr};
    http::write_header(stream, sr, ec);
    if (ec || head) return !ec && !close;
    asio::write(stream, asio::buffer(res.body.data(), res.body.size() / 2), ec);
    return false;
  }
  msg.body() = res.body;
  http::write(stream, msg, ec);
  return !ec && !close;
}

template <class Stream>
bool FakeService::Impl::WriteFileBody(Stream& stream, const Request& req, const Response& res,
                                      bool close) {
  http::response<http::empty_body> msg;
  msg.version(req.version);
  msg.result(static_cast<unsigned>(res.status));
  for (const auto& h : res.headers)
    msg.insert(h.name, h.value);
  // The size is read once and announced, and the loop sends no more than that, so a file that
  // grows meanwhile does not break the framing.
  std::uint64_t left = res.body_file->Size();
  msg.content_length(left);
  msg.keep_alive(!close);
  beast::error_code ec;
  http::response_serializer<http::empty_body> sr{msg};
  http::write_header(stream, sr, ec);
  if (ec) return false;
  if (req.method == "HEAD") return !close;
  std::vector<char> piece(256 * 1024);
  while (left > 0) {
    const ssize_t n =
        ::read(res.body_file->Fd(), piece.data(), std::min<std::uint64_t>(piece.size(), left));
    // An interrupted read moved no data and is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    // A file that shrank under the answer: the body is cut short and the connection ends.
    if (n <= 0) return false;
    asio::write(stream, asio::buffer(piece.data(), static_cast<std::size_t>(n)), ec);
    if (ec) return false;
    left -= static_cast<std::uint64_t>(n);
  }
  return !close;
}

// Handles requests one after another on a connection. The header is read first so that `Decide`
// can pick the route before the body; the header parser is then converted into a streaming or a
// whole-body parser. `buf` lives outside the loop because it may already hold the start of the
// next request.
template <class Stream>
void FakeService::Impl::Serve(Stream& stream, const std::string& listener,
                              internal::Tracked& tracked) {
  // The Unix listener takes no WebSockets: `Decide` is told so and the upgrade branch is compiled
  // out, as `RunWebSocket` has no session for that stream type.
  constexpr bool kWsCapable = !std::is_same_v<Stream, unix_socket::socket>;
  beast::flat_buffer buf;
  while (true) {
    constexpr std::uint64_t kMaxHeldBody = 64 * 1024 * 1024;
    http::request_parser<http::empty_body> head;
    head.header_limit(1024 * 1024);
    // The announced length is judged once the route is known: a streaming route takes any.
    head.body_limit(boost::none);
    beast::error_code ec;
    http::read_header(stream, buf, head, ec);
    if (!ec && !head.is_done()) {
      // A client that waits for permission to send its body gets it at once.
      const auto expect = head.get().find(http::field::expect);
      if (expect != head.get().end() && beast::iequals(expect->value(), "100-continue")) {
        asio::write(stream, asio::buffer(std::string_view("HTTP/1.1 100 Continue\r\n\r\n")), ec);
      }
    }
    Request req;
    Decision d;
    std::optional<http::request_parser<http::buffer_body>> streamed;
    std::optional<http::request_parser<http::string_body>> parser;
    if (!ec) {
      const auto& hdr = head.get();
      req.method = std::string(hdr.method_string());
      req.target = std::string(hdr.target());
      for (const auto& f : hdr) {
        req.headers.push_back({std::string(f.name_string()), std::string(f.value())});
      }
      req.version = hdr.version();
      req.close_requested = !hdr.keep_alive();
      req.listener = listener;
      d = Decide(req, websocket::is_upgrade(hdr), kWsCapable);
      // Exactly one of the two parsers is filled when no error occurs, and the code below tells
      // the cases apart by `streamed`.
      if (d.stream) {
        // Read by the route itself, in pieces, whatever its size.
        streamed.emplace(std::move(head));
        // A body announced as larger than 64 MiB is refused before any of it is read; the parser's
        // own limit catches a chunked body, which announces no length.
        streamed->body_limit(boost::none);
      } else if (head.content_length().value_or(0) > kMaxHeldBody) {
        ec = http::error::body_limit;
      } else {
        parser.emplace(std::move(head));
        parser->body_limit(kMaxHeldBody);
        if (!parser->is_done()) http::read(stream, buf, *parser, ec);
      }
    }
    if (ec) {
      // Only HTTP parsing errors get a 400, including a body over the limit. Socket errors, and a
      // client that closed between or within messages, end the connection silently, since nobody
      // is left to answer.
      if (ec.category() == http::make_error_code(http::error::bad_method).category() &&
          ec != http::error::end_of_stream && ec != http::error::partial_message) {
        Request bad;
        // 11 is Beast's notation for HTTP/1.1. The request's own version may not have been parsed,
        // so a blank request stands in for it.
        bad.version = 11;
        bad.close_requested = true;
        Response res = ErrorResponse(400, "bad_request", ec.message());
        Write(stream, bad, res);
      }
      return;
    }
    if (streamed) {
      Response res = RunStream(d.stream, stream, buf, *streamed, req);
      // Logged after the route has read the body, so the kept bytes are in the log, but before the
      // answer goes out: a client that has its answer finds its request there.
      Log(req);
      Finish(res);
      const bool keep = Write(stream, req, res);
      Served(req, res.status);
      if (!keep) return;
      continue;
    }
    auto& msg = parser->get();
    // Moved before logging and before any handler runs, so both see the body. Afterwards `msg` is
    // used only for its header, in the WebSocket handshake.
    req.body = std::move(msg.body());
    Log(req);

    if constexpr (kWsCapable) {
      if (d.ws) {
        WsUpgrade up = RunDecider(d.ws_decide, req);
        if (up.refuse) {
          Finish(*up.refuse);
          const bool keep = Write(stream, req, *up.refuse);
          Served(req, up.refuse->status);
          if (!keep) return;
          // A refused upgrade is an ordinary HTTP answer, so the connection can carry another
          // request.
          continue;
        }
        RunWebSocket(stream, msg, req, std::move(up), d.ws_handler, tracked);
        // The stream has been moved into the WebSocket session and must not be read again.
        return;
      }
    }
    Response res = d.answer ? std::move(*d.answer) : RunHandler(d.handler, req);
    Finish(res);
    const bool keep = Write(stream, req, res);
    Served(req, res.status);
    if (!keep) return;
  }
}

template <class Stream>
void FakeService::Impl::ServeGuarded(Stream& stream, const std::string& listener,
                                     internal::Tracked& tracked) {
  // An exception that left a thread's function would terminate the whole process.
  try {
    Serve(stream, listener, tracked);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fake service: connection ended by a failure: %s\n", e.what());
  }
}

template <class Stream>
void FakeService::Impl::RunWebSocket(Stream& stream, const http::request<http::string_body>& msg,
                                     const Request& req, WsUpgrade up, const WsHandler& handler,
                                     internal::Tracked& tracked) {
  // Takes the socket out of the caller's stream; from here on the caller's object is empty.
  websocket::stream<Stream> ws(std::move(stream));
  // Each message goes out as one frame in one write, as the client's own do; split into
  // frames of the default write buffer (4 KiB) a fast stream would cost a write per 4 KiB.
  ws.auto_fragment(false);
  std::string version;
  {
    // Copied under the lock because the decorator runs later, during the handshake, without it.
    const std::lock_guard lock(mu);
    version = plovet_version;
  }
  ws.set_option(websocket::stream_base::decorator(
      [hdrs = std::move(up.accept_headers), version](websocket::response_type& res) {
        for (const auto& h : hdrs)
          res.insert(h.name, h.value);
        // Headers from the decider were inserted first, so a version it chose is kept.
        if (!version.empty() && res.find("Plovet-Version") == res.end()) {
          res.set("Plovet-Version", version);
        }
      }));
  {
    // Counted before the 101 goes out, so a client that got it sees the count.
    const std::lock_guard lock(mu);
    ++open_ws;
  }
  beast::error_code ec;
  ws.accept(msg, ec);
  Served(req, ec ? 400 : 101);
  if (ec) {
    const std::lock_guard lock(mu);
    // Undoes the count taken before the handshake. This path has no session, so the cleanup at the
    // end of the method is not reached.
    --open_ws;
    return;
  }
  auto session =
      std::make_shared<internal::WsSession>(ioc, internal::WsStream(std::move(ws)), req, live_ws);
  {
    // The session owns the socket now; stopping reaches it through `sessions`.
    tracked.Release();
    const std::lock_guard lock(mu);
    sessions.push_back(session);
  }
  session->Start(up.silent);
  // Catches a stop that listed the sessions before this one was added. The handler still runs, but
  // on a connection that is already dropped.
  if (conns.Stopping()) session->DropNow();
  try {
    if (handler) handler(*session);
  } catch (const std::exception&) {
    // A failing handler drops the connection without a closing handshake, so the client sees a
    // break and not a normal end.
    session->Drop();
  }
  // If the handler returned with the connection open, 1000 (normal closure) is sent and the peer
  // gets two seconds to reply; after that the connection is dropped.
  if (!session->Ended()) (void)session->Close(1000, {}, Millis{2000});
  if (!session->Ended()) session->Drop();
  {
    const std::lock_guard lock(mu);
    --open_ws;
    // Removes this session and also entries whose session is already freed, so the list does not
    // grow over a long run.
    std::erase_if(sessions, [&](const auto& w) {
      auto s = w.lock();
      return !s || s == session;
    });
  }
}

template <class Protocol>
void FakeService::Impl::Accept(typename Protocol::acceptor& acceptor) {
  using Socket = typename Protocol::socket;
  while (true) {
    int fd = -1;
    do {
      // Blocks this thread directly on the descriptor instead of using the acceptor's own accept,
      // because `accept4` can set close-on-exec in the same step.
      fd = ::accept4(acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    // Checked after every return, since `accept4` may have been woken by the stop or may have
    // taken one last connection, which is then closed unserved.
    if (conns.Stopping()) {
      if (fd >= 0) ::close(fd);
      return;
    }
    beast::error_code ec;
    Socket sock(ioc);
    if (fd < 0) {
      ec.assign(errno, boost::system::system_category());
    } else {
      sock.assign(acceptor.local_endpoint().protocol(), fd, ec);
      if (ec) ::close(fd);
    }
    if (ec) {
      // A lasting error, such as running out of descriptors, would otherwise make this loop spin.
      // The 10 ms pause also ends the loop when the service stops.
      if (conns.WaitStop(Millis{10})) return;
      continue;
    }
    if constexpr (std::is_same_v<Protocol, tcp>) {
      // Small frames (a typed key, its echo) go out at once instead of waiting for an ACK.
      sock.set_option(tcp::no_delay(true), ec);
    }
    // A socket can only be moved; holding it through a shared pointer makes the lambda copyable.
    auto shared = std::make_shared<Socket>(std::move(sock));
    conns.Spawn([this, shared] { Run(std::move(*shared)); });
  }
}

void FakeService::Impl::Run(tcp::socket sock) {
  if (tls_mode) {
    ssl::stream<tcp::socket> stream(std::move(sock), *tls);
    // Declared after the stream and so destroyed before it: tracking ends while the descriptor is
    // still open and its number cannot yet belong to another connection.
    internal::Tracked tracked(conns, conns.Track(stream.next_layer().native_handle()));
    if (!tracked.ok()) return;
    beast::error_code ec;
    // Runs after tracking begins, so a client that connects and never completes the handshake does
    // not block the stop.
    stream.handshake(ssl::stream_base::server, ec);
    if (ec) return;
    ServeGuarded(stream, "https", tracked);
  } else {
    internal::Tracked tracked(conns, conns.Track(sock.native_handle()));
    if (!tracked.ok()) return;
    ServeGuarded(sock, "http", tracked);
  }
}

void FakeService::Impl::Run(unix_socket::socket sock) {
  internal::Tracked tracked(conns, conns.Track(sock.native_handle()));
  if (!tracked.ok()) return;
  ServeGuarded(sock, "unix", tracked);
}

void FakeService::Impl::Stop() {
  {
    const std::lock_guard lock(start_mu);
    // Makes repeated calls harmless, such as an explicit `Stop` followed by the destructor. A
    // second caller returns at once, even if the first is still at work.
    if (stopped) return;
    stopped = true;
  }
  // Stopping is marked before the sessions are listed: a WebSocket that registers after the
  // list was taken then sees it and drops itself, so none is left out.
  conns.BeginStop();
  std::vector<std::shared_ptr<internal::WsSession>> live;
  {
    const std::lock_guard lock(mu);
    for (auto& w : sessions) {
      // Strong references keep the sessions alive while they are dropped outside `mu`, which their
      // own threads need in order to unregister.
      if (auto s = w.lock()) live.push_back(std::move(s));
    }
  }
  // Wakes accepts and blocked reads; WebSocket handlers see their connection end.
  std::thread dropper([&live] {
    for (auto& s : live)
      s->DropNow();
  });
  conns.StopAll();
  dropper.join();
  // Gives up these references while the I/O thread is still running, ahead of stopping the context
  // the sessions use.
  live.clear();
  work.reset();
  ioc.stop();
  if (io_thread.joinable()) io_thread.join();
  beast::error_code ignored;
  // The acceptors are closed only after `StopAll`: the accept loops use the raw descriptor, whose
  // number could be reused once closed.
  if (tcp_acceptor) tcp_acceptor->close(ignored);
  if (unix_acceptor) unix_acceptor->close(ignored);
  if (!unix_path.empty()) ::unlink(unix_path.c_str());
  if (!ca_dir.empty()) {
    std::error_code fs_ignored;
    // The error-code overload does not report a failed removal by throwing, which matters because
    // the destructor also comes this way.
    std::filesystem::remove_all(ca_dir, fs_ignored);
  }
}

FakeService::FakeService() : impl_(std::make_shared<Impl>()) {}

FakeService::~FakeService() {
  Stop();
}

void FakeService::Stop() {
  impl_->Stop();
}

base::Error FakeService::Start(const StartOptions& options) {
  Impl& im = *impl_;
  // Held for the whole start, so a stop cannot be marked halfway through it and the address
  // getters wait for the result.
  const std::lock_guard lock(im.start_mu);
  if (im.stopped) return base::New("fake service: already stopped");
  if (im.started_tcp) return base::New("fake service: already started");
  // TLS is set up before the listener exists, because connection threads read `tls_mode` and `tls`
  // without a lock.
  if (options.tls) {
    auto certs = MakeTestCertificates(options.tls_hosts);
    if (!certs.ok()) return base::Wrap(certs.error(), "fake service: certificates");
    try {
      im.tls.emplace(ssl::context::tls_server);
      im.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                          ssl::context::no_sslv3);
      im.tls->use_certificate_chain(asio::buffer(certs.value().cert_pem));
      im.tls->use_private_key(asio::buffer(certs.value().key_pem), ssl::context::pem);
    } catch (const std::exception& e) {
      return base::Errorf("fake service: TLS setup: {}", e.what());
    }
    char dir[] = "/tmp/plovet-fake-ca-XXXXXX";
    // `mkdtemp` replaces the X characters in place, so `dir` holds the real name afterwards.
    if (::mkdtemp(dir) == nullptr) return base::Wrap(base::FromErrno(errno), "fake service");
    im.ca_dir = dir;
    im.ca_path = im.ca_dir + "/ca.pem";
    std::ofstream out(im.ca_path, std::ios::binary);
    out << certs.value().ca_pem;
    if (!out.flush()) return base::New("fake service: failed to write the CA file");
    im.ca_pem = certs.value().ca_pem;
    im.tls_mode = true;
  }
  beast::error_code ec;
  im.tcp_acceptor.emplace(im.ioc);
  const tcp::endpoint ep(asio::ip::make_address_v4("127.0.0.1"), options.port);
  OpenCloseOnExec(*im.tcp_acceptor, ep.protocol(), ec);
  // Must precede `bind` to have an effect; it lets a fixed port be taken again while old
  // connections are still in TIME_WAIT.
  if (!ec) im.tcp_acceptor->set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) im.tcp_acceptor->bind(ep, ec);
  if (!ec) im.tcp_acceptor->listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    im.tcp_acceptor.reset();
    return CodeError(fmt::format("fake service: listen on 127.0.0.1:{}", options.port), ec);
  }
  // With port 0 the system picks a free port, so the real number is read back from the socket.
  im.port = im.tcp_acceptor->local_endpoint().port();
  // Tracked before the accept thread starts, so that a stop can wake it. A false result means the
  // stop has already begun.
  if (!im.conns.Track(im.tcp_acceptor->native_handle())) {
    return base::New("fake service: stopping");
  }
  im.started_tcp = true;
  // `im` refers to the heap object behind `impl_`, not to a local, so the capture stays valid
  // after this method returns.
  im.conns.Spawn([&im] { im.Accept<tcp>(*im.tcp_acceptor); });
  return {};
}

base::Error FakeService::StartUnix(const std::string& path) {
  Impl& im = *impl_;
  const std::lock_guard lock(im.start_mu);
  if (im.stopped) return base::New("fake service: already stopped");
  if (im.unix_acceptor) return base::New("fake service: Unix listener already started");
  struct stat st {};
  // Clears a socket file left by an earlier run, which would make `bind` fail. `lstat` does not
  // follow links, so a regular file or a symbolic link is left alone and `bind` reports the error.
  if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
  beast::error_code ec;
  im.unix_acceptor.emplace(im.ioc);
  const unix_socket::endpoint ep(path);
  OpenCloseOnExec(*im.unix_acceptor, ep.protocol(), ec);
  if (!ec) im.unix_acceptor->bind(ep, ec);
  if (!ec) im.unix_acceptor->listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    im.unix_acceptor.reset();
    return CodeError("fake service: listen on " + path, ec);
  }
  // Recorded only once listening works, since `Stop` deletes whatever path is stored here.
  im.unix_path = path;
  if (!im.conns.Track(im.unix_acceptor->native_handle())) {
    return base::New("fake service: stopping");
  }
  im.conns.Spawn([&im] { im.Accept<unix_socket>(*im.unix_acceptor); });
  return {};
}

std::string FakeService::BaseURL() const {
  const std::lock_guard lock(impl_->start_mu);
  // Empty until `Start` has succeeded; a Unix listener alone does not give a URL.
  if (!impl_->started_tcp) return {};
  return fmt::format("{}://127.0.0.1:{}", impl_->tls_mode ? "https" : "http", impl_->port);
}

std::string FakeService::WsURL() const {
  const std::lock_guard lock(impl_->start_mu);
  if (!impl_->started_tcp) return {};
  return fmt::format("{}://127.0.0.1:{}", impl_->tls_mode ? "wss" : "ws", impl_->port);
}

std::uint16_t FakeService::Port() const {
  const std::lock_guard lock(impl_->start_mu);
  return impl_->port;
}

std::string FakeService::CACertPEMPath() const {
  const std::lock_guard lock(impl_->start_mu);
  return impl_->ca_path;
}

std::string FakeService::CACertPEM() const {
  const std::lock_guard lock(impl_->start_mu);
  return impl_->ca_pem;
}

int FakeService::OpenWebSockets() const {
  const std::lock_guard lock(impl_->mu);
  return impl_->open_ws;
}

int FakeService::LiveWebSocketSessions() const {
  // Counts session objects rather than open connections, so it can stay above `OpenWebSockets`
  // while something still holds a finished session. The counter is atomic and needs no lock.
  return impl_->live_ws->load();
}

// Blocks the single I/O thread so that a test can see what happens while WebSocket I/O stands
// still. It returns once that thread is held, or after ten seconds. The hold ends when the
// returned function is called, when its last copy is destroyed (the broken promise also wakes the
// wait), or after ten seconds.
std::function<void()> FakeService::HoldWebSocketIo() {
  auto held = std::make_shared<std::promise<void>>();
  auto release = std::make_shared<std::promise<void>>();
  asio::post(impl_->ioc, [held, done = release->get_future()] {
    held->set_value();
    (void)done.wait_for(std::chrono::seconds(10));
  });
  (void)held->get_future().wait_for(std::chrono::seconds(10));
  return [release] {
    try {
      // A second call throws because the promise is already set; catching that lets the function
      // be called more than once.
      release->set_value();
    } catch (const std::future_error&) {
      // Released already.
    }
  };
}

}  // namespace plovet::fakeservice

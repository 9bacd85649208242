// The stand-in service's shared state and its servers' and router's parts, for the files that
// serve connections (serving.cc) and choose the answer to a request (routing.cc).
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "testing/fakeservice/conn_set.h"
#include "testing/fakeservice/fake_service.h"
#include "testing/fakeservice/ws_session.h"

namespace plovet::fakeservice {

struct FakeService::Impl {
  asio::io_context ioc;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  std::thread io_thread;
  internal::ConnSet conns;

  // Guards everything below up to the lifecycle fields.
  mutable std::mutex mu;
  mutable std::condition_variable log_cv;
  std::vector<Request> log;
  struct Route {
    std::string method;
    std::string pattern;
    Handler handler;
    StreamHandler stream{};
  };
  std::vector<Route> routes;
  struct Scripted {
    std::string method;
    std::string pattern;
    std::deque<Response> answers;
    bool upgrade_only = false;
  };
  std::vector<Scripted> scripts;
  struct WsRoute {
    std::string pattern;
    WsHandler handler;
    WsDecider decide;
  };
  std::vector<WsRoute> ws_routes;
  std::vector<std::string> unlogged;
  std::string required_token;
  std::string plovet_version;
  std::string issued_token;
  int exec_probe_status = 200;
  std::function<void(const Request&, int)> on_served;
  int open_ws = 0;
  // WebSocket session objects not yet freed.
  const std::shared_ptr<std::atomic<int>> live_ws = std::make_shared<std::atomic<int>>(0);
  std::vector<std::weak_ptr<internal::WsSession>> sessions;

  // Set by Start and StartUnix, read-only afterwards.
  std::mutex start_mu;
  bool started_tcp = false;
  bool tls_mode = false;
  std::uint16_t port = 0;
  std::optional<ssl::context> tls;
  std::string ca_pem;
  std::string ca_dir;
  std::string ca_path;
  std::optional<tcp::acceptor> tcp_acceptor;
  std::optional<unix_socket::acceptor> unix_acceptor;
  std::string unix_path;
  bool stopped = false;

  Impl() {
    work.emplace(asio::make_work_guard(ioc));
    io_thread = std::thread([this] { ioc.run(); });
    Builtins();
  }

  void Builtins();

  static Response TokenAnswer(const std::string& token);

  void Push(std::string method, std::string pattern, Response response, bool upgrade_only);

  std::string CurrentIssuedToken() const;

  // The answer of the authorisation check, or nullopt when the request may pass.
  std::optional<Response> CheckAuth(const Request& req, std::string_view path) const;

  static bool MethodMatches(const std::string& want, const std::string& got) {
    return want == "*" || want == got;
  }

  // What to do with one request, chosen under `mu`.
  struct Decision {
    std::optional<Response> answer;
    Handler handler;
    StreamHandler stream;
    bool ws = false;
    WsHandler ws_handler;
    WsDecider ws_decide;
  };

  Decision Decide(Request& req, bool upgrade, bool ws_capable);

  void Log(const Request& req);

  // Hands a request body to a streaming route in pieces, straight from the connection, and
  // keeps the first bytes for the request log.
  template <class Stream>
  static Response RunStream(const StreamHandler& h, Stream& stream, beast::flat_buffer& buf,
                            http::request_parser<http::buffer_body>& parser, Request& req);

  void Finish(Response& res);

  void Served(const Request& req, int status);

  // A route that fails on odd input refuses that one upgrade; the service goes on.
  static WsUpgrade RunDecider(const WsDecider& decide, const Request& req);

  static Response RunHandler(const Handler& h, const Request& req);

  // Writes `res`; false when the connection must end (dropped, aborted, closing or failed).
  template <class Stream>
  bool Write(Stream& stream, const Request& req, Response& res);

  // Sends an answer whose body is read from its file while it goes out, a piece at a time.
  template <class Stream>
  static bool WriteFileBody(Stream& stream, const Request& req, const Response& res, bool close);

  // Serves requests on one connection until it ends. For TCP streams a WebSocket upgrade hands
  // the stream over to a session.
  template <class Stream>
  void Serve(Stream& stream, const std::string& listener, internal::Tracked& tracked);

  // Serve on a connection's own thread: whatever the client sent, a failure ends that
  // connection only, never the service.
  template <class Stream>
  void ServeGuarded(Stream& stream, const std::string& listener, internal::Tracked& tracked);

  template <class Stream>
  void RunWebSocket(Stream& stream, const http::request<http::string_body>& msg, const Request& req,
                    WsUpgrade up, const WsHandler& handler, internal::Tracked& tracked);

  // Accepts connections until the service stops, each served on its own thread. Sockets are
  // accepted with the close-on-exec flag set from the start: the commands the exec routes run
  // must not inherit the service's connections, or closing one would not end it.
  template <class Protocol>
  void Accept(typename Protocol::acceptor& acceptor);

  void Run(tcp::socket sock);

  void Run(unix_socket::socket sock);

  void Stop();
};

}  // namespace plovet::fakeservice

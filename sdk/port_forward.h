// Port forwarding: a local loopback listener per mapping whose every accepted connection is
// carried to a host and port inside a plovet over a proxied stream.
#pragma once

#include <memory>
#include <string>

#include "lib/base/chan.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/net/tcp_listener.h"

namespace plovet::plovets {

class Client;
class NetConn;

/// One requested forward.
struct PortMapping {
  /// The local TCP port to listen on (on 127.0.0.1); 0 lets the system choose.
  int LocalPort = 0;
  /// The port inside the plovet.
  int RemotePort = 0;
  /// The host inside the plovet; empty means "localhost".
  std::string RemoteHost{};
};

/// One listening forward. Listens from creation until Close; connections already being
/// forwarded outlive Close and end when one of their sides does, or when the plovet has been
/// quiet for the tuning's proxy_linger after the local side ended its input. The same holds
/// while a connection's stream is still being set up: a local failure gives the set-up up at
/// once, the local end of input once proxy_linger has passed without a stream. Thread-safe.
class ProxySession : public std::enable_shared_from_this<ProxySession> {
 public:
  /// Listens on 127.0.0.1:`local_port` and starts accepting on a task of its own. Failure:
  /// "failed to listen on port N: <why>", the errno value (EADDRINUSE for a taken port)
  /// findable with base::IsErrno.
  static base::Result<std::shared_ptr<ProxySession>> Create(const base::Context& ctx,
                                                            std::shared_ptr<Client> client,
                                                            std::string plovet_name, int local_port,
                                                            int remote_port,
                                                            std::string remote_host);

  /// Forwards the connections `listener` gives (Create's own listener, or a test's source),
  /// like Create without the listen step and its log line.
  static base::Result<std::shared_ptr<ProxySession>> Serve(const base::Context& ctx,
                                                           std::shared_ptr<Client> client,
                                                           std::string plovet_name,
                                                           std::unique_ptr<net::Acceptor> listener,
                                                           int local_port, int remote_port,
                                                           std::string remote_host);

  /// Stops accepting: fires the closed signal, ends the session's context (the set-up of
  /// connections in progress then fails) and closes the listener. Only the first call acts;
  /// always succeeds; never blocks.
  base::Error Close();
  /// "127.0.0.1:PORT" of the listener (the chosen port for 0), also after Close.
  [[nodiscard]] std::string LocalAddr() const;
  /// Blocks until the session is closed.
  void Wait() const;

  ProxySession(const ProxySession&) = delete;
  ProxySession& operator=(const ProxySession&) = delete;
  ProxySession(ProxySession&&) = delete;
  ProxySession& operator=(ProxySession&&) = delete;
  ~ProxySession();

  // Copies of the mapping, as requested.
  const int LocalPort;
  const int RemotePort;
  const std::string RemoteHost;

 private:
  ProxySession(const base::Context& ctx, std::shared_ptr<Client> client, std::string plovet_name,
               std::unique_ptr<net::Acceptor> listener, int local_port, int remote_port,
               std::string remote_host);
  void AcceptLoop();
  void HandleConnection(net::OwnedFd local);
  // The stream of one accepted connection under `ctx`, over a lent control connection when the
  // plovet takes them, else over a proxy WebSocket of its own; null (logged) on a failure.
  std::shared_ptr<NetConn> SetUpStream(const base::Context& ctx);
  [[nodiscard]] bool Stopped() const;

  std::shared_ptr<net::Acceptor> listener_;
  base::Context ctx_;
  base::Canceler cancel_;
  // Closes the listener as the session's context ends, so that no connection is accepted after.
  base::Registration close_on_end_;
  base::Event closed_;  // fired once, by Close; also the one-time guard
  std::shared_ptr<Client> client_;
  std::string plovet_name_;
};

}  // namespace plovet::plovets

/*
 * Exercises the loopback listener with real sockets: accepting and exchanging data, binding a port
 * that is in use, and closing while another thread may be waiting in Accept. The tests listen on
 * port 0 first and read the chosen port back, so they need no fixed free port.
 */
#include "lib/net/tcp_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace plovet::net {
namespace {

// Gives a connected descriptor that the caller must own, or -1, which OwnedFd reports as not
// valid.
int ConnectLoopback(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(TcpListener, AcceptsOnAChosenLoopbackPortAndGivesBothAddresses) {
  auto l = TcpListener::Listen(0);
  ASSERT_TRUE(l.ok()) << l.error().Message();
  const std::uint16_t port = (*l)->Port();
  ASSERT_NE(port, 0);
  EXPECT_EQ((*l)->Addr(), "127.0.0.1:" + std::to_string(port));

  // The kernel completes the connection from the listen queue, so connecting before Accept on the
  // same thread does not deadlock.
  const OwnedFd client(ConnectLoopback(port));
  ASSERT_TRUE(client.Valid());
  auto conn = (*l)->Accept();
  ASSERT_TRUE(conn.ok()) << conn.error().Message();
  EXPECT_EQ(SocketLocalAddr(conn->Get()), (*l)->Addr());
  // The peer of the accepted end must be the client's own address, including its ephemeral port.
  EXPECT_EQ(SocketPeerAddr(conn->Get()), SocketLocalAddr(client.Get()));

  // The accepted descriptor is a blocking stream both ways.
  ASSERT_EQ(::write(client.Get(), "ping", 4), 4);
  char buf[8] = {};
  ASSERT_EQ(::read(conn->Get(), buf, sizeof buf), 4);
  EXPECT_EQ(std::string(buf, 4), "ping");
}

TEST(TcpListener, ATakenPortFailsWithAddressInUse) {
  auto first = TcpListener::Listen(0);
  ASSERT_TRUE(first.ok());
  const std::uint16_t port = (*first)->Port();
  // The first listener is still live, so bind fails even though Listen sets SO_REUSEADDR.
  auto second = TcpListener::Listen(port);
  ASSERT_FALSE(second.ok());
  EXPECT_TRUE(base::IsErrno(second.error(), EADDRINUSE));
  EXPECT_EQ(second.error().Message(),
            "listen tcp 127.0.0.1:" + std::to_string(port) + ": bind: address already in use");

  // Closing releases the port.
  (*first)->Close();
  // No Accept was running, so Close has already closed the descriptors and the port can be bound
  // again.
  auto again = TcpListener::Listen(port);
  EXPECT_TRUE(again.ok()) << again.error().Message();
}

TEST(TcpListener, CloseFromAnotherThreadEndsAWaitingAccept) {
  auto l = TcpListener::Listen(0);
  ASSERT_TRUE(l.ok());
  const std::uint16_t port = (*l)->Port();
  // Written by the waiter and read only after join(), so it needs no lock.
  base::Error accept_err;
  std::thread waiter([&] {
    auto r = (*l)->Accept();
    // An unexpected success is turned into a different error, so the kNetClosed check below fails
    // on it.
    accept_err = r.ok() ? base::New("accepted") : r.error();
  });
  // Close may come before or during the wait: either way the Accept must end with kNetClosed.
  (*l)->Close();
  waiter.join();
  EXPECT_TRUE(base::Is(accept_err, base::kNetClosed)) << accept_err.Message();
  EXPECT_TRUE(base::Is((*l)->Accept().error(), base::kNetClosed));
  // Nothing listens any more.
  const OwnedFd late(ConnectLoopback(port));
  EXPECT_FALSE(late.Valid());
}

}  // namespace
}  // namespace plovet::net

// Port notices from the stand-in's machines: the TCP sockets that listen in a plovet's network,
// read from its /proc/net/tcp and tcp6, each told to the session whose processes hold it as
// "port_opened", and "port_closed" once it is gone.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace plovet::fakeservice {

class Session;
class Machine;

/// One listening socket of a /proc/net/tcp or tcp6 table.
struct Listener {
  /// The local address as text ("127.0.0.1", "::1"); empty for any address (0.0.0.0, ::).
  std::string address{};
  int port = 0;
  std::uint64_t inode = 0;
};

/// The listening sockets of a /proc/net/tcp (`v6` false) or tcp6 table's text.
std::vector<Listener> ParseListeners(std::string_view table, bool v6);

/// The text message for a listener that opened or closed.
std::string PortNotice(bool opened, const std::string& address, int port);

/// Watches the machines of live sessions a few times a second. Thread-safe.
class PortWatch {
 public:
  /// What is watched: every running session with its plovet's machine.
  using Source =
      std::function<std::vector<std::pair<std::shared_ptr<Session>, std::shared_ptr<Machine>>>()>;
  explicit PortWatch(Source source);
  ~PortWatch();
  PortWatch(const PortWatch&) = delete;
  PortWatch& operator=(const PortWatch&) = delete;

 private:
  void Run();
  void Scan();

  Source source_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool stopping_ = false;
  // For each machine watched, its listening sockets' inodes when last looked up and the
  // process groups and sessions of their holders. Used by the watch thread alone.
  std::map<const Machine*, std::pair<std::set<std::uint64_t>,
                                     std::map<std::uint64_t, std::vector<std::pair<long, long>>>>>
      known_;
  // What each session was told is open: (address, port).
  std::map<const Session*, std::set<std::pair<std::string, int>>> told_;
  std::thread thread_;
};

}  // namespace plovet::fakeservice

// A plovet's small machine in the stand-in: namespaces of its own (a network with its own
// loopback, process IDs with its own /proc, a host name, IPC, and mounts whose "/" is the
// plovet's tree), held by a first process that bubblewrap starts. Commands join it through the
// enter program (plovet-stand-in-enter); the relays connect through its network.
#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lib/base/error.h"
#include "testing/fakeservice/tcp_relay.h"

namespace plovet::fakeservice {

/// One running machine. Thread-safe.
class Machine {
 public:
  /// Starts the machine over the plovet's tree `root` with `hostname`. This machine's /usr and
  /// /etc are bound read-only over the tree's; the tree's own /usr (what the file API wrote
  /// there) shows read-only at /.plovet/usr. The first command waits on a pipe that only this
  /// process holds, so the machine ends with the stand-in however the stand-in ends.
  static base::Result<std::shared_ptr<Machine>> Start(const std::string& root,
                                                      const std::string& hostname);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  /// Ends every process of the machine and waits for its end.
  void Stop();
  /// Whether the machine still runs (its processes end with its first one).
  [[nodiscard]] bool Alive();
  /// The machine's first process as this process sees it; what the enter program joins.
  [[nodiscard]] pid_t Pid() const { return init_; }
  /// The machine's network namespace.
  [[nodiscard]] const std::shared_ptr<NetNamespace>& Network() const { return net_; }
  /// A file of the machine's /proc/net ("tcp", "tcp6"); empty when it cannot be read.
  [[nodiscard]] std::string ReadNet(const std::string& name) const;

  /// The arguments that run `argv` in the machine with `dir` as the working directory.
  [[nodiscard]] std::vector<std::string> EnterArgs(const std::string& enter_program,
                                                   const std::string& dir,
                                                   const std::vector<std::string>& argv) const;

 private:
  Machine() = default;

  std::mutex mu_;
  pid_t bwrap_ = -1;  // bubblewrap's own process, this process's child
  pid_t init_ = -1;   // the first process inside, process 1 of the machine
  int life_ = -1;     // the write end of the pipe the machine waits on
  bool ended_ = false;
  std::shared_ptr<NetNamespace> net_;
};

/// A host name for a plovet name: lower-case letters, digits and "-", at most 63 characters.
std::string MachineHostname(const std::string& plovet);

}  // namespace plovet::fakeservice

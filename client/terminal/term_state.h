// The local terminal during an interactive remote session: raw mode claimed and given back, the
// remote window size kept in step with the local one, and the keyboard read by one pump that
// watches for the detach key and feeds the session through a queue.
#pragma once

#include <termios.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "lib/base/chan.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/base/input_reader.h"
#include "sdk/exec_io.h"

namespace plovet::plovets {
class Cmd;
}  // namespace plovet::plovets

namespace plovet::terminal {

/// The attributes of standard input as they were before raw mode.
struct SavedState {
  termios attrs{};
};

/// The descriptors the terminal code works on (the process's own outside tests).
struct TermFds {
  int in = 0;
  int out = 1;
};

/// Puts `fds.in` into raw mode and saves the focus-event and bracketed-paste modes and pushes a
/// plain keyboard protocol on `fds.out`. Failure: "failed to set terminal to raw mode: <cause>".
base::Result<SavedState> ClaimTerminal(TermFds fds = {});

/// Writes the sequences that undo what the session may have changed (keyboard protocol, focus
/// events, bracketed paste, attributes, cursor shape and visibility) and CR LF, then puts the
/// saved attributes back when `state` is given and `fds.in` is a terminal.
void CleanupTerminalState(const SavedState* state, TermFds fds = {});

/// The saved state of one exec: empty until the claim; restoring empties it, so the terminal is
/// given back once however many paths try. Thread-safe: the pump may restore at a detach while
/// the main flow claims or restores.
class TerminalCell {
 public:
  explicit TerminalCell(TermFds fds = {}) : fds_(fds) {}
  void Set(SavedState state);
  /// The saved state, taken out of the cell (nullopt when empty).
  std::optional<SavedState> Take();
  /// When the cell holds a state: CleanupTerminalState with it, and the cell is empty.
  void Restore();
  [[nodiscard]] TermFds Fds() const { return fds_; }

 private:
  TermFds fds_;
  std::mutex mu_;
  std::optional<SavedState> state_;
};

/// The window size of `fd` (rows, columns), nullopt when it cannot be read.
std::optional<std::pair<std::uint16_t, std::uint16_t>> WindowSize(int fd);

/// The one SIGWINCH watcher of the process. It sends each new window size of standard input to
/// the command it currently targets; retargeting replaces the previous command (a later start
/// attempt or session), so no watcher outlives its purpose however many attempts there are.
class ResizeWatcher {
 public:
  static ResizeWatcher& Instance();
  /// Targets `cmd` from now on and sends it the current size when standard input is a terminal
  /// (before the start it is only stored). Starts the watcher's thread on first use.
  void Target(const std::shared_ptr<plovets::Cmd>& cmd, int in_fd = 0);
  /// Stops targeting `cmd` (nothing when another command is targeted).
  void Untarget(const std::shared_ptr<plovets::Cmd>& cmd);

 private:
  ResizeWatcher() = default;
  void OnResize();
  std::mutex mu_;
  std::weak_ptr<plovets::Cmd> target_;
  int in_fd_ = 0;
  std::pair<std::uint16_t, std::uint16_t> last_{0, 0};
  bool started_ = false;
};

/// One read of standard input: 1 to kChunkSize bytes.
inline constexpr std::size_t kChunkSize = 256;
/// How many chunks wait for the session before the pump stops reading.
inline constexpr std::size_t kChunkQueueCapacity = 64;
using ChunkQueue = base::Chan<std::string>;

/// The detach key in raw mode (Ctrl-\).
inline constexpr char kDetachKey = 0x1c;
/// The end-of-file key of a terminal (Ctrl-D).
inline constexpr char kEndOfFileKey = 0x04;
/// What a detach prints on standard output.
inline constexpr std::string_view kDetachedMessage = "\r\nDetached.\r\n";

/// Restores the terminal through `cell` (the restore sequences alone when it is empty), prints
/// `message` on its output and ends the process with status 0.
[[noreturn]] void ExitOnDetach(TerminalCell& cell, std::string_view message);

/// The only reader of standard input during an exec with a terminal: hands every read to the
/// chunk queue, and detaches at the first read holding the detach key (nothing of that read is
/// forwarded). The end of input closes the queue; when the input is no terminal, the
/// end-of-file key goes first (twice after a last line without its line end), so that the remote
/// terminal's reader sees the end too. Stop ends it and closes the queue too.
class StdinPump {
 public:
  StdinPump(int in_fd, std::shared_ptr<ChunkQueue> queue, TerminalCell& cell);
  StdinPump(const StdinPump&) = delete;
  StdinPump& operator=(const StdinPump&) = delete;
  ~StdinPump() { Stop(); }
  base::Error Start();
  /// Stops reading and joins the pump. Idempotent.
  void Stop();

 private:
  void Run();
  int in_fd_;
  std::shared_ptr<ChunkQueue> queue_;
  TerminalCell& cell_;
  std::shared_ptr<base::InputSession> input_;
  base::Context ctx_;
  base::Canceler cancel_;
  std::thread thread_;
};

/// One consumer's reader over the chunk queue: hands out each chunk, keeping what does not fit
/// for the next reads. Stop (its closer) makes reads give kEOF and drops the leftover; the queue
/// itself stays for the next consumer.
class ChunkReader final : public plovets::Reader {
 public:
  explicit ChunkReader(std::shared_ptr<ChunkQueue> queue);
  base::Result<std::size_t> Read(char* buf, std::size_t n) override;
  void Stop() override { cancel_.Cancel(); }

 private:
  std::shared_ptr<ChunkQueue> queue_;
  base::Context ctx_;
  base::Canceler cancel_;
  std::mutex mu_;
  std::string leftover_;
};

}  // namespace plovet::terminal

// One reader per input file descriptor for the whole process, lent to one session at a time.
//
// A session that forwards the process's standard input must stop reading the moment it ends:
// a read left blocked on a detached thread would swallow the next bytes, which belong to the
// next command (or to the reconnected or re-attached session) reading the same input. So no
// session reads the descriptor itself. It asks the descriptor's InputReader for a turn:
//
//   auto in = base::InputReader::For(STDIN_FILENO).Begin();  // now the current session
//   auto n = in->Read(buf, sizeof buf);  // waits in poll() for input or for Stop
//   in->Stop();                          // from any thread; Read gives kEOF from now on
//
// Rules: only the current session (the one begun last) gets bytes; beginning a new session
// stops the previous one. Reads wait in poll() on the descriptor and on the session's own wake
// descriptor, and read() only once the descriptor is readable, so a stopped session never takes
// another byte: once Stop has returned, nothing more is read for that session. Bytes are never
// read ahead or buffered, so whatever a session did not read stays in the descriptor.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

#include "lib/base/error.h"

namespace plovet::base {

class InputReader;

/// One session's turn at an InputReader. Thread-safe: one task reads while another stops.
class InputSession {
 public:
  InputSession(const InputSession&) = delete;
  InputSession& operator=(const InputSession&) = delete;
  InputSession(InputSession&&) = delete;
  InputSession& operator=(InputSession&&) = delete;
  /// Stops the session.
  ~InputSession();

  /// Blocks until input is available and reads at most `n` bytes of it (at least one); kEOF at
  /// the end of the input and once the session is stopped (or another session began); the
  /// read's errno error otherwise. Calls of one session must not overlap.
  Result<std::size_t> Read(char* buf, std::size_t n);
  /// Reads at most `n` bytes of the input that is there now, without waiting: 0 when there is
  /// none yet, kEOF at the end of the input and once the session is stopped, as Read. For a
  /// caller that waits for the descriptor to become readable on its own (an event loop).
  Result<std::size_t> ReadNow(char* buf, std::size_t n);
  /// The descriptor read.
  [[nodiscard]] int Fd() const;
  /// Ends the session: a waiting Read returns kEOF, a read() already under way finishes first
  /// (Stop waits for it), and later Reads give kEOF without touching the descriptor. Idempotent;
  /// never blocks for longer than one read() of available input.
  void Stop();
  [[nodiscard]] bool Stopped() const { return stopped_.load(); }

 private:
  friend class InputReader;
  InputSession(InputReader& reader, int wake_fd);

  InputReader& reader_;
  // Readable once the session is stopped (an eventfd).
  int wake_fd_ = -1;
  std::atomic<bool> stopped_{false};
};

/// The process-wide reader of one input descriptor. Never destroyed once made by For.
class InputReader {
 public:
  /// The reader of `fd` (not owned; it stays open for the life of the process), made on first
  /// use. The same descriptor always gives the same reader.
  static InputReader& For(int fd);

  /// Makes a new session the current one, stopping the previous one first. Fails only when no
  /// wake descriptor can be made (the errno error).
  Result<std::shared_ptr<InputSession>> Begin();

  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;
  InputReader(InputReader&&) = delete;
  InputReader& operator=(InputReader&&) = delete;

 private:
  friend class InputSession;
  explicit InputReader(int fd) : fd_(fd) {}
  ~InputReader() = default;

  int fd_ = -1;
  // Held across the check that a session may read and its read(), so that Stop can wait for a
  // read under way and no read starts after it.
  std::mutex read_mu_;
  std::mutex current_mu_;
  std::weak_ptr<InputSession> current_;
};

}  // namespace plovet::base

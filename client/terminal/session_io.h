// Plumbing between the local terminal and a remote terminal session: the writer that hands the
// session's output to two writers in turn, and the in-memory pipe that feeds a re-attached
// session's input.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>

#include "lib/base/error.h"
#include "sdk/exec_io.h"

namespace plovet::terminal {

/// "io: read/write on closed pipe": a write to a pipe whose reading end was closed, or a read
/// from a closed reading end.
inline constexpr base::Sentinel kErrClosedPipe{"io: read/write on closed pipe"};

/// Hands every write first to `first`, then to `second`; a failure of `first` ends the write
/// and `second` never sees those bytes. Not thread-safe beyond what the two writers are.
class TeeWriter final : public plovets::Writer {
 public:
  TeeWriter(std::shared_ptr<plovets::Writer> first, std::shared_ptr<plovets::Writer> second)
      : first_(std::move(first)), second_(std::move(second)) {}
  base::Error Write(std::string_view data) override;

 private:
  std::shared_ptr<plovets::Writer> first_;
  std::shared_ptr<plovets::Writer> second_;
};

/// What one write into a MemPipe achieved: how many bytes a reader took, and the failure that
/// stopped the rest (kErrClosedPipe).
struct PipeWrite {
  std::size_t written = 0;
  base::Error err{};
};

/// A synchronous in-memory pipe: a write blocks until readers have taken every byte of it (or
/// the reading end closes), so the writer always knows which bytes reached the reader and which
/// did not. The pipe itself is the Reader of its reading end; Stop closes that end. Read blocks
/// until bytes arrive, gives kEOF once the writing end closed, and kErrClosedPipe after the
/// reading end closed. Thread-safe: one reader and one writer task at a time.
class MemPipe final : public plovets::Reader {
 public:
  base::Result<std::size_t> Read(char* buf, std::size_t n) override;
  void Stop() override { CloseRead(); }

  /// Blocks until `data` is taken whole or the reading end closes.
  PipeWrite Write(std::string_view data);
  /// Later writes fail and a blocked write returns with what was taken so far.
  void CloseRead();
  /// Later reads give kEOF once nothing is left.
  void CloseWrite();

 private:
  std::mutex write_mu_;  // one write at a time
  std::mutex mu_;
  std::condition_variable cv_;
  std::string_view data_{};  // the rest of the write in progress
  std::size_t taken_ = 0;
  bool read_closed_ = false;
  bool write_closed_ = false;
};

}  // namespace plovet::terminal

// A request body sent as it becomes available: of unknown length (chunked transfer coding) in its
// descriptor-fed form, where a reader thread of its own fills a small buffer, so the transfer that
// sends it never blocks on the input and the answer keeps streaming meanwhile; or of a known
// length read from a regular file as the transfer asks for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "lib/base/error.h"

namespace plovet::net {

class BodySource {
 public:
  BodySource() = default;
  BodySource(const BodySource&) = delete;
  BodySource& operator=(const BodySource&) = delete;
  BodySource(BodySource&&) = delete;
  BodySource& operator=(BodySource&&) = delete;
  virtual ~BodySource() = default;
  /// Never blocks: copies bytes that are ready into `buf` and gives their count, 0 when none is
  /// ready yet, base::kEOF once the input ended and all of it was taken, or the input's failure.
  virtual base::Result<std::size_t> TryRead(std::span<char> buf) = 0;
  /// `wake` is called from any thread whenever TryRead may have something new; an empty function
  /// stops the calls. The transfer sending the body sets it, and clears it when it ends.
  virtual void SetWaker(std::function<void()> wake) = 0;
  /// The body's length when it is known before it is sent: it then goes with that
  /// Content-Length instead of chunked, and the source gives exactly that many bytes.
  [[nodiscard]] virtual std::optional<std::uint64_t> Size() const { return std::nullopt; }
  /// Starts the body again from its beginning, for a redirect that asks for the same request
  /// once more. A source whose input cannot be read again (a pipe) fails, and the request with
  /// it: an empty or partial body never stands in for the whole one.
  virtual base::Error Rewind();
};

/// The bytes read from `fd` until its end. Reading starts at once and stays at most 64 KiB
/// ahead of the transfer; the source can outlive one request, and a later request goes on where
/// the earlier one stopped. Destroying it stops the reading.
std::shared_ptr<BodySource> NewFdBodySource(int fd);

/// `size` bytes of the regular file `fd` from its current offset, read on the sending thread as
/// the transfer asks for them (a regular file never makes the reader wait), so no more than a
/// piece of it is in memory at a time. A file that ends before `size` bytes fails the body; the
/// descriptor stays the caller's and must stay open while the source is in use. It is read at
/// its own offsets (the descriptor's offset is not moved), so Rewind reads it again from the
/// offset it had when the source was made.
std::shared_ptr<BodySource> NewFileBodySource(int fd, std::uint64_t size);

}  // namespace plovet::net

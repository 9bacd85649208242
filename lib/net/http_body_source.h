// A request body of unknown length, sent as it becomes available (chunked transfer coding), and
// its descriptor-fed form: a reader thread of its own fills a small buffer, so the transfer that
// sends it never blocks on the input and the answer keeps streaming meanwhile.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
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
};

/// The bytes read from `fd` until its end. Reading starts at once and stays at most 64 KiB
/// ahead of the transfer; the source can outlive one request, and a later request goes on where
/// the earlier one stopped. Destroying it stops the reading.
std::shared_ptr<BodySource> NewFdBodySource(int fd);

}  // namespace plovet::net

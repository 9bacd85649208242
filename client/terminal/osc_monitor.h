// A tap on a terminal session's output that recognises browser-open requests written by the
// remote program (ESC ] 9999;browser-open;URL[;ports] ended by BEL or ESC \).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "sdk/exec_io.h"

namespace plovet::terminal {

/// Receives the payload of one complete browser-open sequence: the text between ESC ] and the
/// terminator, so it always starts with "9999;browser-open;".
using OSCHandler = std::function<void(const std::string& payload)>;

/// Watches output bytes for browser-open sequences and hands each complete one to the handler on
/// a thread of its own (the monitor never waits for it). The output itself is neither changed nor
/// forwarded: the monitor is the second of two writers that receive every output write. A
/// malformed, foreign or overlong sequence is dropped silently. Not thread-safe: one writer
/// calls Write at a time.
class OSCMonitor final : public plovets::Writer {
 public:
  /// The bytes after ESC ] that select a browser-open sequence.
  static constexpr std::string_view kPrefix = "9999;browser-open;";
  /// An unterminated sequence holding more bytes than this is dropped.
  static constexpr std::size_t kMaxSequence = 1024;

  /// `handler` may be empty: complete sequences are then discarded.
  explicit OSCMonitor(OSCHandler handler) : handler_(std::move(handler)) {}

  /// Feeds `data` through the monitor; always takes all of it and never fails.
  base::Error Write(std::string_view data) override;
  void Monitor(std::string_view data);

 private:
  enum class State { kGround, kEscape, kPrefix, kPayload };
  void HandleBrowserSequence();

  OSCHandler handler_;
  std::string buffer_;
  State state_ = State::kGround;
};

/// Builds a monitor with `handler`.
inline OSCMonitor NewOSCMonitor(OSCHandler handler) {
  return OSCMonitor(std::move(handler));
}

}  // namespace plovet::terminal

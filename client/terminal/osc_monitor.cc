// The browser-open sequence monitor.
#include "client/terminal/osc_monitor.h"

#include <thread>

namespace plovet::terminal {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kBracket = ']';
constexpr char kBel = '\x07';
constexpr char kBackslash = '\\';
// ESC, the bracket and the 18-byte prefix.
constexpr std::size_t kHeadSize = 2 + OSCMonitor::kPrefix.size();

bool EndsWithST(const std::string& s) {
  return s.size() >= 2 && s[s.size() - 2] == kEsc && s.back() == kBackslash;
}

}  // namespace

base::Error OSCMonitor::Write(std::string_view data) {
  Monitor(data);
  return {};
}

void OSCMonitor::Monitor(std::string_view data) {
  for (const char b : data) {
    switch (state_) {
      case State::kGround:
        if (b == kEsc) {
          buffer_.assign(1, kEsc);
          state_ = State::kEscape;
        }
        break;
      case State::kEscape:
        // The byte that ends the attempt is not looked at again, so ESC ESC starts nothing.
        buffer_.push_back(b);
        state_ = b == kBracket ? State::kPrefix : State::kGround;
        break;
      case State::kPrefix:
        // Whatever the bytes are, exactly the head's length is collected before comparing.
        buffer_.push_back(b);
        if (buffer_.size() == kHeadSize) {
          if (std::string_view(buffer_).substr(2) == kPrefix) {
            state_ = State::kPayload;
          } else {
            buffer_.clear();
            state_ = State::kGround;
          }
        }
        break;
      case State::kPayload:
        buffer_.push_back(b);
        if (b == kBel || EndsWithST(buffer_)) {
          HandleBrowserSequence();
          state_ = State::kGround;
        }
        // The terminator is checked first, so one arriving as the byte past the limit still
        // completes the sequence.
        if (buffer_.size() > kMaxSequence) {
          buffer_.clear();
          state_ = State::kGround;
        }
        break;
    }
  }
}

void OSCMonitor::HandleBrowserSequence() {
  std::string_view seq(buffer_);
  if (EndsWithST(buffer_)) {
    seq.remove_suffix(2);
  } else if (!seq.empty() && seq.back() == kBel) {
    seq.remove_suffix(1);
  }
  if (seq.size() > 2 && handler_) {
    std::thread([handler = handler_, payload = std::string(seq.substr(2))] {
      handler(payload);
    }).detach();
  }
  buffer_.clear();
}

}  // namespace plovet::terminal

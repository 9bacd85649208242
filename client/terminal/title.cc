// Window titles and the title filter.
#include "client/terminal/title.h"

#include <unistd.h>

#include "lib/base/log.h"
#include "lib/base/trim.h"
#include "lib/tui/visible.h"

namespace plovet::terminal {
namespace {

constexpr char kTitleEsc = '\x1b';
constexpr char kTitleBel = '\x07';
constexpr std::string_view kTitleHead = "\x1b]0;";

}  // namespace

std::string SanitizeTitlePart(std::string_view text) {
  std::string out = tui::StripControls(text);
  // A tab is no control to StripControls but has no place in a title; a backslash could pair
  // with an ESC of the surrounding sequence.
  std::erase_if(out, [](char c) { return c == '\t' || c == '\\'; });
  return std::string(base::TrimSpace(out));
}

std::string BuildTitle(std::string_view plovet_name, std::string_view session_id,
                       std::string_view command) {
  std::string name = SanitizeTitlePart(plovet_name);
  const std::string id = SanitizeTitlePart(session_id);
  const std::string cmd = SanitizeTitlePart(command);
  if (name.empty()) name = "plovet";
  std::string title = name;
  if (!id.empty()) title += "@" + id;
  if (!cmd.empty()) title += ": " + cmd;
  return title;
}

std::string TitleSequence(std::string_view title) {
  std::string seq(kTitleHead);
  seq += title;
  seq += "\x1b\\";
  return seq;
}

base::Error SetTerminalTitle(std::string_view title, plovets::Writer* out) {
  if (title.empty()) return {};
  base::LogDebug("Setting terminal title", {{"title", title}});
  if (out != nullptr) return out->Write(TitleSequence(title));
  static const auto stdout_writer = plovets::FdWriter(STDOUT_FILENO);
  return stdout_writer->Write(TitleSequence(title));
}

base::Error OSCTitleFilterWriter::FinishTitle(std::string_view remote_title, std::string_view how) {
  std::string final_title;
  if (!title_prefix_.empty() && !remote_title.empty()) {
    final_title = title_prefix_ + ": " + std::string(remote_title);
  } else if (title_prefix_.empty()) {
    final_title = std::string(remote_title);
  } else {
    final_title = title_prefix_;
  }
  base::LogDebug(
      how,
      {{"remote_title", remote_title}, {"prefix", title_prefix_}, {"final_title", final_title}});
  buf_.clear();
  state_ = State::kGround;
  // Written to the same writer as the output around it, so the title keeps its place.
  return SetTerminalTitle(final_title, w_.get());
}

base::Error OSCTitleFilterWriter::Write(std::string_view data) {
  // Bytes outside a held sequence go out in runs; the run is flushed before anything held is.
  std::size_t run_start = 0;
  auto flush_run = [&](std::size_t end) -> base::Error {
    base::Error err;
    if (end > run_start) err = w_->Write(data.substr(run_start, end - run_start));
    run_start = end;
    return err;
  };
  for (std::size_t i = 0; i < data.size(); ++i) {
    const char b = data[i];
    switch (state_) {
      case State::kGround:
        if (b == kTitleEsc) {
          if (auto err = flush_run(i)) return err;
          run_start = i + 1;
          buf_.assign(1, kTitleEsc);
          state_ = State::kEscape;
        }
        break;
      case State::kEscape:
        buf_.push_back(b);
        run_start = i + 1;
        if (b == ']') {
          state_ = State::kHead;
        } else {
          state_ = State::kGround;
          if (auto err = w_->Write(buf_)) return err;
          buf_.clear();
        }
        break;
      case State::kHead:
        buf_.push_back(b);
        run_start = i + 1;
        if (buf_.size() == kTitleHead.size()) {
          if (buf_ == kTitleHead) {
            state_ = State::kTitle;
          } else {
            state_ = State::kGround;
            if (auto err = w_->Write(buf_)) return err;
            buf_.clear();
          }
        }
        break;
      case State::kTitle: {
        buf_.push_back(b);
        run_start = i + 1;
        const std::string_view held(buf_);
        if (b == kTitleBel) {
          const auto title = held.substr(kTitleHead.size(), held.size() - kTitleHead.size() - 1);
          if (auto err = FinishTitle(title, "OSC title detected (BEL)")) return err;
        } else if (held.size() >= kTitleHead.size() + 2 &&
                   held.substr(held.size() - 2) == "\x1b\\") {
          const auto title = held.substr(kTitleHead.size(), held.size() - kTitleHead.size() - 2);
          if (auto err = FinishTitle(title, "OSC title detected (ST)")) return err;
        } else if (held.size() > kMaxHeld) {
          state_ = State::kGround;
          if (auto err = w_->Write(buf_)) return err;
          buf_.clear();
        }
        break;
      }
    }
  }
  return flush_run(data.size());
}

}  // namespace plovet::terminal

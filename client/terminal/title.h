// Local window titles for terminal sessions, and the filter that puts the caller's prefix in
// front of every window title the remote program sets.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "sdk/exec_io.h"

namespace plovet::terminal {

/// `text` without control characters (tui::StripControls: C0, DEL, C1; a byte that is not UTF-8
/// becomes U+FFFD), tabs and backslashes, trimmed of white space. Parts of a title can come from
/// the service, so none may end the title sequence or start another.
std::string SanitizeTitlePart(std::string_view text);

/// The title of a session: "name@session: command", "name@session", "name: command" or "name";
/// each part is sanitised first and an empty name becomes "plovet".
std::string BuildTitle(std::string_view plovet_name, std::string_view session_id,
                       std::string_view command);

/// The escape sequence that sets the window title: ESC ]0;title ESC \.
std::string TitleSequence(std::string_view title);

/// Writes the title sequence for `title` to `out` in one write (the process's standard output when
/// `out` is null); an empty title writes nothing.
base::Error SetTerminalTitle(std::string_view title, plovets::Writer* out = nullptr);

/// Passes remote output on to `w` and rewrites every window-title sequence (ESC ]0;T ended by BEL
/// or ESC \) to show "prefix: T" instead; other sequences pass through unchanged, delayed only
/// until they are told apart. A title left unterminated past kMaxHeld bytes is passed on as it
/// came and the filter starts afresh, so a stray ESC ]0; cannot swallow the rest of the output.
/// Not thread-safe: one writer calls Write at a time.
class OSCTitleFilterWriter final : public plovets::Writer {
 public:
  static constexpr std::size_t kMaxHeld = 1024;

  OSCTitleFilterWriter(std::shared_ptr<plovets::Writer> w, std::string title_prefix)
      : w_(std::move(w)), title_prefix_(std::move(title_prefix)) {}

  /// Takes all of `data`; a failure of the underlying writer ends the write with that failure.
  base::Error Write(std::string_view data) override;

 private:
  enum class State { kGround, kEscape, kHead, kTitle };
  base::Error FinishTitle(std::string_view remote_title, std::string_view how);

  std::shared_ptr<plovets::Writer> w_;
  std::string title_prefix_;
  State state_ = State::kGround;
  std::string buf_;
};

inline std::shared_ptr<OSCTitleFilterWriter> NewOSCTitleFilterWriter(
    std::shared_ptr<plovets::Writer> w, std::string title_prefix) {
  return std::make_shared<OSCTitleFilterWriter>(std::move(w), std::move(title_prefix));
}

}  // namespace plovet::terminal

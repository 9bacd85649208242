// Keys decoded from the bytes a terminal sends: control keys, escape sequences for arrows and
// editing keys, Alt combinations, UTF-8 text and bracketed paste.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plovet::tui {

enum class KeyType {
  kRunes,  // text: one typed character, or a whole paste
  kEnter,
  kTab,
  kShiftTab,
  kBackspace,
  kDelete,
  kInsert,
  kEsc,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDown,
  kCtrl,  // a control letter: `text` holds the letter ("c" for ctrl+c)
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

/// One key press (or one paste).
struct Key {
  KeyType type = KeyType::kRunes;
  /// The typed text for kRunes (UTF-8), the letter for kCtrl.
  std::string text;
  bool alt = false;
  bool ctrl = false;   // with a modifier parameter, for arrows and editing keys
  bool shift = false;  // likewise
  /// Text that arrived between bracketed-paste markers; never a command key.
  bool paste = false;

  /// The key's name: "a", "é", " " (the space key), "enter", "tab", "shift+tab", "backspace",
  /// "delete", "insert", "esc", "up", "down", "left", "right", "home", "end", "pgup", "pgdown",
  /// "f1".."f12", "ctrl+c", with "alt+", "ctrl+" and "shift+" prefixes as pressed ("alt+x",
  /// "ctrl+up", "shift+right"). A paste gives its text.
  [[nodiscard]] std::string String() const;

  friend bool operator==(const Key&, const Key&) = default;
};

/// When the decoder is asked to give up waiting for the rest of a sequence.
enum class FlushAt {
  kTimeout,  // no byte came within the Esc time-out; a paste in progress keeps waiting
  kEnd,      // input ended: everything held is decoded as it stands
};

/// Turns terminal input bytes into keys. A lone Esc and an unfinished sequence are held until
/// more bytes come or the caller flushes after the Esc time-out. Never fails: bytes it cannot
/// read (stray or broken sequences, invalid UTF-8, unknown control sequences, terminal reports)
/// are dropped. Not thread-safe.
class KeyDecoder {
 public:
  /// Adds bytes and returns the keys now complete.
  std::vector<Key> Feed(std::string_view bytes);
  /// Whether bytes are held waiting for more.
  [[nodiscard]] bool Pending() const { return !buf_.empty(); }
  /// Decodes what is held without waiting for more.
  std::vector<Key> Flush(FlushAt at);

 private:
  void Decode(std::vector<Key>& out, bool final);

  std::string buf_;
};

}  // namespace plovet::tui

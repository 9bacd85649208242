// Test helper: the families of hostile text that outside sources may send (escape sequences,
// C1 controls, bytes that are no UTF-8) and the check that what reached a terminal obeys none.
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/utf8.h"

namespace plovet::tui::testing {

struct HostileText {
  const char* name;
  std::string text;
};

/// One text of each family a terminal would obey.
inline const std::vector<HostileText>& HostileTexts() {
  static const std::vector<HostileText> texts = {
      {"OSC title ended by BEL", "\x1b]0;PWNED\x07"},
      {"OSC clipboard ended by ST", "\x1b]52;c;aGk=\x1b\\"},
      {"CSI clear screen and home", "\x1b[2J\x1b[H"},
      {"C1 CSI as UTF-8",
       "\xc2\x9b"
       "2J"},
      {"C1 CSI as a raw byte",
       "\x9b"
       "2J"},
      {"DEL", "a\x7f"},
      {"lone ESC", "\x1b"},
      {"carriage return", "x\rover"},
      {"concealing colour left open", "\x1b[8m"},
  };
  return texts;
}

/// Empty when `s` is safe for a terminal: no control but line feed and tab, ESC only to start a
/// colour sequence, valid UTF-8, and no colour left on at the end. Otherwise what is wrong.
inline std::string TerminalUnsafe(std::string_view s) {
  bool styled = false;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '\x1b') {
      std::size_t j = i + 1;
      if (j >= s.size() || s[j] != '[') return "ESC outside a colour sequence";
      ++j;
      while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == ';'))
        ++j;
      if (j >= s.size() || s[j] != 'm') return "ESC [ that is no colour sequence";
      const std::string_view params = s.substr(i + 2, j - i - 2);
      styled = !(params.empty() || params == "0");
      i = j + 1;
      continue;
    }
    const base::DecodedRune d = base::DecodeRune(s, i);
    if (d.rune == base::kRuneError && d.size == 1) return "invalid UTF-8";
    const char32_t r = d.rune;
    if ((r < 0x20 && r != '\n' && r != '\t') || r == 0x7f || (r >= 0x80 && r <= 0x9f)) {
      return "control character " + std::to_string(static_cast<unsigned>(r));
    }
    i += d.size;
  }
  return styled ? "colour left on" : "";
}

}  // namespace plovet::tui::testing

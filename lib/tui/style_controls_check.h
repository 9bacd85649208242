// Test and fuzz helper: whether rendered text holds no control bytes but line ends and the SGR
// escape sequences (ESC [ digits and semicolons m) that styles draw with, so that text from
// outside shown through a view can never drive the terminal.
#pragma once

#include <cstddef>
#include <string_view>

namespace plovet::tui::testing {

inline bool OnlyStyleControls(std::string_view out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c == '\x1b') {
      if (i + 1 >= out.size() || out[i + 1] != '[') return false;
      i += 2;
      while (i < out.size() && ((out[i] >= '0' && out[i] <= '9') || out[i] == ';'))
        ++i;
      if (i >= out.size() || out[i] != 'm') return false;
      continue;
    }
    if ((c < 0x20 && c != '\n') || c == 0x7f) return false;
  }
  return true;
}

}  // namespace plovet::tui::testing

// Quoting of names and values in error messages.
#include "lib/cli/quote.h"

#include <fmt/core.h>

namespace plovet::cli {

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and the `c <
    // 0x20` test below would escape them instead of keeping them.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\a':
        out += "\\a";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\v':
        out += "\\v";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          // Pads to two hex digits, so byte 0x01 comes out as \x01 and not \x1.
          out += fmt::format("\\x{:02x}", c);
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

}  // namespace plovet::cli

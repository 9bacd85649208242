// Making control characters of outside text visible.
#include "lib/tui/visible.h"

#include <fmt/format.h>

#include "lib/base/quote.h"
#include "lib/base/utf8.h"

namespace plovet::tui {
namespace {

// The length of the SGR sequence at the start of `s`, 0 when there is none.
std::size_t SgrLength(std::string_view s) {
  if (s.size() < 3 || s[0] != '\x1b' || s[1] != '[') return 0;
  for (std::size_t i = 2; i < s.size(); ++i) {
    const char c = s[i];
    if (c == 'm') return i + 1;
    if ((c < '0' || c > '9') && c != ';' && c != ':') return 0;
  }
  return 0;
}

bool IsControl(char32_t r) {
  return r < 0x20 || r == 0x7f || (r >= 0x80 && r <= 0x9f);
}

}  // namespace

std::string VisibleControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (const std::size_t sgr = SgrLength(text.substr(i)); sgr > 0) {
      out.append(text.substr(i, sgr));
      i += sgr;
      continue;
    }
    const base::DecodedRune d = base::DecodeRune(text, i);
    if (d.rune == base::kRuneError && d.size == 1) {
      out += fmt::format("\\x{:02x}", static_cast<unsigned char>(text[i]));
    } else if (IsControl(d.rune) && d.rune != '\n' && d.rune != '\t') {
      base::AppendQuotedRune(out, d.rune);
    } else {
      out.append(text.substr(i, d.size));
    }
    i += d.size;
  }
  return out;
}

}  // namespace plovet::tui

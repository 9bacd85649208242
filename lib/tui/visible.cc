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

// The length of the OSC 8 hyperlink sequence at the start of `s`, 0 when there is none or it
// holds anything but printable ASCII.
std::size_t LinkLength(std::string_view s) {
  constexpr std::string_view kStart = "\x1b]8;";
  if (s.substr(0, kStart.size()) != kStart) return 0;
  int semicolons = 0;
  for (std::size_t i = kStart.size(); i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\a') return semicolons == 1 ? i + 1 : 0;
    if (c == '\x1b') {
      return semicolons == 1 && i + 1 < s.size() && s[i + 1] == '\\' ? i + 2 : 0;
    }
    if (c == ';') ++semicolons;
    if (c <= ' ' || c > '~') return 0;
  }
  return 0;
}

std::string Visible(std::string_view text, bool keep_links) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (const std::size_t sgr = SgrLength(text.substr(i)); sgr > 0) {
      out.append(text.substr(i, sgr));
      i += sgr;
      continue;
    }
    if (const std::size_t link = keep_links ? LinkLength(text.substr(i)) : 0; link > 0) {
      out.append(text.substr(i, link));
      i += link;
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

}  // namespace

std::string VisibleControls(std::string_view text) {
  return Visible(text, false);
}

std::string VisibleLine(std::string_view text) {
  std::string out = Visible(text, false);
  // Every ESC left is the start of a kept SGR sequence.
  if (out.find('\x1b') != std::string::npos) out += "\x1b[0m";
  return out;
}

std::string VisibleControlsKeepLinks(std::string_view text) {
  return Visible(text, true);
}

std::string StripControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const base::DecodedRune d = base::DecodeRune(text, i);
    if (d.rune == base::kRuneError && d.size == 1) {
      out.append("\uFFFD");
    } else if (!IsControl(d.rune) || d.rune == '\t') {
      out.append(text.substr(i, d.size));
    }
    i += d.size;
  }
  return out;
}

}  // namespace plovet::tui

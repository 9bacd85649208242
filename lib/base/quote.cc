// Go-style quoting of strings for messages.
#include "lib/base/quote.h"

#include "lib/base/utf8.h"

namespace plovet::base {
namespace {

// Escapes text into double-quoted form in two ways. Quote decodes UTF-8 and passes each valid rune
// to AppendQuotedRune, while QuoteBytes looks at single bytes without decoding, so the two bytes
// of an accented letter come out of it as two \x escapes.
constexpr char kHexDigits[] = "0123456789abcdef";

void AppendHex(std::string& out, char32_t v, int digits) {
  // Writes the highest digit first and keeps leading zeros: 0xA0 with four digits uses shifts 12,
  // 8, 4 and 0 and gives "00a0".
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    out.push_back(kHexDigits[(v >> shift) & 0xF]);
  }
}

}  // namespace

void AppendQuotedRune(std::string& out, char32_t r, char quote) {
  // Must come before the IsPrint test, since the delimiter and the backslash are printable and
  // would go out unescaped.
  if (r == static_cast<char32_t>(quote) || r == '\\') {
    out.push_back('\\');
    out.push_back(static_cast<char>(r));
    return;
  }
  if (IsPrint(r)) {
    AppendRune(out, r);
    return;
  }
  switch (r) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\v':
      out += "\\v";
      return;
    default:
      break;
  }
  if (r < ' ' || r == 0x7F) {
    out += "\\x";
    AppendHex(out, r, 2);
  } else if (r < 0x10000) {
    out += "\\u";
    AppendHex(out, r, 4);
  } else {
    out += "\\U";
    AppendHex(out, r, 8);
  }
}

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  for (std::size_t i = 0; i < s.size();) {
    const DecodedRune d = DecodeRune(s, i);
    // The size tells a bad byte from a replacement character really present in the input, which
    // takes three bytes and is handled as an ordinary rune.
    if (d.rune == kRuneError && d.size == 1) {
      // A byte that is not part of valid UTF-8 is shown by its value.
      out += "\\x";
      AppendHex(out, static_cast<unsigned char>(s[i]), 2);
    } else {
      AppendQuotedRune(out, d.rune);
    }
    i += d.size;
  }
  out.push_back('"');
  return out;
}

std::string QuoteBytes(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b >= 0x80) {
      out += "\\x";
      AppendHex(out, b, 2);
    } else {
      if (ch == '"' || ch == '\\') out.push_back('\\');
      out.push_back(ch);
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace plovet::base

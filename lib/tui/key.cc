// Key decoding from terminal input bytes.
#include "lib/tui/key.h"

#include <charconv>
#include <optional>

#include "lib/base/utf8.h"
#include "lib/tui/width.h"

namespace plovet::tui {
namespace {

constexpr char kEsc = '\x1b';
// Longest control sequence kept while waiting for its end; longer ones are dropped as noise.
constexpr std::size_t kMaxSequence = 64;
constexpr std::size_t kMaxStringSequence = 4096;
constexpr std::string_view kPasteEnd = "\x1b[201~";

Key Make(KeyType t) {
  Key k;
  k.type = t;
  return k;
}

// Bytes a UTF-8 sequence starting with `b` takes; 0 for a byte that cannot start one.
std::size_t Utf8Length(unsigned char b) {
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  return 0;
}

// Whether `s` is the start of a valid multi-byte sequence cut short.
bool IsTruncatedUtf8(std::string_view s) {
  const std::size_t need = Utf8Length(static_cast<unsigned char>(s[0]));
  if (need <= 1 || s.size() >= need) return false;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

// Applies an xterm modifier parameter (1 + bits: 1 shift, 2 alt, 4 ctrl).
void ApplyModifier(Key& k, int m) {
  if (m < 2) return;
  const int bits = m - 1;
  k.shift = (bits & 1) != 0;
  k.alt = (bits & 2) != 0;
  k.ctrl = (bits & 4) != 0;
}

// Splits "a;b" into numbers; missing values are 0. False on anything but digits and ';'.
bool ParseParams(std::string_view p, int (&out)[2]) {
  out[0] = out[1] = 0;
  int idx = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= p.size(); ++i) {
    if (i == p.size() || p[i] == ';') {
      if (idx < 2 && i > start) {
        int v = 0;
        const auto [ptr, ec] = std::from_chars(p.data() + start, p.data() + i, v);
        if (ec != std::errc() || ptr != p.data() + i) return false;
        out[idx] = v;
      }
      ++idx;
      start = i + 1;
    } else if (p[i] < '0' || p[i] > '9') {
      return false;
    }
  }
  return idx <= 2;
}

bool LetterKey(char final, KeyType& t) {
  switch (final) {
    case 'A':
      t = KeyType::kUp;
      return true;
    case 'B':
      t = KeyType::kDown;
      return true;
    case 'C':
      t = KeyType::kRight;
      return true;
    case 'D':
      t = KeyType::kLeft;
      return true;
    case 'H':
      t = KeyType::kHome;
      return true;
    case 'F':
      t = KeyType::kEnd;
      return true;
    case 'P':
      t = KeyType::kF1;
      return true;
    case 'Q':
      t = KeyType::kF2;
      return true;
    case 'R':
      t = KeyType::kF3;
      return true;
    case 'S':
      t = KeyType::kF4;
      return true;
    default:
      return false;
  }
}

bool TildeKey(int n, KeyType& t) {
  switch (n) {
    case 1:
    case 7:
      t = KeyType::kHome;
      return true;
    case 4:
    case 8:
      t = KeyType::kEnd;
      return true;
    case 2:
      t = KeyType::kInsert;
      return true;
    case 3:
      t = KeyType::kDelete;
      return true;
    case 5:
      t = KeyType::kPgUp;
      return true;
    case 6:
      t = KeyType::kPgDown;
      return true;
    case 11:
      t = KeyType::kF1;
      return true;
    case 12:
      t = KeyType::kF2;
      return true;
    case 13:
      t = KeyType::kF3;
      return true;
    case 14:
      t = KeyType::kF4;
      return true;
    case 15:
      t = KeyType::kF5;
      return true;
    case 17:
      t = KeyType::kF6;
      return true;
    case 18:
      t = KeyType::kF7;
      return true;
    case 19:
      t = KeyType::kF8;
      return true;
    case 20:
      t = KeyType::kF9;
      return true;
    case 21:
      t = KeyType::kF10;
      return true;
    case 23:
      t = KeyType::kF11;
      return true;
    case 24:
      t = KeyType::kF12;
      return true;
    default:
      return false;
  }
}

// A single control byte or ASCII character as a key.
Key ByteKey(unsigned char b) {
  switch (b) {
    case '\r':
    case '\n':
      return Make(KeyType::kEnter);
    case '\t':
      return Make(KeyType::kTab);
    case 0x7f:
    case 0x08:
      return Make(KeyType::kBackspace);
    case 0x1b:
      return Make(KeyType::kEsc);
    default:
      break;
  }
  if (b < 0x20) {
    Key k = Make(KeyType::kCtrl);
    if (b == 0) {
      k.text = "@";
    } else if (b <= 26) {
      k.text = std::string(1, static_cast<char>('a' + b - 1));
    } else {
      k.text = std::string(1, static_cast<char>('@' + b));  // \ ] ^ _
    }
    return k;
  }
  Key k;
  k.text = std::string(1, static_cast<char>(b));
  return k;
}

std::string BaseName(const Key& k) {
  switch (k.type) {
    case KeyType::kRunes:
      return k.text;
    case KeyType::kEnter:
      return "enter";
    case KeyType::kTab:
      return "tab";
    case KeyType::kShiftTab:
      return "shift+tab";
    case KeyType::kBackspace:
      return "backspace";
    case KeyType::kDelete:
      return "delete";
    case KeyType::kInsert:
      return "insert";
    case KeyType::kEsc:
      return "esc";
    case KeyType::kUp:
      return "up";
    case KeyType::kDown:
      return "down";
    case KeyType::kLeft:
      return "left";
    case KeyType::kRight:
      return "right";
    case KeyType::kHome:
      return "home";
    case KeyType::kEnd:
      return "end";
    case KeyType::kPgUp:
      return "pgup";
    case KeyType::kPgDown:
      return "pgdown";
    case KeyType::kCtrl:
      return k.text;
    case KeyType::kF1:
      return "f1";
    case KeyType::kF2:
      return "f2";
    case KeyType::kF3:
      return "f3";
    case KeyType::kF4:
      return "f4";
    case KeyType::kF5:
      return "f5";
    case KeyType::kF6:
      return "f6";
    case KeyType::kF7:
      return "f7";
    case KeyType::kF8:
      return "f8";
    case KeyType::kF9:
      return "f9";
    case KeyType::kF10:
      return "f10";
    case KeyType::kF11:
      return "f11";
    case KeyType::kF12:
      return "f12";
  }
  return "";
}

}  // namespace

std::string Key::String() const {
  if (paste) return text;
  std::string name;
  if (ctrl || type == KeyType::kCtrl) name += "ctrl+";
  if (alt) name += "alt+";
  if (shift && type != KeyType::kShiftTab) name += "shift+";
  return name + BaseName(*this);
}

std::vector<Key> KeyDecoder::Feed(std::string_view bytes) {
  buf_.append(bytes);
  std::vector<Key> out;
  Decode(out, false);
  return out;
}

std::vector<Key> KeyDecoder::Flush(FlushAt at) {
  std::vector<Key> out;
  // A paste in progress is not cut by a pause; only the end of input ends it.
  if (at == FlushAt::kTimeout && buf_.rfind("\x1b[200~", 0) == 0) return out;
  Decode(out, true);
  return out;
}

namespace {

// Bytes one decoding step consumed (at least 1), or nothing when it must wait for more input.
using Step = std::optional<std::size_t>;

Key AltKey(std::string text) {
  Key k;
  k.text = std::move(text);
  k.alt = true;
  return k;
}

// A character or control byte, not ESC.
Step DecodeText(std::string_view s, bool final, std::vector<Key>& out) {
  const auto b = static_cast<unsigned char>(s[0]);
  if (b < 0x80) {
    out.push_back(ByteKey(b));
    return 1;
  }
  if (IsTruncatedUtf8(s)) {
    if (!final) return std::nullopt;
    return s.size();  // a character cut by the end of input is dropped
  }
  const base::DecodedRune d = base::DecodeRune(s);
  if (d.rune == base::kRuneError && d.size == 1) return 1;  // invalid byte
  Key k;
  k.text = std::string(s.substr(0, d.size));
  out.push_back(std::move(k));
  return d.size;
}

// The key of a complete CSI sequence, if it names one.
void CsiKey(std::string_view params, char fin, std::vector<Key>& out) {
  if (fin == 'Z' && params.empty()) {
    out.push_back(Make(KeyType::kShiftTab));
    return;
  }
  int p[2];
  KeyType t{};
  if (!ParseParams(params, p)) return;
  const bool tilde = fin == '~' && TildeKey(p[0], t);
  const bool letter = fin != '~' && LetterKey(fin, t) && (params.empty() || p[0] == 1);
  if (!tilde && !letter) return;  // focus reports, cursor positions, unknown keys
  Key k = Make(t);
  ApplyModifier(k, p[1]);
  out.push_back(std::move(k));
}

// The text between bracketed-paste markers; `s` starts after the opening marker.
Step DecodePaste(std::string_view s, std::size_t lead, bool final, std::vector<Key>& out) {
  const std::size_t end = s.find(kPasteEnd, lead);
  if (end == std::string_view::npos && !final) return std::nullopt;
  Key k;
  k.paste = true;
  k.text = std::string(s.substr(lead, end == std::string_view::npos ? end : end - lead));
  if (!k.text.empty()) out.push_back(std::move(k));
  return end == std::string_view::npos ? s.size() : end + kPasteEnd.size();
}

// ESC "[" ...: parameter and intermediate bytes up to a final byte.
Step DecodeCsi(std::string_view s, bool final, std::vector<Key>& out) {
  std::size_t j = 2;
  while (j < s.size()) {
    const auto c = static_cast<unsigned char>(s[j]);
    if ((c >= 0x40 && c <= 0x7E) || c < 0x20 || c >= 0x7F) break;
    ++j;
  }
  if (j >= s.size()) {
    if (j > kMaxSequence) return j;  // runaway sequence: dropped
    if (!final) return std::nullopt;
    // The rest never came: read it as Esc followed by text.
    out.push_back(Make(KeyType::kEsc));
    return 1;
  }
  const auto c = static_cast<unsigned char>(s[j]);
  if (c < 0x40 || c > 0x7E) return j;  // broken by a stray byte: drop what came before it
  const std::string_view params = s.substr(2, j - 2);
  if (c == '~' && params == "200") return DecodePaste(s, j + 1, final, out);
  CsiKey(params, static_cast<char>(c), out);
  return j + 1;
}

// ESC "O" and one letter: arrows and F1-F4 in application mode.
Step DecodeSs3(std::string_view s, bool final, std::vector<Key>& out) {
  if (s.size() < 3) {
    if (!final) return std::nullopt;
    out.push_back(AltKey("O"));
    return 2;
  }
  KeyType t{};
  if (LetterKey(s[2], t)) out.push_back(Make(t));
  return 3;
}

// ESC "]", "P", "_" or "^": a terminal report (such as a late colour answer), dropped once
// complete.
Step DecodeStringSequence(std::string_view s, bool final, std::vector<Key>& out) {
  for (std::size_t j = 2; j < s.size(); ++j) {
    if (s[j] == '\a') return j + 1;
    if (s[j] == kEsc && j + 1 < s.size() && s[j + 1] == '\\') return j + 2;
  }
  if (s.size() > kMaxStringSequence) return s.size();
  if (!final) return std::nullopt;
  // Never ended: it was Alt with that character after all.
  out.push_back(AltKey(std::string(1, s[1])));
  return 2;
}

// ESC followed by a character or control byte: Alt with that key.
Step DecodeAlt(std::string_view s, bool final, std::vector<Key>& out) {
  const auto nb = static_cast<unsigned char>(s[1]);
  if (nb < 0x80) {
    Key k = ByteKey(nb);
    k.alt = true;
    out.push_back(std::move(k));
    return 2;
  }
  if (IsTruncatedUtf8(s.substr(1))) {
    if (!final) return std::nullopt;
    out.push_back(Make(KeyType::kEsc));
    return s.size();
  }
  const base::DecodedRune d = base::DecodeRune(s, 1);
  if (d.rune == base::kRuneError && d.size == 1) {
    out.push_back(Make(KeyType::kEsc));
    return 2;
  }
  out.push_back(AltKey(std::string(s.substr(1, d.size))));
  return 1 + d.size;
}

Step DecodeEscape(std::string_view s, bool final, std::vector<Key>& out) {
  if (s.size() == 1) {
    if (!final) return std::nullopt;  // a lone Esc, or the start of a sequence
    out.push_back(Make(KeyType::kEsc));
    return 1;
  }
  switch (s[1]) {
    case '[':
      return DecodeCsi(s, final, out);
    case 'O':
      return DecodeSs3(s, final, out);
    case ']':
    case 'P':
    case '_':
    case '^':
      return DecodeStringSequence(s, final, out);
    case kEsc:
      out.push_back(Make(KeyType::kEsc));
      return 1;
    default:
      return DecodeAlt(s, final, out);
  }
}

}  // namespace

void KeyDecoder::Decode(std::vector<Key>& out, bool final) {
  const std::string_view s = buf_;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::string_view rest = s.substr(i);
    const Step step =
        rest[0] == kEsc ? DecodeEscape(rest, final, out) : DecodeText(rest, final, out);
    if (!step) break;
    i += *step;
  }
  buf_.erase(0, i);
}

}  // namespace plovet::tui

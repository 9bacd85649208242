// Display width, truncation and wrapping of terminal text.
#include "lib/tui/width.h"

#include <algorithm>
#include <iterator>

#include "lib/base/utf8.h"

namespace plovet::tui {
namespace {

struct RuneRange {
  char32_t first = 0;
  char32_t last = 0;
};

#include "lib/tui/width_tables.inc"

template <std::size_t N>
bool InTable(char32_t r, const RuneRange (&table)[N]) {
  const RuneRange* it =
      std::upper_bound(std::begin(table), std::end(table), r,
                       [](char32_t v, const RuneRange& range) { return v < range.first; });
  if (it == std::begin(table)) return false;
  --it;
  return r >= it->first && r <= it->last;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

int RuneWidth(char32_t r) {
  if (r < 0x20 || (r >= 0x7F && r < 0xA0)) return 0;
  if (r < 0x300) return 1;
  if (InTable(r, kZeroWidth)) return 0;
  if (InTable(r, kDoubleWidth)) return 2;
  return 1;
}

std::size_t EscapeLength(std::string_view s) {
  if (s.empty() || s[0] != '\x1b') return 0;
  if (s.size() == 1) return 1;
  const char kind = s[1];
  if (kind == '[') {
    // Parameter and intermediate bytes up to one final byte in 0x40..0x7E.
    for (std::size_t i = 2; i < s.size(); ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c >= 0x40 && c <= 0x7E) return i + 1;
      if (c < 0x20 || c >= 0x7F) return i;  // broken sequence: stop before the stray byte
    }
    return s.size();
  }
  if (kind == ']' || kind == 'P' || kind == '_' || kind == '^') {
    // String sequences end with BEL or ST (ESC "\").
    for (std::size_t i = 2; i < s.size(); ++i) {
      if (s[i] == '\a') return i + 1;
      if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '\\') return i + 2;
    }
    return s.size();
  }
  return 2;
}

int StringWidth(std::string_view s) {
  int best = 0;
  int cur = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '\x1b') {
      i += EscapeLength(s.substr(i));
      continue;
    }
    if (s[i] == '\n') {
      best = std::max(best, cur);
      cur = 0;
      ++i;
      continue;
    }
    const base::DecodedRune d = base::DecodeRune(s, i);
    cur += RuneWidth(d.rune);
    i += d.size;
  }
  return std::max(best, cur);
}

std::string StripAnsi(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '\x1b') {
      i += EscapeLength(s.substr(i));
      continue;
    }
    out += s[i++];
  }
  return out;
}

std::string Truncate(std::string_view s, int width, std::string_view tail) {
  if (StringWidth(s) <= width) return std::string(s);
  const int room = std::max(0, width - StringWidth(tail));
  std::string out;
  int used = 0;
  bool cut = false;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '\x1b') {
      const std::size_t n = EscapeLength(s.substr(i));
      out.append(s.substr(i, n));
      i += n;
      continue;
    }
    const base::DecodedRune d = base::DecodeRune(s, i);
    const int w = RuneWidth(d.rune);
    if (!cut && used + w > room) {
      cut = true;
      if (room > 0 || width >= StringWidth(tail)) out.append(tail);
    }
    if (!cut) {
      out.append(s.substr(i, d.size));
      used += w;
    }
    i += d.size;
  }
  return out;
}

std::vector<std::string> SplitLines(std::string_view s) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = s.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.emplace_back(s.substr(start));
      return lines;
    }
    lines.emplace_back(s.substr(start, nl - start));
    start = nl + 1;
  }
}

namespace {

// Greedy word wrap of one line without line feeds.
void WrapLine(std::string_view line, int width, std::vector<std::string>& out) {
  std::string cur;
  int cur_w = 0;
  bool cur_has_text = false;
  std::size_t i = 0;
  bool first_token = true;

  // SGR sequences in effect, so a style that spans a break is closed at the end of the line
  // and opened again on the next.
  std::string active;
  auto flush = [&] {
    if (!active.empty()) cur += "\x1b[0m";
    out.push_back(std::move(cur));
    cur = active;
    cur_w = 0;
    cur_has_text = false;
  };
  auto add_escape = [&](std::string_view seq) {
    cur.append(seq);
    if (seq.size() < 3 || seq[1] != '[' || seq.back() != 'm') return;
    if (seq == "\x1b[0m" || seq == "\x1b[m") {
      active.clear();
    } else {
      active.append(seq);
    }
  };
  // Appends a word, breaking it across lines when it is wider than the width.
  auto add_word_pieces = [&](std::string_view word) {
    std::size_t j = 0;
    while (j < word.size()) {
      if (word[j] == '\x1b') {
        const std::size_t n = EscapeLength(word.substr(j));
        add_escape(word.substr(j, n));
        j += n;
        continue;
      }
      const base::DecodedRune d = base::DecodeRune(word, j);
      const int w = RuneWidth(d.rune);
      if (cur_w + w > width && cur_w > 0) flush();
      cur.append(word.substr(j, d.size));
      cur_w += w;
      cur_has_text = true;
      j += d.size;
    }
  };

  while (i < line.size()) {
    // Blanks before the next word.
    std::size_t j = i;
    while (j < line.size() && IsBlank(line[j]))
      ++j;
    const std::string_view blanks = line.substr(i, j - i);
    const int blanks_w = static_cast<int>(blanks.size());
    // The word: everything up to the next blank, escapes included.
    std::size_t k = j;
    while (k < line.size() && !IsBlank(line[k])) {
      if (line[k] == '\x1b') {
        k += EscapeLength(line.substr(k));
      } else {
        ++k;
      }
    }
    const std::string_view word = line.substr(j, k - j);
    const int word_w = StringWidth(word);
    i = k;

    if (first_token) {
      // Leading blanks are indentation and stay.
      first_token = false;
      if (blanks_w > 0) {
        cur.append(blanks.substr(0, static_cast<std::size_t>(std::min(blanks_w, width))));
        cur_w = std::min(blanks_w, width);
      }
      if (cur_w + word_w > width && cur_w > 0 && word_w <= width) flush();
      add_word_pieces(word);
      continue;
    }
    if (word.empty()) {
      // Trailing blanks: kept while they fit.
      if (cur_w + blanks_w <= width) {
        cur.append(blanks);
        cur_w += blanks_w;
      }
      continue;
    }
    if (cur_w + blanks_w + word_w <= width) {
      cur.append(blanks);
      cur_w += blanks_w;
      add_word_pieces(word);
      continue;
    }
    if (cur_has_text || cur_w > 0) flush();
    add_word_pieces(word);
  }
  out.push_back(std::move(cur));
}

}  // namespace

std::vector<std::string> Wrap(std::string_view s, int width) {
  std::vector<std::string> lines = SplitLines(s);
  if (width <= 0) return lines;
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    std::string expanded;
    for (char c : line) {
      if (c == '\t') {
        expanded += "    ";
      } else {
        expanded += c;
      }
    }
    WrapLine(expanded, width, out);
  }
  return out;
}

}  // namespace plovet::tui

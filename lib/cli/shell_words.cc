// Shell-style word splitting.
#include "lib/cli/shell_words.h"

namespace plovet::cli {
namespace {

// Appends the double-quoted text that starts after text[i] == '"'; leaves i on the closing quote.
base::Error TakeDoubleQuoted(std::string_view text, size_t& i, std::string& word) {
  for (++i; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') return {};
    // A backslash that is the very last character fails the bound check, is appended as it is, and
    // the loop then ends in the unterminated error.
    if (c == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == '$' || next == '`' || next == '"' || next == '\\' || next == '\n') {
        if (next != '\n') word += next;
        ++i;
        continue;
      }
    }
    // For `\x` the backslash is appended here and the `x` on the next pass, so both stay.
    word += c;
  }
  return base::New("unterminated double-quoted string");
}

}  // namespace

base::Result<std::vector<std::string>> SplitShellWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  // Tracked apart from `word`, because `''` and `""` start a word that has no characters and must
  // still be pushed.
  bool in_word = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
      continue;
    }
    in_word = true;
    if (c == '\\') {
      if (++i == text.size()) return base::New("unterminated backslash escape");
      if (text[i] != '\n') word += text[i];
    } else if (c == '\'') {
      const size_t end = text.find('\'', i + 1);
      if (end == std::string_view::npos) return base::New("unterminated single-quoted string");
      word.append(text.substr(i + 1, end - i - 1));
      // `i` stays on the closing quote, here as after TakeDoubleQuoted, and the loop's own
      // increment steps past it.
      i = end;
    } else if (c == '"') {
      if (base::Error err = TakeDoubleQuoted(text, i, word)) return err;
    } else {
      word += c;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

}  // namespace plovet::cli

// UTF-8 decoding and rune classes shared by the quoting and JSON helpers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plovet::base {

inline constexpr char32_t kRuneError = 0xFFFD;

/// One decoded rune and the bytes it took.
struct DecodedRune {
  char32_t rune = kRuneError;
  std::size_t size = 0;
};

/// Decodes the rune that starts `s[pos]`. Invalid input (a stray or truncated sequence, an overlong
/// form, a surrogate, a value above U+10FFFF) gives {kRuneError, 1}, so callers step one byte at a
/// time through garbage; an empty tail gives {kRuneError, 0}.
DecodedRune DecodeRune(std::string_view s, std::size_t pos = 0);

/// Appends the UTF-8 form of `r`; surrogates and values above U+10FFFF append U+FFFD.
void AppendRune(std::string& out, char32_t r);

/// Whether the whole of `s` is valid UTF-8.
bool ValidUtf8(std::string_view s);

/// Letters, marks, numbers, punctuation, symbols and the ASCII space: the runes shown as they
/// are when quoting.
bool IsPrint(char32_t r);

}  // namespace plovet::base

// Trimming of Unicode white space from user input, and splitting at a separator.
#pragma once

#include <string_view>
#include <vector>

namespace plovet::base {

/// Unicode white space: tab, LF, VT, FF, CR, space, U+0085, U+00A0, U+1680, U+2000 to U+200A,
/// U+2028, U+2029, U+202F, U+205F and U+3000.
bool IsSpace(char32_t r);

/// `s` without leading and trailing white space (IsSpace); bytes of invalid UTF-8 are kept.
std::string_view TrimSpace(std::string_view s);

/// The pieces of `s` between the separators, empty ones included: "a,,b" gives "a", "", "b" and
/// "" gives one empty piece. The pieces point into `s`.
std::vector<std::string_view> Split(std::string_view s, char sep);

}  // namespace plovet::base

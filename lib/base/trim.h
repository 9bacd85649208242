// Trimming of Unicode white space from user input.
#pragma once

#include <string_view>

namespace plovet::base {

/// Unicode white space: tab, LF, VT, FF, CR, space, U+0085, U+00A0, U+1680, U+2000 to U+200A,
/// U+2028, U+2029, U+202F, U+205F and U+3000.
bool IsSpace(char32_t r);

/// `s` without leading and trailing white space (IsSpace); bytes of invalid UTF-8 are kept.
std::string_view TrimSpace(std::string_view s);

}  // namespace plovet::base

// ASCII case-insensitive comparison of protocol words (header names, schemes, keywords).
#pragma once

#include <string_view>

namespace plovet::base {

/// Whether `a` and `b` are equal when ASCII letters are folded to lower case; every other byte,
/// UTF-8 included, must match exactly, whatever the locale.
bool EqualFold(std::string_view a, std::string_view b);

}  // namespace plovet::base

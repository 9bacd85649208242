// ASCII case-insensitive comparison.
#include "lib/base/text.h"

#include <algorithm>

namespace plovet::base {

bool EqualFold(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace plovet::base

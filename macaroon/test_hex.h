// Test support of the token library: bytes as lower-case hexadecimal, as the tests write the
// expected MessagePack forms.
#pragma once

#include <string>
#include <string_view>

namespace plovet::macaroon::testing {

inline std::string Hex(std::string_view s) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

}  // namespace plovet::macaroon::testing

// Padded standard base64.
#include "macaroon/base64.h"

#include <array>
#include <cstdint>

namespace plovet::macaroon {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::uint8_t, 256> MakeDecodeMap() {
  std::array<std::uint8_t, 256> m{};
  for (auto& v : m)
    v = 0xff;
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    m[static_cast<std::uint8_t>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return m;
}

constexpr auto kDecodeMap = MakeDecodeMap();

base::Error Corrupt(std::size_t offset) {
  return base::Errorf("illegal base64 data at input byte {}", offset);
}

bool IsNewline(char c) {
  return c == '\n' || c == '\r';
}

// Decodes one quantum of up to four characters starting at `si`; appends its bytes to `out`.
// Sets `si` past what it consumed and `done` at the end of the input.
base::Error DecodeQuantum(std::string_view src, std::size_t& si, std::string& out, bool& done) {
  std::array<std::uint8_t, 4> dbuf{};
  int dlen = 4;
  for (int j = 0; j < 4; ++j) {
    if (si == src.size()) {
      if (j == 0) {
        done = true;
        return {};
      }
      return Corrupt(si - static_cast<std::size_t>(j));
    }
    const char in = src[si++];
    const std::uint8_t v = kDecodeMap[static_cast<std::uint8_t>(in)];
    if (v != 0xff) {
      dbuf[static_cast<std::size_t>(j)] = v;
      continue;
    }
    if (IsNewline(in)) {
      --j;
      continue;
    }
    if (in != '=') return Corrupt(si - 1);
    switch (j) {
      case 0:
      case 1:
        return Corrupt(si - 1);
      case 2:
        while (si < src.size() && IsNewline(src[si]))
          ++si;
        if (si == src.size()) return Corrupt(src.size());
        if (src[si] != '=') return Corrupt(si - 1);
        ++si;
        break;
      default:
        break;
    }
    while (si < src.size() && IsNewline(src[si]))
      ++si;
    if (si < src.size()) return Corrupt(si);
    dlen = j;
    done = true;
    break;
  }
  const std::uint32_t val = (std::uint32_t{dbuf[0]} << 18) | (std::uint32_t{dbuf[1]} << 12) |
                            (std::uint32_t{dbuf[2]} << 6) | std::uint32_t{dbuf[3]};
  const std::array<char, 3> bytes = {static_cast<char>(val >> 16), static_cast<char>(val >> 8),
                                     static_cast<char>(val)};
  out.append(bytes.data(), static_cast<std::size_t>(dlen - 1));
  return {};
}

}  // namespace

std::string Base64Encode(std::string_view data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const std::uint32_t v = (std::uint32_t{static_cast<std::uint8_t>(data[i])} << 16) |
                            (std::uint32_t{static_cast<std::uint8_t>(data[i + 1])} << 8) |
                            std::uint32_t{static_cast<std::uint8_t>(data[i + 2])};
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  const std::size_t rest = data.size() - i;
  if (rest > 0) {
    std::uint32_t v = std::uint32_t{static_cast<std::uint8_t>(data[i])} << 16;
    if (rest == 2) v |= std::uint32_t{static_cast<std::uint8_t>(data[i + 1])} << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

base::Result<std::string> Base64Decode(std::string_view text) {
  std::string out;
  // At most three bytes per four characters: bounded by the input itself.
  out.reserve(text.size() / 4 * 3 + 3);
  std::size_t si = 0;
  bool done = false;
  while (!done && si < text.size()) {
    if (base::Error err = DecodeQuantum(text, si, out, done)) return err;
  }
  return out;
}

}  // namespace plovet::macaroon

// MessagePack reading and writing for the token library.
#include "macaroon/msgpack.h"

#include <bit>
#include <cstring>
#include <limits>

namespace plovet::macaroon {

using base::Error;
using base::Result;

namespace {

Error Unexpected(std::uint8_t code, std::string_view what) {
  return base::Errorf("msgpack: invalid code={:x} decoding {}", code, what);
}

Error ShortInput() {
  return base::Wrap(base::kUnexpectedEOF, "msgpack");
}

}  // namespace

bool MsgpackReader::NextIsNil() const {
  return pos_ < data_.size() && static_cast<std::uint8_t>(data_[pos_]) == 0xc0;
}

Result<std::uint8_t> MsgpackReader::Code(std::string_view /*what*/) {
  if (pos_ >= data_.size()) return ShortInput();
  return static_cast<std::uint8_t>(data_[pos_++]);
}

Result<std::uint64_t> MsgpackReader::Fixed(std::size_t n) {
  if (Remaining() < n) return ShortInput();
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    v = (v << 8) | static_cast<std::uint8_t>(data_[pos_ + i]);
  }
  pos_ += n;
  return v;
}

Result<std::string_view> MsgpackReader::Take(std::uint64_t n) {
  // Checked before any copy, so a forged length cannot make a reader allocate.
  if (n > Remaining()) return ShortInput();
  auto s = data_.substr(pos_, static_cast<std::size_t>(n));
  pos_ += static_cast<std::size_t>(n);
  return s;
}

Result<std::uint64_t> MsgpackReader::Len(std::uint8_t code, std::string_view what,
                                         std::uint8_t fix_lo, std::uint8_t fix_hi, std::uint8_t c16,
                                         std::uint8_t c32) {
  if (code >= fix_lo && code <= fix_hi) return static_cast<std::uint64_t>(code - fix_lo);
  if (code == c16) return Fixed(2);
  if (code == c32) return Fixed(4);
  return Unexpected(code, what);
}

Result<std::int64_t> MsgpackReader::ReadArrayLen() {
  auto code = Code("array length");
  if (!code.ok()) return code.error();
  if (*code == 0xc0) return std::int64_t{-1};
  auto n = Len(*code, "array length", 0x90, 0x9f, 0xdc, 0xdd);
  if (!n.ok()) return n.error();
  // Every element takes at least one byte.
  if (*n > Remaining()) {
    return base::Errorf("msgpack: array length {} exceeds the {} bytes left", *n, Remaining());
  }
  return static_cast<std::int64_t>(*n);
}

Result<std::int64_t> MsgpackReader::ReadMapLen() {
  auto code = Code("map length");
  if (!code.ok()) return code.error();
  if (*code == 0xc0) return std::int64_t{-1};
  auto n = Len(*code, "map length", 0x80, 0x8f, 0xde, 0xdf);
  if (!n.ok()) return n.error();
  if (*n > Remaining() / 2) {
    return base::Errorf("msgpack: map length {} exceeds the {} bytes left", *n, Remaining());
  }
  return static_cast<std::int64_t>(*n);
}

Result<std::uint64_t> MsgpackReader::IntBits(std::uint8_t code, bool& negative) {
  negative = false;
  if (code <= 0x7f) return std::uint64_t{code};
  if (code >= 0xe0) {
    negative = true;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int8_t>(code)));
  }
  const auto sign_extend = [&](std::size_t n) -> Result<std::uint64_t> {
    auto v = Fixed(n);
    if (!v.ok()) return v;
    const unsigned bits = static_cast<unsigned>(n * 8);
    std::uint64_t u = *v;
    if (bits < 64 && (u >> (bits - 1)) != 0) u |= ~std::uint64_t{0} << bits;
    negative = static_cast<std::int64_t>(u) < 0;
    return u;
  };
  switch (code) {
    case 0xc0:
      return std::uint64_t{0};
    case 0xcc:
      return Fixed(1);
    case 0xcd:
      return Fixed(2);
    case 0xce:
      return Fixed(4);
    case 0xcf:
      return Fixed(8);
    case 0xd0:
      return sign_extend(1);
    case 0xd1:
      return sign_extend(2);
    case 0xd2:
      return sign_extend(4);
    case 0xd3:
      return sign_extend(8);
    default:
      return Unexpected(code, "int");
  }
}

Result<std::uint64_t> MsgpackReader::ReadUint() {
  auto code = Code("uint");
  if (!code.ok()) return code.error();
  bool negative = false;
  return IntBits(*code, negative);
}

Result<std::int64_t> MsgpackReader::ReadInt() {
  auto code = Code("int");
  if (!code.ok()) return code.error();
  bool negative = false;
  auto bits = IntBits(*code, negative);
  if (!bits.ok()) return bits.error();
  if (*code == 0xcf &&
      *bits > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return base::Errorf("msgpack: integer {} overflows int64", *bits);
  }
  return static_cast<std::int64_t>(*bits);
}

Result<bool> MsgpackReader::ReadBool() {
  auto code = Code("bool");
  if (!code.ok()) return code.error();
  switch (*code) {
    case 0xc0:
    case 0xc2:
      return false;
    case 0xc3:
      return true;
    default:
      return Unexpected(*code, "bool");
  }
}

Result<std::string> MsgpackReader::ReadBytes() {
  auto code = Code("bytes");
  if (!code.ok()) return code.error();
  std::uint64_t n = 0;
  if (*code == 0xc0) return std::string();
  if (*code >= 0xa0 && *code <= 0xbf) {
    n = *code - 0xa0u;
  } else {
    std::size_t width = 0;
    switch (*code) {
      case 0xc4:
      case 0xd9:
        width = 1;
        break;
      case 0xc5:
      case 0xda:
        width = 2;
        break;
      case 0xc6:
      case 0xdb:
        width = 4;
        break;
      default:
        return Unexpected(*code, "bytes");
    }
    auto len = Fixed(width);
    if (!len.ok()) return len.error();
    n = *len;
  }
  auto s = Take(n);
  if (!s.ok()) return s.error();
  return std::string(*s);
}

Error MsgpackReader::Enter() {
  if (depth_ >= kMaxDepth) return base::Errorf("msgpack: nesting deeper than {}", kMaxDepth);
  ++depth_;
  return {};
}

Error MsgpackReader::Skip(int depth) {
  if (depth > kMaxDepth) return base::Errorf("msgpack: nesting deeper than {}", kMaxDepth);
  auto code = Code("value");
  if (!code.ok()) return code.error();
  const std::uint8_t c = *code;
  const auto skip_items = [&](std::uint64_t items) -> Error {
    if (items > Remaining()) return ShortInput();
    for (std::uint64_t i = 0; i < items; ++i) {
      if (Error err = Skip(depth + 1)) return err;
    }
    return {};
  };
  const auto skip_len = [&](std::size_t width, std::uint64_t extra) -> Error {
    auto n = Fixed(width);
    if (!n.ok()) return n.error();
    return Take(*n + extra).error();
  };
  if (c <= 0x7f || c >= 0xe0 || c == 0xc0 || c == 0xc2 || c == 0xc3) return {};
  if (c >= 0x80 && c <= 0x8f) return skip_items(2u * (c - 0x80u));
  if (c >= 0x90 && c <= 0x9f) return skip_items(c - 0x90u);
  if (c >= 0xa0 && c <= 0xbf) return Take(c - 0xa0u).error();
  switch (c) {
    case 0xc4:
    case 0xd9:
      return skip_len(1, 0);
    case 0xc5:
    case 0xda:
      return skip_len(2, 0);
    case 0xc6:
    case 0xdb:
      return skip_len(4, 0);
    case 0xc7:
      return skip_len(1, 1);
    case 0xc8:
      return skip_len(2, 1);
    case 0xc9:
      return skip_len(4, 1);
    case 0xca:
      return Take(4).error();
    case 0xcb:
      return Take(8).error();
    case 0xcc:
    case 0xd0:
      return Take(1).error();
    case 0xcd:
    case 0xd1:
      return Take(2).error();
    case 0xce:
    case 0xd2:
      return Take(4).error();
    case 0xcf:
    case 0xd3:
      return Take(8).error();
    case 0xd4:
      return Take(2).error();
    case 0xd5:
      return Take(3).error();
    case 0xd6:
      return Take(5).error();
    case 0xd7:
      return Take(9).error();
    case 0xd8:
      return Take(17).error();
    case 0xdc:
    case 0xdd: {
      auto n = Fixed(c == 0xdc ? 2 : 4);
      if (!n.ok()) return n.error();
      return skip_items(*n);
    }
    case 0xde:
    case 0xdf: {
      auto n = Fixed(c == 0xde ? 2 : 4);
      if (!n.ok()) return n.error();
      if (*n > Remaining() / 2) return ShortInput();
      return skip_items(2 * *n);
    }
    default:
      return Unexpected(c, "value");
  }
}

Result<std::string_view> MsgpackReader::ReadRaw() {
  const std::size_t start = pos_;
  if (Error err = Skip(depth_)) return err;
  return data_.substr(start, pos_ - start);
}

Result<MsgValue> MsgpackReader::ReadValue() {
  return Value(depth_);
}

Result<MsgValue> MsgpackReader::Value(int depth) {
  if (depth > kMaxDepth) return base::Errorf("msgpack: nesting deeper than {}", kMaxDepth);
  if (AtEnd()) return ShortInput();
  const auto c = static_cast<std::uint8_t>(data_[pos_]);
  MsgValue out;
  const auto items = [&](std::uint64_t n, bool map) -> Error {
    if (map) {
      // No reservation from the header: nested headers could each claim the whole input.
      MsgValue::Map m;
      for (std::uint64_t i = 0; i < n; ++i) {
        auto k = Value(depth + 1);
        if (!k.ok()) return k.error();
        auto v = Value(depth + 1);
        if (!v.ok()) return v.error();
        m.emplace_back(std::move(*k), std::move(*v));
      }
      out.v = std::move(m);
    } else {
      MsgValue::Array a;
      for (std::uint64_t i = 0; i < n; ++i) {
        auto v = Value(depth + 1);
        if (!v.ok()) return v.error();
        a.push_back(std::move(*v));
      }
      out.v = std::move(a);
    }
    return {};
  };
  if (c == 0xc0) {
    ++pos_;
    return out;
  }
  if (c == 0xc2 || c == 0xc3) {
    ++pos_;
    out.v = c == 0xc3;
    return out;
  }
  if (c <= 0x7f || c >= 0xe0 || (c >= 0xcc && c <= 0xd3)) {
    ++pos_;
    bool negative = false;
    auto bits = IntBits(c, negative);
    if (!bits.ok()) return bits.error();
    if (negative) {
      out.v = static_cast<std::int64_t>(*bits);
    } else {
      out.v = *bits;
    }
    return out;
  }
  if ((c >= 0xa0 && c <= 0xbf) || (c >= 0xd9 && c <= 0xdb)) {
    auto s = ReadBytes();
    if (!s.ok()) return s.error();
    out.v = MsgValue::Str{std::move(*s)};
    return out;
  }
  if (c >= 0xc4 && c <= 0xc6) {
    auto s = ReadBytes();
    if (!s.ok()) return s.error();
    out.v = MsgValue::Bin{std::move(*s)};
    return out;
  }
  if ((c >= 0x90 && c <= 0x9f) || c == 0xdc || c == 0xdd) {
    auto n = ReadArrayLen();
    if (!n.ok()) return n.error();
    if (Error err = items(static_cast<std::uint64_t>(*n), false)) return err;
    return out;
  }
  if ((c >= 0x80 && c <= 0x8f) || c == 0xde || c == 0xdf) {
    auto n = ReadMapLen();
    if (!n.ok()) return n.error();
    if (Error err = items(static_cast<std::uint64_t>(*n), true)) return err;
    return out;
  }
  ++pos_;
  if (c == 0xca) {
    auto bits = Fixed(4);
    if (!bits.ok()) return bits.error();
    out.v = static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(*bits)));
    return out;
  }
  if (c == 0xcb) {
    auto bits = Fixed(8);
    if (!bits.ok()) return bits.error();
    out.v = std::bit_cast<double>(*bits);
    return out;
  }
  std::uint64_t n = 0;
  if (c >= 0xd4 && c <= 0xd8) {
    n = std::uint64_t{1} << (c - 0xd4);
  } else if (c >= 0xc7 && c <= 0xc9) {
    auto len = Fixed(c == 0xc7 ? 1 : c == 0xc8 ? 2 : 4);
    if (!len.ok()) return len.error();
    n = *len;
  } else {
    return Unexpected(c, "value");
  }
  auto type = Fixed(1);
  if (!type.ok()) return type.error();
  auto data = Take(n);
  if (!data.ok()) return data.error();
  out.v =
      MsgValue::Ext{static_cast<std::int8_t>(static_cast<std::uint8_t>(*type)), std::string(*data)};
  return out;
}

void MsgpackWriter::Big(std::uint8_t code, std::uint64_t v, int n) {
  out_.push_back(static_cast<char>(code));
  for (int i = n - 1; i >= 0; --i) {
    out_.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  }
}

void MsgpackWriter::Header(std::size_t n, std::uint8_t fix, std::size_t fix_max, std::uint8_t c8,
                           std::uint8_t c16, std::uint8_t c32) {
  if (n <= fix_max) {
    out_.push_back(static_cast<char>(fix | n));
  } else if (c8 != 0 && n <= 0xff) {
    Big(c8, n, 1);
  } else if (n <= 0xffff) {
    Big(c16, n, 2);
  } else {
    Big(c32, n, 4);
  }
}

void MsgpackWriter::WriteArrayLen(std::size_t n) {
  Header(n, 0x90, 15, 0, 0xdc, 0xdd);
}
void MsgpackWriter::WriteMapLen(std::size_t n) {
  Header(n, 0x80, 15, 0, 0xde, 0xdf);
}

void MsgpackWriter::WriteString(std::string_view s) {
  Header(s.size(), 0xa0, 31, 0xd9, 0xda, 0xdb);
  out_.append(s);
}

void MsgpackWriter::WriteBytes(std::string_view b) {
  if (b.size() <= 0xff) {
    Big(0xc4, b.size(), 1);
  } else if (b.size() <= 0xffff) {
    Big(0xc5, b.size(), 2);
  } else {
    Big(0xc6, b.size(), 4);
  }
  out_.append(b);
}

void MsgpackWriter::WriteUint(std::uint64_t u) {
  if (u <= 0x7f) {
    out_.push_back(static_cast<char>(u));
  } else if (u <= 0xff) {
    Big(0xcc, u, 1);
  } else if (u <= 0xffff) {
    Big(0xcd, u, 2);
  } else if (u <= 0xffffffff) {
    Big(0xce, u, 4);
  } else {
    Big(0xcf, u, 8);
  }
}

void MsgpackWriter::WriteInt(std::int64_t i) {
  if (i >= 0) {
    WriteUint(static_cast<std::uint64_t>(i));
  } else if (i >= -32) {
    out_.push_back(static_cast<char>(i));
  } else if (i >= std::numeric_limits<std::int8_t>::min()) {
    Big(0xd0, static_cast<std::uint64_t>(i), 1);
  } else if (i >= std::numeric_limits<std::int16_t>::min()) {
    Big(0xd1, static_cast<std::uint64_t>(i), 2);
  } else if (i >= std::numeric_limits<std::int32_t>::min()) {
    Big(0xd2, static_cast<std::uint64_t>(i), 4);
  } else {
    Big(0xd3, static_cast<std::uint64_t>(i), 8);
  }
}

void MsgpackWriter::WriteValue(const MsgValue& v) {
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, MsgValue::Nil>) {
          WriteNil();
        } else if constexpr (std::is_same_v<T, bool>) {
          WriteBool(x);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          WriteInt(x);
        } else if constexpr (std::is_same_v<T, std::uint64_t>) {
          WriteUint(x);
        } else if constexpr (std::is_same_v<T, double>) {
          Big(0xcb, std::bit_cast<std::uint64_t>(x), 8);
        } else if constexpr (std::is_same_v<T, MsgValue::Str>) {
          WriteString(x.s);
        } else if constexpr (std::is_same_v<T, MsgValue::Bin>) {
          WriteBytes(x.b);
        } else if constexpr (std::is_same_v<T, MsgValue::Ext>) {
          const std::size_t n = x.data.size();
          if (n == 1 || n == 2 || n == 4 || n == 8 || n == 16) {
            out_.push_back(static_cast<char>(0xd4 + std::countr_zero(n)));
          } else {
            Big(n <= 0xff     ? 0xc7
                : n <= 0xffff ? 0xc8
                              : 0xc9,
                n,
                n <= 0xff     ? 1
                : n <= 0xffff ? 2
                              : 4);
          }
          out_.push_back(static_cast<char>(x.type));
          out_.append(x.data);
        } else if constexpr (std::is_same_v<T, MsgValue::Array>) {
          WriteArrayLen(x.size());
          for (const auto& e : x)
            WriteValue(e);
        } else {
          WriteMapLen(x.size());
          for (const auto& [k, e] : x) {
            WriteValue(k);
            WriteValue(e);
          }
        }
      },
      v.v);
}

}  // namespace plovet::macaroon

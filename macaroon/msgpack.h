// The token library's MessagePack reader and writer: header-by-header reads with the raw bytes of
// any single value, lenient scalar reads, strict bounds, and a writer of shortest forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "lib/base/error.h"

namespace plovet::macaroon {

/// A MessagePack value of any kind, as the generic reader gives it. Maps keep their entries in
/// wire order and allow keys of any kind.
struct MsgValue {
  struct Nil {
    bool operator==(const Nil&) const = default;
  };
  /// `str` values.
  struct Str {
    std::string s{};
    bool operator==(const Str&) const = default;
  };
  /// `bin` values.
  struct Bin {
    std::string b{};
    bool operator==(const Bin&) const = default;
  };
  struct Ext {
    std::int8_t type = 0;
    std::string data{};
    bool operator==(const Ext&) const = default;
  };
  using Array = std::vector<MsgValue>;
  using Map = std::vector<std::pair<MsgValue, MsgValue>>;
  std::variant<Nil, bool, std::int64_t, std::uint64_t, double, Str, Bin, Ext, Array, Map> v{};
  bool operator==(const MsgValue&) const = default;
};

/// Reads MessagePack from a byte span that must outlive the reader. Every length is checked
/// against the bytes left before anything is allocated, and values nest at most kMaxDepth deep.
/// Scalar reads follow the common lenient decoders: nil reads as the zero value, `str` and `bin`
/// are interchangeable, and any integer width is accepted. A failed read leaves the reader at an
/// unspecified position; callers stop at the first error. Not thread-safe.
class MsgpackReader {
 public:
  static constexpr int kMaxDepth = 64;

  explicit MsgpackReader(std::string_view data) : data_(data) {}

  [[nodiscard]] std::size_t Offset() const { return pos_; }
  [[nodiscard]] std::size_t Remaining() const { return data_.size() - pos_; }
  [[nodiscard]] bool AtEnd() const { return pos_ == data_.size(); }
  /// Whether the next value is nil (false at the end).
  [[nodiscard]] bool NextIsNil() const;

  /// An array header: the element count, or -1 for nil.
  base::Result<std::int64_t> ReadArrayLen();
  /// A map header: the entry count, or -1 for nil.
  base::Result<std::int64_t> ReadMapLen();
  /// Any integer as unsigned (negative values wrap, as Go's decoders do); nil is 0.
  base::Result<std::uint64_t> ReadUint();
  /// Any integer that fits int64; nil is 0.
  base::Result<std::int64_t> ReadInt();
  /// nil is false.
  base::Result<bool> ReadBool();
  /// A `bin` or `str` value's bytes; nil is empty.
  base::Result<std::string> ReadBytes();
  /// Same as ReadBytes, for texts.
  base::Result<std::string> ReadString() { return ReadBytes(); }
  /// The complete bytes of the next value (nested values included), without decoding them.
  base::Result<std::string_view> ReadRaw();
  /// The next value decoded generically.
  base::Result<MsgValue> ReadValue();

  /// Counts one level of nesting for readers that recurse through values of their own (caveat
  /// sets inside wrapper caveats); fails beyond kMaxDepth. Pair every success with Leave().
  base::Error Enter();
  void Leave() { --depth_; }

 private:
  base::Result<std::uint8_t> Code(std::string_view what);
  base::Result<std::uint64_t> Fixed(std::size_t n);
  base::Result<std::string_view> Take(std::uint64_t n);
  base::Result<std::uint64_t> Len(std::uint8_t code, std::string_view what, std::uint8_t fix_lo,
                                  std::uint8_t fix_hi, std::uint8_t c16, std::uint8_t c32);
  base::Error Skip(int depth);
  base::Result<MsgValue> Value(int depth);
  base::Result<std::uint64_t> IntBits(std::uint8_t code, bool& negative);

  std::string_view data_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

/// Writes MessagePack into a byte string: integers in their shortest form (non-negative signed
/// values in the unsigned forms), texts as `str`, bytes as `bin`. Never fails on its own; the
/// Error results exist so that value writers can report their own failures uniformly.
class MsgpackWriter {
 public:
  void WriteNil() { out_.push_back('\xc0'); }
  void WriteBool(bool b) { out_.push_back(b ? '\xc3' : '\xc2'); }
  void WriteArrayLen(std::size_t n);
  void WriteMapLen(std::size_t n);
  void WriteUint(std::uint64_t u);
  void WriteInt(std::int64_t i);
  void WriteString(std::string_view s);
  void WriteBytes(std::string_view b);
  /// Bytes that already are one complete MessagePack value.
  void WriteRaw(std::string_view raw) { out_.append(raw); }
  void WriteValue(const MsgValue& v);

  [[nodiscard]] const std::string& bytes() const& { return out_; }
  [[nodiscard]] std::string bytes() && { return std::move(out_); }

 private:
  void Big(std::uint8_t code, std::uint64_t v, int n);
  void Header(std::size_t n, std::uint8_t fix, std::size_t fix_max, std::uint8_t c8,
              std::uint8_t c16, std::uint8_t c32);
  std::string out_{};
};

}  // namespace plovet::macaroon

// The raw-span JSON scanner.
#include "lib/base/json_scan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lib/base/json.h"
#include "lib/base/text.h"

namespace plovet::base {

namespace {

constexpr int kMaxScanDepth = 512;

// Bytes that stand for themselves inside a string: all but controls, '"' and '\\'.
constexpr auto kPlain = [] {
  std::array<bool, 256> plain{};
  for (std::size_t c = 0x20; c < 256; ++c) {
    plain[c] = c != '"' && c != '\\';
  }
  return plain;
}();

class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}

  void Blanks() {
    while (pos_ < s_.size() &&
           (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) {
      ++pos_;
    }
  }

  base::Error Fail(std::string_view what) const {
    if (pos_ >= s_.size()) return base::New("unexpected end of JSON input");
    return base::Errorf("invalid character {:?} {}", s_[pos_], what);
  }

  // Skips one value starting at pos_ (no leading blanks).
  base::Error Value(int depth) {
    if (depth > kMaxScanDepth) return base::New("exceeded max depth");
    if (pos_ >= s_.size()) return Fail("");
    const char c = s_[pos_];
    if (c == '"') return String();
    if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++pos_;
      Blanks();
      if (pos_ < s_.size() && s_[pos_] == close) {
        ++pos_;
        return {};
      }
      for (;;) {
        Blanks();
        std::string_view key;
        if (c == '{') {
          if (pos_ >= s_.size() || s_[pos_] != '"')
            return Fail("looking for beginning of object key string");
          const std::size_t key_start = pos_;
          if (base::Error err = String()) return err;
          key = s_.substr(key_start, pos_ - key_start);
          Blanks();
          if (pos_ >= s_.size() || s_[pos_] != ':') return Fail("after object key");
          ++pos_;
          Blanks();
        }
        const std::size_t start = pos_;
        const bool delimit = depth == 0 && delimit_only_ != nullptr && *delimit_only_ &&
                             pos_ < s_.size() && (s_[pos_] == '{' || s_[pos_] == '[') &&
                             (*delimit_only_)(key);
        if (base::Error err = delimit ? Brackets() : Value(depth + 1)) return err;
        if (depth == 0 && elements_ != nullptr) {
          elements_->push_back({key, s_.substr(start, pos_ - start)});
        }
        Blanks();
        if (pos_ >= s_.size()) return Fail("");
        if (s_[pos_] == ',') {
          ++pos_;
          continue;
        }
        if (s_[pos_] == close) {
          ++pos_;
          return {};
        }
        return Fail(c == '{' ? "after object key:value pair" : "after array element");
      }
    }
    if (c == '-' || (c >= '0' && c <= '9')) return Number();
    for (std::string_view lit : {"true", "false", "null"}) {
      if (s_.substr(pos_, lit.size()) == lit) {
        pos_ += lit.size();
        return {};
      }
    }
    return Fail("looking for beginning of value");
  }

  base::Error String() {
    ++pos_;
    while (pos_ < s_.size()) {
      pos_ = SkipPlain(pos_);
      if (pos_ >= s_.size()) break;
      const auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return {};
      }
      if (c < 0x20) return Fail("in string literal");
      if (c == '\\') {
        ++pos_;
        if (pos_ >= s_.size()) break;
        const char e = s_[pos_];
        if (e == 'u') {
          for (int i = 1; i <= 4; ++i) {
            if (pos_ + static_cast<std::size_t>(i) >= s_.size() ||
                !std::isxdigit(
                    static_cast<unsigned char>(s_[pos_ + static_cast<std::size_t>(i)]))) {
              pos_ += static_cast<std::size_t>(i);
              return Fail("in \\u hexadecimal character escape");
            }
          }
          pos_ += 4;
        } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
          return Fail("in string escape code");
        }
      }
      ++pos_;
    }
    return base::New("unexpected end of JSON input");
  }

  base::Error Number() {
    const auto digits = [&] {
      const std::size_t start = pos_;
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9')
        ++pos_;
      return pos_ > start;
    };
    if (s_[pos_] == '-') ++pos_;
    if (pos_ < s_.size() && s_[pos_] == '0') {
      ++pos_;
    } else if (!digits()) {
      return Fail("in numeric literal");
    }
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      if (!digits()) return Fail("after decimal point in numeric literal");
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (!digits()) return Fail("in exponent of numeric literal");
    }
    return {};
  }

  // Skips the object or array at pos_ by its strings and brackets alone, checking that the
  // brackets pair; nothing else is looked at. 64 bytes at a time: the quotes of a block
  // tell which of its bytes are inside strings, so that only the brackets outside them are
  // taken one by one. A block with a backslash is taken byte by byte from its first stop.
  base::Error Brackets() {
    std::string closers;  // of the levels open, innermost last
    bool in_string = false;
    std::size_t pos = pos_;
    while (pos < s_.size()) {
      const std::size_t n = std::min<std::size_t>(64, s_.size() - pos);
      const BlockMasks m = Masks(pos, n);
      std::size_t next = pos + n;
      std::uint64_t stops = m.bracket;
      // Whether a string goes on into the next block, when this block's quotes tell at once.
      std::optional<bool> in_string_after;
      if (m.backslash == 0) {
        // Bit i of the running XOR of the quote bits is set from an opening quote up to its
        // closing one; the last bit says whether a string goes on into the next block.
        std::uint64_t inside = m.quote ^ (m.quote << 1U);
        inside ^= inside << 2U;
        inside ^= inside << 4U;
        inside ^= inside << 8U;
        inside ^= inside << 16U;
        inside ^= inside << 32U;
        if (in_string) inside = ~inside;
        in_string_after = (inside >> 63U) != 0;
        stops &= ~inside;
        // The brackets left are outside strings.
        in_string = false;
      } else {
        stops |= m.quote | m.backslash;
      }
      while (stops != 0) {
        const std::size_t at = pos + static_cast<std::size_t>(__builtin_ctzll(stops));
        stops &= stops - 1;
        const char c = s_[at];
        if (c == '"') {
          in_string = !in_string;
        } else if (c == '\\') {
          if (in_string) {
            // The byte after it is escaped: the next block starts beyond.
            next = at + 2;
            break;
          }
        } else if (in_string) {
          continue;
        } else if (c == '{' || c == '[') {
          closers += c == '{' ? '}' : ']';
        } else if (closers.empty() || c != closers.back()) {
          pos_ = at;
          return Fail("after object key:value pair");
        } else {
          closers.pop_back();
          if (closers.empty()) {
            pos_ = at + 1;
            return {};
          }
        }
      }
      if (in_string_after) in_string = *in_string_after;
      pos = next;
    }
    pos_ = s_.size();
    return base::New("unexpected end of JSON input");
  }

  // Bit i set where the byte at pos + i (i < n <= 64) is a quote, a backslash, a bracket.
  struct BlockMasks {
    std::uint64_t quote = 0;
    std::uint64_t backslash = 0;
    std::uint64_t bracket = 0;
  };
  [[nodiscard]] BlockMasks Masks(std::size_t pos, std::size_t n) const {
    BlockMasks m;
#if defined(__SSE2__)
    if (n == 64) {
      for (unsigned k = 0; k < 4; ++k) {
        const __m128i v =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(s_.data() + pos + 16 * k));
        // Setting the 0x20 bit turns '[' into '{' and ']' into '}', and no other byte into
        // either.
        const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));
        const auto bits = [k](__m128i eq) {
          return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(eq)))
                 << (16 * k);
        };
        m.quote |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
        m.backslash |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
        m.bracket |= bits(_mm_or_si128(_mm_cmpeq_epi8(folded, _mm_set1_epi8('{')),
                                       _mm_cmpeq_epi8(folded, _mm_set1_epi8('}'))));
      }
      return m;
    }
#endif
    for (std::size_t i = 0; i < n; ++i) {
      const char c = s_[pos + i];
      const std::uint64_t bit = std::uint64_t{1} << i;
      if (c == '"') m.quote |= bit;
      if (c == '\\') m.backslash |= bit;
      if ((c | 0x20) == '{' || (c | 0x20) == '}') m.bracket |= bit;
    }
    return m;
  }

  // The first position from `pos` on of a byte that is not plain in a string. Long texts are
  // mostly strings, so sixteen bytes are looked at in one step where the machine allows.
  [[nodiscard]] std::size_t SkipPlain(std::size_t pos) const {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i last_control = _mm_set1_epi8(0x1f);
    while (s_.size() - pos >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s_.data() + pos));
      // max(v, 0x1f) == 0x1f where the byte is a control.
      const __m128i stop =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                       _mm_cmpeq_epi8(_mm_max_epu8(v, last_control), last_control));
      if (const int mask = _mm_movemask_epi8(stop); mask != 0) {
        return pos + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
      }
      pos += 16;
    }
#endif
    while (pos < s_.size() && kPlain[static_cast<unsigned char>(s_[pos])]) {
      ++pos;
    }
    return pos;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  // When set, the outermost value's elements are added as they are scanned: the key's source
  // text (empty in an array) and the value's.
  std::vector<std::pair<std::string_view, std::string_view>>* elements_ = nullptr;
  // When set, the outermost object's members it picks are only delimited (Brackets).
  const DelimitOnly* delimit_only_ = nullptr;
};

// Scans `text` as one value, gathering its elements in the same pass when `elements` is set.
base::Result<std::string_view> ScanWithElements(
    std::string_view text, std::vector<std::pair<std::string_view, std::string_view>>* elements,
    const DelimitOnly* delimit_only = nullptr) {
  Scanner sc(text);
  sc.elements_ = elements;
  sc.delimit_only_ = delimit_only;
  sc.Blanks();
  const std::size_t start = sc.pos_;
  if (base::Error err = sc.Value(0)) return err;
  const std::size_t end = sc.pos_;
  sc.Blanks();
  if (sc.pos_ != text.size()) return sc.Fail("after top-level value");
  return text.substr(start, end - start);
}

}  // namespace

base::Result<std::string_view> ScanJsonValue(std::string_view text) {
  return ScanWithElements(text, nullptr);
}

base::Result<std::string_view> ScanFirstJsonValue(std::string_view text) {
  Scanner sc(text);
  sc.Blanks();
  if (sc.pos_ == text.size()) return base::Error(base::kEOF);
  const std::size_t start = sc.pos_;
  if (base::Error err = sc.Value(0)) return err;
  return text.substr(start, sc.pos_ - start);
}

namespace {

// What a scanned JSON value is, from its first character, as decoding errors name it.
std::string_view KindOf(std::string_view value) {
  switch (value.empty() ? '\0' : value.front()) {
    case '{':
      return "an object";
    case '[':
      return "a list";
    case '"':
      return "a string";
    case 't':
    case 'f':
      return "a boolean";
    case 'n':
      return "null";
    default:
      return "a number";
  }
}

}  // namespace

base::Result<std::vector<std::string_view>> ScanJsonArray(std::string_view text) {
  std::vector<std::pair<std::string_view, std::string_view>> elements;
  auto v = ScanWithElements(text, &elements);
  if (!v.ok()) return v.error();
  if (v->empty() || v->front() != '[') {
    return base::Errorf("want a list, got {}", KindOf(*v));
  }
  std::vector<std::string_view> out;
  out.reserve(elements.size());
  for (const auto& [_, value] : elements) {
    out.push_back(value);
  }
  return out;
}

base::Result<std::vector<std::pair<std::string, std::string_view>>> ScanJsonObject(
    std::string_view text, const DelimitOnly& delimit_only) {
  std::vector<std::pair<std::string_view, std::string_view>> elements;
  auto v = ScanWithElements(text, &elements, &delimit_only);
  if (!v.ok()) return v.error();
  if (v->empty() || v->front() != '{') {
    return base::Errorf("want an object, got {}", KindOf(*v));
  }
  std::vector<std::pair<std::string, std::string_view>> out;
  out.reserve(elements.size());
  for (const auto& [key_text, value] : elements) {
    auto key = base::JsonParse(key_text);
    if (!key.ok()) return key.error();
    out.emplace_back(key->get<std::string>(), value);
  }
  return out;
}

const std::string_view* FindJsonMember(
    const std::vector<std::pair<std::string, std::string_view>>& members, std::string_view key) {
  const std::string_view* folded = nullptr;
  for (const auto& [k, v] : members) {
    if (k == key) return &v;
    if (base::EqualFold(k, key)) folded = &v;
  }
  return folded;
}

}  // namespace plovet::base

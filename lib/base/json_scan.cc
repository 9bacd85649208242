// The raw-span JSON scanner.
#include "lib/base/json_scan.h"

#include <array>
#include <cctype>

#include "lib/base/json.h"
#include "lib/base/text.h"

namespace plovet::base {

namespace {

constexpr int kMaxDepth = 512;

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
    if (depth > kMaxDepth) return base::New("exceeded max depth");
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
        if (base::Error err = Value(depth + 1)) return err;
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
      // The common bytes of a string in one tight loop: long texts are mostly strings.
      while (pos_ < s_.size() && kPlain[static_cast<unsigned char>(s_[pos_])]) {
        ++pos_;
      }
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

  std::string_view s_;
  std::size_t pos_ = 0;
  // When set, the outermost value's elements are added as they are scanned: the key's source
  // text (empty in an array) and the value's.
  std::vector<std::pair<std::string_view, std::string_view>>* elements_ = nullptr;
};

// Scans `text` as one value, gathering its elements in the same pass when `elements` is set.
base::Result<std::string_view> ScanWithElements(
    std::string_view text, std::vector<std::pair<std::string_view, std::string_view>>* elements) {
  Scanner sc(text);
  sc.elements_ = elements;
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
    std::string_view text) {
  std::vector<std::pair<std::string_view, std::string_view>> elements;
  auto v = ScanWithElements(text, &elements);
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

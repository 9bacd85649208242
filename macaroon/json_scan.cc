// The raw-span JSON scanner.
#include "macaroon/json_scan.h"

#include <cctype>

#include "lib/base/json.h"
#include "lib/base/text.h"

namespace plovet::macaroon {

namespace {

constexpr int kMaxDepth = 512;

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
        if (c == '{') {
          if (pos_ >= s_.size() || s_[pos_] != '"')
            return Fail("looking for beginning of object key string");
          if (base::Error err = String()) return err;
          Blanks();
          if (pos_ >= s_.size() || s_[pos_] != ':') return Fail("after object key");
          ++pos_;
          Blanks();
        }
        if (base::Error err = Value(depth + 1)) return err;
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
};

}  // namespace

base::Result<std::string_view> ScanJsonValue(std::string_view text) {
  Scanner sc(text);
  sc.Blanks();
  const std::size_t start = sc.pos_;
  if (base::Error err = sc.Value(0)) return err;
  const std::size_t end = sc.pos_;
  sc.Blanks();
  if (sc.pos_ != text.size()) return sc.Fail("after top-level value");
  return text.substr(start, end - start);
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
  auto v = ScanJsonValue(text);
  if (!v.ok()) return v.error();
  if (v->empty() || v->front() != '[') {
    return base::Errorf("want a list, got {}", KindOf(*v));
  }
  std::vector<std::string_view> out;
  Scanner sc(*v);
  ++sc.pos_;
  for (;;) {
    sc.Blanks();
    if (sc.s_[sc.pos_] == ']') break;
    const std::size_t start = sc.pos_;
    if (base::Error err = sc.Value(1)) return err;
    out.push_back(sc.s_.substr(start, sc.pos_ - start));
    sc.Blanks();
    if (sc.s_[sc.pos_] == ',') ++sc.pos_;
  }
  return out;
}

base::Result<std::vector<std::pair<std::string, std::string_view>>> ScanJsonObject(
    std::string_view text) {
  auto v = ScanJsonValue(text);
  if (!v.ok()) return v.error();
  if (v->empty() || v->front() != '{') {
    return base::Errorf("want an object, got {}", KindOf(*v));
  }
  std::vector<std::pair<std::string, std::string_view>> out;
  Scanner sc(*v);
  ++sc.pos_;
  for (;;) {
    sc.Blanks();
    if (sc.s_[sc.pos_] == '}') break;
    const std::size_t key_start = sc.pos_;
    if (base::Error err = sc.String()) return err;
    auto key = base::JsonParse(sc.s_.substr(key_start, sc.pos_ - key_start));
    if (!key.ok()) return key.error();
    sc.Blanks();
    ++sc.pos_;  // ':' (checked by ScanJsonValue)
    sc.Blanks();
    const std::size_t start = sc.pos_;
    if (base::Error err = sc.Value(1)) return err;
    out.emplace_back(key->get<std::string>(), sc.s_.substr(start, sc.pos_ - start));
    sc.Blanks();
    if (sc.s_[sc.pos_] == ',') ++sc.pos_;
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

}  // namespace plovet::macaroon

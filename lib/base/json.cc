// JSON writing, parsing and lenient record decoding.
#include "lib/base/json.h"

#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "lib/base/floatfmt.h"
#include "lib/base/quote.h"
#include "lib/base/text.h"
#include "lib/base/utf8.h"

namespace plovet::base {
namespace {

// Turns JSON values into text, text into values, and values into record fields. Writer walks a
// value recursively and appends to one string, with WriteString escaping keys and string values
// alike. Parser is a recursive descent over a single cursor; a failing step stores its error and
// returns false, which unwinds the whole parse. JsonReader looks up members for the decoding
// templates, and readers of nested records share one error slot with their parent, so the first
// failure anywhere is the one reported.
constexpr char kHex[] = "0123456789abcdef";

// Appends `s` in double quotes. ASCII is handled byte by byte and the rest one decoded character
// at a time, so the index moves by the size of what was decoded.
void WriteString(std::string& out, std::string_view s) {
  out.push_back('"');
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      switch (b) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '<':
        case '>':
        case '&':
          out += "\\u00";
          out.push_back(kHex[b >> 4]);
          out.push_back(kHex[b & 15]);
          break;
        default:
          if (b < 0x20) {
            out += "\\u00";
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 15]);
          } else {
            out.push_back(static_cast<char>(b));
          }
      }
      ++i;
      continue;
    }
    const DecodedRune d = DecodeRune(s, i);
    // The size tells a bad byte from a genuine U+FFFD in the text, which takes three bytes in
    // UTF-8 and is copied as it stands.
    if (d.rune == kRuneError && d.size == 1) {
      out += "\\ufffd";
    } else if (d.rune == 0x2028 || d.rune == 0x2029) {
      out += d.rune == 0x2028 ? "\\u2028" : "\\u2029";
    } else {
      out.append(s.substr(i, d.size));
    }
    i += d.size;
  }
  out.push_back('"');
}

// A template because the ordered and the sorted JSON types are distinct classes with the same
// interface; both use the same value_t enumeration.
template <class J>
class Writer {
 public:
  // A negative indent counts as compact, which also keeps the cast to size_t in Newline from
  // producing a huge count.
  explicit Writer(int indent) : indent_(indent < 0 ? 0 : indent) {}

  // `depth` is the number of containers around `v`. It only drives indentation, and recursion goes
  // as deep as the value does.
  void Value(const J& v, int depth) {
    switch (v.type()) {
      case nlohmann::json::value_t::object:
        Object(v, depth);
        break;
      case nlohmann::json::value_t::array:
        Array(v, depth);
        break;
      case nlohmann::json::value_t::string:
        WriteString(out_, v.template get_ref<const std::string&>());
        break;
      case nlohmann::json::value_t::boolean:
        out_ += v.template get<bool>() ? "true" : "false";
        break;
      case nlohmann::json::value_t::number_integer:
        out_ += std::to_string(v.template get<std::int64_t>());
        break;
      case nlohmann::json::value_t::number_unsigned:
        out_ += std::to_string(v.template get<std::uint64_t>());
        break;
      case nlohmann::json::value_t::number_float:
        out_ += FormatJsonFloat(v.template get<double>());
        break;
      case nlohmann::json::value_t::null:
      case nlohmann::json::value_t::binary:
      case nlohmann::json::value_t::discarded:
        out_ += "null";
        break;
    }
  }

  // Moves the buffer out, so it is called once, after the last Value.
  std::string Take() { return std::move(out_); }

 private:
  void Newline(int depth) {
    // In compact form this writes nothing, so Object and Array can call it unconditionally. With
    // indent 2, depth 2 gives a line break and four spaces.
    if (indent_ == 0) return;
    out_.push_back('\n');
    out_.append(static_cast<std::size_t>(depth) * static_cast<std::size_t>(indent_), ' ');
  }

  void Object(const J& v, int depth) {
    // Returning before any Newline call keeps an empty container on one line in the indented form
    // too.
    if (v.empty()) {
      out_ += "{}";
      return;
    }
    out_.push_back('{');
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (!first) out_.push_back(',');
      first = false;
      Newline(depth + 1);
      WriteString(out_, it.key());
      out_ += indent_ == 0 ? ":" : ": ";
      Value(it.value(), depth + 1);
    }
    // Members sit at depth + 1, while the closing brace goes back to the depth of the object
    // itself.
    Newline(depth);
    out_.push_back('}');
  }

  void Array(const J& v, int depth) {
    if (v.empty()) {
      out_ += "[]";
      return;
    }
    out_.push_back('[');
    bool first = true;
    for (const auto& item : v) {
      if (!first) out_.push_back(',');
      first = false;
      Newline(depth + 1);
      Value(item, depth + 1);
    }
    Newline(depth);
    out_.push_back(']');
  }

  int indent_ = 0;
  std::string out_;
};

// ---- parsing ----

constexpr int kMaxDepth = 1000;

// Go's way of showing one offending byte: 'x', '\n', '\''.
std::string QuoteChar(unsigned char c) {
  // Both quote characters are settled here: between single quotes it is the single one that needs
  // a backslash, not the double one.
  if (c == '\'') return "'\\''";
  if (c == '"') return "'\"'";
  std::string out = "'";
  // The byte's own value is passed as the rune, so the first byte of a multi-byte character is
  // shown by itself, not decoded.
  AppendQuotedRune(out, c);
  out.push_back('\'');
  return out;
}

using Members = std::vector<std::pair<std::string, Json>>;

// Moves `members` into `object`, keeping each key only at its last occurrence: a repeated key
// takes the place of the earlier one, as the last value wins. Linear in the number of members.
// The members are gathered first because the object's own look-up is linear, and because a
// growing object copies its members (their keys are const) where a vector of pairs moves them.
void MoveMembers(Members& members, Json::object_t& object) {
  const std::size_t n = members.size();
  bool repeated = false;
  // At most 28 comparisons for eight members, and the loops end at the first repeat found.
  if (n <= 8) {
    // Small objects, nearly all of them, are checked without allocating.
    for (std::size_t i = 0; i < n && !repeated; ++i) {
      for (std::size_t j = i + 1; j < n && !repeated; ++j) {
        repeated = members[i].first == members[j].first;
      }
    }
  } else {
    // Here the flag means only that keys may repeat; the map below finds out.
    repeated = true;
  }
  std::vector<bool> keep;
  std::size_t kept = n;
  if (repeated) {
    keep.assign(n, true);
    // The map's keys are views into `members`, so no key may be moved until the last loop, when
    // the map is no longer consulted.
    std::unordered_map<std::string_view, std::size_t> last;
    last.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      auto [it, fresh] = last.try_emplace(members[i].first, i);
      if (!fresh) {
        // For keys a, b, a the first a is dropped when the third member arrives, giving keep =
        // {false, true, true} and kept = 2. The object then holds b before a.
        keep[it->second] = false;
        it->second = i;
      }
    }
    kept = last.size();
  }
  // Reserving the exact count prevents reallocation while appending, and with it the copying of
  // members already placed.
  object.reserve(kept);
  for (std::size_t i = 0; i < n; ++i) {
    if (keep.empty() || keep[i]) {
      // emplace_back skips the duplicate search, which is valid only because repeats were removed
      // above.
      object.emplace_back(std::move(members[i].first), std::move(members[i].second));
    }
  }
}

// The parsing methods share `pos_`: each starts at its first character and, on success, leaves the
// cursor just past what it consumed. On false, `error_` holds the reason and the partly filled
// output is to be discarded.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  Result<Json> Document() {
    Json v;
    if (!Value(v, 0)) return error_;
    SkipBlank();
    // Anything but blanks after the value is an error, so "1 2" fails at the 2.
    if (pos_ < s_.size()) {
      Invalid("after top-level value");
      return error_;
    }
    return v;
  }

 private:
  // Returns false, as Invalid does, so that a caller can record the error and give up in one
  // statement.
  bool Eof() {
    error_ = New("unexpected end of JSON input");
    return false;
  }
  // Quotes the byte at `pos_`, so the cursor must be on the offending byte and inside the text.
  // Callers test for the end first and report that through Eof.
  bool Invalid(std::string_view context) {
    error_ =
        Errorf("invalid character {} {}", QuoteChar(static_cast<unsigned char>(s_[pos_])), context);
    return false;
  }

  void SkipBlank() {
    while (pos_ < s_.size() &&
           (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) {
      ++pos_;
    }
  }

  bool Value(Json& out, int depth) {
    SkipBlank();
    if (pos_ >= s_.size()) return Eof();
    const char c = s_[pos_];
    switch (c) {
      case '{':
        // The depth grows only on entering a container. An outermost object or array has depth 1,
        // so 1000 nested levels pass and the next one fails.
        return Object(out, depth + 1);
      case '[':
        return Array(out, depth + 1);
      case '"': {
        std::string str;
        if (!String(str)) return false;
        out = std::move(str);
        return true;
      }
      case 't':
        return Literal("true", Json(true), out);
      case 'f':
        return Literal("false", Json(false), out);
      case 'n':
        return Literal("null", Json(nullptr), out);
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return Number(out);
        return Invalid("looking for beginning of value");
    }
  }

  bool Literal(std::string_view word, Json value, Json& out) {
    // Starts at 1 because Value chose the word by its first character.
    for (std::size_t i = 1; i < word.size(); ++i) {
      if (pos_ + i >= s_.size()) {
        pos_ += i;
        return Eof();
      }
      if (s_[pos_ + i] != word[i]) {
        // Moves to the mismatch so that Invalid quotes the right byte: "trie" reports 'i' with 'u'
        // expected.
        pos_ += i;
        return Invalid(fmt::format("in literal {} (expecting '{}')", word, word[i]));
      }
    }
    pos_ += word.size();
    out = std::move(value);
    return true;
  }

  bool Digit() const { return pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9'; }

  void SkipDigits() {
    while (Digit()) {
      ++pos_;
    }
  }

  // Checks the number's syntax and moves past it; `integral` tells whether it had neither
  // fraction nor exponent.
  bool ScanNumber(bool& integral) {
    integral = true;
    if (s_[pos_] == '-') {
      ++pos_;
      if (pos_ >= s_.size()) return Eof();
      if (!Digit()) return Invalid("in numeric literal");
    }
    // A leading zero stands alone. For "01" the scan ends after the 0, and the caller then rejects
    // the 1 as a stray character.
    if (s_[pos_] == '0') {
      ++pos_;
    } else {
      SkipDigits();
    }
    if (pos_ < s_.size() && s_[pos_] == '.') {
      integral = false;
      ++pos_;
      if (pos_ >= s_.size()) return Eof();
      if (!Digit()) return Invalid("after decimal point in numeric literal");
      SkipDigits();
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      integral = false;
      ++pos_;
      // The sign is optional, but a digit must follow: "1e+" ends in Eof and "1e+x" in Invalid.
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (pos_ >= s_.size()) return Eof();
      if (!Digit()) return Invalid("in exponent of numeric literal");
      SkipDigits();
    }
    return true;
  }

  bool Number(Json& out) {
    const std::size_t start = pos_;
    bool integral = true;
    if (!ScanNumber(integral)) return false;
    // Conversion works on the exact slice that passed the scan, so from_chars does not have to
    // judge the syntax.
    out = NumberValue(s_.substr(start, pos_ - start), integral);
    return true;
  }

  // The value of well-formed number text: an integer when it is integral and fits int64 or
  // uint64, a double otherwise.
  static Json NumberValue(std::string_view text, bool integral) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (integral && *first == '-') {
      std::int64_t i = 0;
      if (auto r = std::from_chars(first, last, i); r.ec == std::errc()) return i;
    } else if (integral) {
      std::uint64_t u = 0;
      if (auto r = std::from_chars(first, last, u); r.ec == std::errc()) {
        // Signed is preferred whenever it fits, so 5 and -5 have the same JSON type. Only values
        // from 9223372036854775808 to 18446744073709551615 stay unsigned; a larger integer falls
        // through to double.
        if (u <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(u);
        return u;
      }
    }
    double d = 0;
    if (auto r = std::from_chars(first, last, d); r.ec == std::errc()) return d;
    // Beyond the double range: the wider type rounds to infinity or zero as it should.
    long double ld = 0;
    std::from_chars(first, last, ld);
    return static_cast<double>(ld);
  }

  // Reads four hex digits of either case, starting after the 'u'. A bad character is left under
  // the cursor for Invalid to quote.
  bool Hex4(char32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      if (pos_ >= s_.size()) return Eof();
      const char c = s_[pos_];
      int v = -1;
      if (c >= '0' && c <= '9') v = c - '0';
      if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
      if (v < 0) return Invalid("in \\u hexadecimal character escape");
      // Each digit shifts the value by four bits, so 00e9 gives 0xE9.
      out = out * 16 + static_cast<char32_t>(v);
      ++pos_;
    }
    return true;
  }

  // One escape sequence, at the backslash.
  bool Escape(std::string& out) {
    ++pos_;
    if (pos_ >= s_.size()) return Eof();
    const char e = s_[pos_];
    ++pos_;
    switch (e) {
      case '"':
        out.push_back('"');
        return true;
      case '\\':
        out.push_back('\\');
        return true;
      case '/':
        out.push_back('/');
        return true;
      case 'b':
        out.push_back('\b');
        return true;
      case 'f':
        out.push_back('\f');
        return true;
      case 'n':
        out.push_back('\n');
        return true;
      case 'r':
        out.push_back('\r');
        return true;
      case 't':
        out.push_back('\t');
        return true;
      case 'u':
        break;
      default:
        // Steps back onto the character after the backslash, which is the one to quote.
        --pos_;
        return Invalid("in string escape code");
    }
    char32_t r = 0;
    if (!Hex4(r)) return false;
    // The cursor is at most at the end of the text here, so substr cannot throw; near the end it
    // returns a shorter view that fails the comparison.
    if (r >= 0xD800 && r < 0xDC00 && s_.substr(pos_, 2) == "\\u") {
      // A high surrogate pairs with an immediately following low one; otherwise it stands
      // alone and the next escape is read on its own.
      const std::size_t save = pos_;
      pos_ += 2;
      char32_t lo = 0;
      if (!Hex4(lo)) return false;
      if (lo >= 0xDC00 && lo < 0xE000) {
        r = 0x10000 + ((r - 0xD800) << 10) + (lo - 0xDC00);
      } else {
        pos_ = save;
        r = kRuneError;
      }
    } else if (r >= 0xD800 && r < 0xE000) {
      r = kRuneError;
    }
    AppendRune(out, r);
    return true;
  }

  // Appends the decoded text of a key or a string value to `out`, which callers pass in empty.
  bool String(std::string& out) {
    ++pos_;  // opening quote
    while (true) {
      if (pos_ >= s_.size()) return Eof();
      const auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      // Raw control characters, line breaks and tabs included, are rejected; they have to come as
      // escapes.
      if (c < 0x20) return Invalid("in string literal");
      if (c == '\\') {
        if (!Escape(out)) return false;
        continue;
      }
      if (c < 0x80) {
        out.push_back(static_cast<char>(c));
        ++pos_;
        continue;
      }
      const DecodedRune d = DecodeRune(s_, pos_);
      if (d.rune == kRuneError && d.size == 1) {
        // One replacement per undecodable byte, after which the cursor moves by that one byte and
        // decoding resumes.
        AppendRune(out, kRuneError);
      } else {
        out.append(s_.substr(pos_, d.size));
      }
      pos_ += d.size;
    }
  }

  bool Object(Json& out, int depth) {
    // Checked before anything is consumed or recursed into, which bounds the stack that hostile or
    // broken nesting can use.
    if (depth > kMaxDepth) {
      error_ = New("exceeded max depth");
      return false;
    }
    ++pos_;  // '{'
    out = Json::object();
    SkipBlank();
    // A closing brace is accepted only here or after a member. After a comma the loop demands a
    // key, so {"a":1,} is an error.
    if (pos_ < s_.size() && s_[pos_] == '}') {
      ++pos_;
      return true;
    }
    Members members;
    while (true) {
      SkipBlank();
      if (pos_ >= s_.size()) return Eof();
      if (s_[pos_] != '"') return Invalid("looking for beginning of object key string");
      std::string key;
      if (!String(key)) return false;
      SkipBlank();
      if (pos_ >= s_.size()) return Eof();
      if (s_[pos_] != ':') return Invalid("after object key");
      ++pos_;
      Json value;
      if (!Value(value, depth)) return false;
      members.emplace_back(std::move(key), std::move(value));
      SkipBlank();
      if (pos_ >= s_.size()) return Eof();
      if (s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (s_[pos_] == '}') {
        ++pos_;
        // Runs once the object is complete, since only then is the last occurrence of a key known.
        MoveMembers(members, out.get_ref<Json::object_t&>());
        return true;
      }
      return Invalid("after object key:value pair");
    }
  }

  bool Array(Json& out, int depth) {
    if (depth > kMaxDepth) {
      error_ = New("exceeded max depth");
      return false;
    }
    ++pos_;  // '['
    out = Json::array();
    SkipBlank();
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      return true;
    }
    while (true) {
      Json item;
      // Value also rejects a trailing comma: in [1,] it meets ']' where a value must begin.
      if (!Value(item, depth)) return false;
      out.push_back(std::move(item));
      SkipBlank();
      if (pos_ >= s_.size()) return Eof();
      if (s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (s_[pos_] == ']') {
        ++pos_;
        return true;
      }
      return Invalid("after array element");
    }
  }

  // Only a view, so the text must outlive the parser; parsed strings are built as separate copies.
  std::string_view s_;
  std::size_t pos_ = 0;
  Error error_;
};

}  // namespace

std::string JsonDump(const Json& v, JsonStyle style) {
  Writer<Json> w(style.indent);
  w.Value(v, 0);
  return w.Take();
}

std::string JsonDump(const nlohmann::json& v, JsonStyle style) {
  Writer<nlohmann::json> w(style.indent);
  w.Value(v, 0);
  return w.Take();
}

// The reference access requires an object and throws on another type. A key that is already
// present would be stored twice, and JsonDump would write both members.
void JsonAppendMember(Json& object, std::string key, Json value) {
  object.get_ref<Json::object_t&>().emplace_back(std::move(key), std::move(value));
}

Result<Json> JsonParse(std::string_view text) {
  return Parser(text).Document();
}

// Null leaves `object_` unset without an error, so each Find returns nullptr and fields keep their
// values.
JsonReader::JsonReader(const Json& value) : first_(std::make_shared<Error>()) {
  if (value.is_object()) {
    object_ = &value;
  } else if (!value.is_null()) {
    *first_ = Errorf("want an object, got {}", detail::JsonKind(value));
  }
}

JsonReader::JsonReader(const Json* object, std::string path, std::shared_ptr<Error> first)
    : object_(object), path_(std::move(path)), first_(std::move(first)) {}

// Scans to the end instead of stopping at a match, because the last one wins: with "name" then
// "NAME", a search for "name" returns the second, although the first is exact. The pointer leads
// into the object being read.
const Json* JsonReader::Find(std::string_view key) const {
  if (object_ == nullptr) return nullptr;
  const Json* found = nullptr;
  for (auto it = object_->begin(); it != object_->end(); ++it) {
    if (it.key() == key || EqualFold(it.key(), key)) found = &it.value();
  }
  return found;
}

// Can be const because it writes through the shared pointer, not to the reader. An error set by a
// nested reader is therefore visible in its parent at once.
void JsonReader::Fail(Error err) const {
  if (!*first_) *first_ = std::move(err);
}

void JsonReader::TypeError(std::string_view got, std::string_view want,
                           std::string_view field) const {
  std::string path = path_;
  // An empty field stands for the value itself. With path "a" and field "b" the message names a.b;
  // with neither, the "field" prefix is dropped.
  if (!field.empty()) {
    if (!path.empty()) path.push_back('.');
    path.append(field);
  }
  if (path.empty()) {
    Fail(Errorf("want {}, got {}", want, got));
  } else {
    Fail(Errorf("field {}: want {}, got {}", path, want, got));
  }
}

JsonReader JsonReader::Nested(const Json& value, std::string_view field) const {
  std::string path = path_;
  if (!path.empty()) path.push_back('.');
  path.append(field);
  // A non-object yields a reader without members and records no error here; ReadComposite checks
  // the type before calling.
  return JsonReader(value.is_object() ? &value : nullptr, std::move(path), first_);
}

namespace detail {

std::string_view JsonKind(const Json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::array:
      return "a list";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return "a number";
    default:
      return "null";
  }
}

// Unsigned is tested first because is_number_integer is also true for unsigned values, and those
// above the int64 range would come out wrong through the signed branch.
std::string JsonNumberText(const Json& v) {
  if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
  if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
  if (v.is_number_float()) return FormatJsonFloat(v.get<double>());
  return JsonDump(v);
}

bool ReadTime(const Json& v, Time& out, JsonReader& r, std::string_view field) {
  // Requires a string, as get_ref throws on another type; ReadScalar has checked that.
  const std::string& text = v.get_ref<const std::string&>();
  auto t = ParseRFC3339(text);
  if (!t.ok()) {
    // JsonDump supplies the quoted and escaped form of the text for the message. `out` is not
    // touched on this path.
    r.TypeError(JsonDump(v), Want<Time>(), field);
    return false;
  }
  out = *t;
  return true;
}

// The static gives callers a reference that stays valid after the call. DecodeParsedJson uses it
// to make a reader that only collects errors when the top-level value is not a record.
const Json& NullJson() {
  static const Json null_json;
  return null_json;
}

}  // namespace detail
}  // namespace plovet::base

// JSON text in the byte form stored records and peers use, and lenient decoding of records.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "lib/base/error.h"
#include "lib/base/timefmt.h"

namespace plovet::base {

/// JSON values keep their members in document (or insertion) order.
using Json = nlohmann::ordered_json;

struct JsonStyle {
  /// 0 for the compact form; otherwise spaces per level, with "key": value and one member or
  /// element per line.
  int indent = 0;
};

/// The text of `v`: compact, or indented with "{}" and "[]" for empty containers; no final
/// newline. Strings escape `"` `\` \b \f \n \r \t as such, other bytes below 0x20 as \u00xx,
/// "<" ">" "&" as \u003c \u003e \u0026 (in keys too), U+2028/U+2029 as \u2028/\u2029, and each
/// byte of invalid UTF-8 as \ufffd; everything else is written raw. Floats use the shortest
/// digits (exponent form below 1e-6 and from 1e21); NaN and infinities, which have no JSON
/// form, are written as null. Never throws.
std::string JsonDump(const Json& v, JsonStyle style = {});
std::string JsonDump(const nlohmann::json& v, JsonStyle style = {});

/// Adds the member `key` at the end of `object`, which must be an object not holding `key` yet
/// (keys from a map, say): unlike operator[], it does not search the members first, whose
/// look-up in an ordered object is linear.
void JsonAppendMember(Json& object, std::string key, Json value);

/// Parses one JSON value (surrounding blanks allowed). Integers that fit int64 or uint64 stay
/// integers, other numbers become doubles (±inf beyond the double range); invalid UTF-8 and lone
/// surrogate escapes in strings become U+FFFD; a repeated key keeps the last value. Nesting is
/// limited to 1000 levels ("exceeded max depth"). Errors read "unexpected end of JSON input",
/// "invalid character 'x' looking for beginning of value", "... after object key",
/// "... after object key:value pair", "... after array element", "... after top-level value",
/// "... in string literal", "... in literal true (expecting 'r')", "... in numeric literal" and
/// the like. Never throws.
Result<Json> JsonParse(std::string_view text);

class JsonReader;

namespace detail {
template <class T>
bool ReadJsonValue(const Json& v, T& out, JsonReader& r, std::string_view field);
}  // namespace detail

/// Reads record fields from a JSON object the lenient way: a member matches a field's key
/// exactly or ASCII case-insensitively (when several members match, the last in document order
/// wins); unknown members are ignored; a missing member or null leaves the field as it is (null
/// clears optionals, vectors, maps and Json fields); a member of the wrong JSON type leaves the
/// field alone and records an error, while the other fields are still read. Integers must be
/// integral and in the field's range (5.0, 1e3 and 300 into uint8 are type errors).
///
/// Only the first error is kept, with the text "field <path>: want <what>, got <kind>" (just
/// "want <what>, got <kind>" for a value that is no field), <path> being the dotted keys from
/// the outermost record, <what> what the field takes ("a list", "a string", "true or false",
/// "a whole number from 0 to 255", "an object", "a time in RFC 3339 form") and <kind> what came
/// ("a string", "a number", the number itself when it does not fit, "a boolean", "a list", "an
/// object", a time text that does not parse in double quotes).
///
/// Field types: bool, std::string, integer types, double, float, base::Time (RFC 3339 string),
/// Json (any value), std::optional<T>, std::vector<T>, std::map<std::string, T>, and records: a
/// type R with a `void ReadJson(JsonReader&, R&)` found by argument-dependent lookup.
class JsonReader {
 public:
  /// Reads members of `value` (the outermost record), which must outlive the reader. Null reads as
  /// an object without members; any other non-object is an error "want an object, got <kind>".
  explicit JsonReader(const Json& value);

  /// Reads member `key` into `field` by the rules above. Returns *this for chaining.
  template <class T>
  JsonReader& Get(std::string_view key, T& field) {
    if (const Json* v = Find(key); v != nullptr) detail::ReadJsonValue(*v, field, *this, key);
    return *this;
  }

  /// The member that `key` matches, or nullptr.
  [[nodiscard]] const Json* Find(std::string_view key) const;
  /// The object whose members are read, for a record that keeps the members it does not know;
  /// nullptr when the value read is null.
  [[nodiscard]] const Json* Object() const { return object_; }
  /// The first error of this record and all records read through it; success when none.
  [[nodiscard]] Error error() const { return *first_; }
  /// Keeps `err` unless an error is already kept.
  void Fail(Error err) const;
  /// A type error for the member `field` of this record: `want` is what the field takes, `got`
  /// what came.
  void TypeError(std::string_view got, std::string_view want, std::string_view field) const;

  /// The reader of a nested record at member `field`: same error slot, path extended.
  [[nodiscard]] JsonReader Nested(const Json& value, std::string_view field) const;

 private:
  JsonReader(const Json* object, std::string path, std::shared_ptr<Error> first);

  const Json* object_ = nullptr;
  std::string path_;
  std::shared_ptr<Error> first_;
};

/// Parses `text` and reads it into `out` with ReadJson(reader, out); a syntax error comes first
/// and leaves `out` untouched, a top-level null leaves it untouched without error.
template <class T>
Error DecodeJson(std::string_view text, T& out);
/// The same for a value parsed already (JsonParse), so that one parse serves several readers.
template <class T>
Error DecodeParsedJson(const Json& parsed, T& out);

// ---- implementation ----

namespace detail {

/// The kind of a JSON value as decoding errors name it ("a list", "a string", "null").
std::string_view JsonKind(const Json& v);
/// The text of a number, for errors about a number that does not fit.
std::string JsonNumberText(const Json& v);

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

template <class T>
std::string WholeNumberRange() {
  if constexpr (sizeof(T) >= 8) {
    return std::is_signed_v<T> ? "" : " from 0";
  } else {
    return fmt::format(" from {} to {}", std::numeric_limits<T>::min(),
                       std::numeric_limits<T>::max());
  }
}

/// What a field of type T takes, as decoding errors name it ("a list", "a whole number from 0
/// to 255").
template <class T>
std::string Want() {
  if constexpr (std::is_same_v<T, bool>) {
    return "true or false";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "a string";
  } else if constexpr (std::is_floating_point_v<T>) {
    return "a number";
  } else if constexpr (std::is_integral_v<T>) {
    return "a whole number" + WholeNumberRange<T>();
  } else if constexpr (std::is_same_v<T, Time>) {
    return "a time in RFC 3339 form";
  } else if constexpr (std::is_same_v<T, Json>) {
    return "any value";
  } else if constexpr (IsOptional<T>::value) {
    return Want<typename T::value_type>();
  } else if constexpr (IsVector<T>::value) {
    return "a list";
  } else {
    return "an object";
  }
}

/// Stores the integer held by `v` in `out` when it fits; false otherwise.
template <class T>
bool FitInteger(const Json& v, T& out) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(u);
    return true;
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if constexpr (std::is_signed_v<T>) {
      if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          i > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
        return false;
      }
    } else {
      if (i < 0 || static_cast<std::uint64_t>(i) > std::numeric_limits<T>::max()) return false;
    }
    out = static_cast<T>(i);
    return true;
  }
  return false;
}

bool ReadTime(const Json& v, Time& out, JsonReader& r, std::string_view field);
const Json& NullJson();

/// Numbers, strings, booleans and times; `v` is not null.
template <class T>
bool ReadScalar(const Json& v, T& out, JsonReader& r, std::string_view field) {
  const auto mismatch = [&] {
    r.TypeError(JsonKind(v), Want<T>(), field);
    return false;
  };
  if constexpr (std::is_same_v<T, bool>) {
    if (!v.is_boolean()) return mismatch();
    out = v.get<bool>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string()) return mismatch();
    out = v.get_ref<const std::string&>();
  } else if constexpr (std::is_same_v<T, Time>) {
    if (!v.is_string()) return mismatch();
    return ReadTime(v, out, r, field);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!v.is_number()) return mismatch();
    const double d = v.get<double>();
    constexpr auto kMax = static_cast<double>(std::numeric_limits<T>::max());
    if (!(d <= kMax && d >= -kMax)) {
      r.TypeError(JsonNumberText(v), Want<T>(), field);
      return false;
    }
    out = static_cast<T>(d);
  } else {
    static_assert(std::is_integral_v<T>);
    if (!v.is_number()) return mismatch();
    if (!FitInteger(v, out)) {
      r.TypeError(JsonNumberText(v), Want<T>(), field);
      return false;
    }
  }
  return true;
}

/// Lists, string-keyed maps and records; `v` is not null. A list is replaced as a whole, a map
/// keeps the entries it had, and items that do not fit are left out (list items stay zero).
template <class T>
bool ReadComposite(const Json& v, T& out, JsonReader& r, std::string_view field) {
  if constexpr (IsVector<T>::value) {
    if (!v.is_array()) {
      r.TypeError(JsonKind(v), Want<T>(), field);
      return false;
    }
    T items(v.size());
    bool ok = true;
    for (std::size_t i = 0; i < v.size(); ++i) {
      ok = ReadJsonValue(v[i], items[i], r, field) && ok;
    }
    out = std::move(items);
    return ok;
  } else if constexpr (IsStringMap<T>::value) {
    if (!v.is_object()) {
      r.TypeError(JsonKind(v), Want<T>(), field);
      return false;
    }
    bool ok = true;
    for (const auto& [k, item] : v.items()) {
      typename T::mapped_type m{};
      if (auto it = out.find(k); it != out.end()) m = it->second;
      const bool fits = ReadJsonValue(item, m, r, field);
      if (fits) out.insert_or_assign(k, std::move(m));
      ok = ok && fits;
    }
    return ok;
  } else {
    if (!v.is_object()) {
      r.TypeError(JsonKind(v), Want<T>(), field);
      return false;
    }
    JsonReader nested = r.Nested(v, field);
    const Error before = r.error();
    ReadJson(nested, out);
    return before || !r.error();
  }
}

/// Stores `v` in `out`; false (with the error recorded in `r`) when it does not fit, in which
/// case `out` is left as it was, except for lists and maps whose other items are still read.
template <class T>
bool ReadJsonValue(const Json& v, T& out, JsonReader& r, std::string_view field) {
  if constexpr (std::is_same_v<T, Json>) {
    out = v;
    return true;
  } else if constexpr (IsOptional<T>::value) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    typename T::value_type inner = out.value_or(typename T::value_type{});
    if (!ReadJsonValue(v, inner, r, field)) return false;
    out = std::move(inner);
    return true;
  } else if (v.is_null()) {
    if constexpr (IsVector<T>::value || IsStringMap<T>::value) out.clear();
    return true;
  } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string> ||
                       std::is_same_v<T, Time>) {
    return ReadScalar(v, out, r, field);
  } else {
    return ReadComposite(v, out, r, field);
  }
}

}  // namespace detail

template <class T>
Error DecodeParsedJson(const Json& parsed, T& out) {
  if (parsed.is_null()) return {};
  if constexpr (requires(JsonReader & r) { ReadJson(r, out); }) {
    JsonReader r(parsed);
    if (r.error()) return r.error();
    ReadJson(r, out);
    return r.error();
  } else {
    // Scalars, lists and maps at the top level.
    JsonReader r(detail::NullJson());
    detail::ReadJsonValue(parsed, out, r, {});
    return r.error();
  }
}

template <class T>
Error DecodeJson(std::string_view text, T& out) {
  auto parsed = JsonParse(text);
  if (!parsed.ok()) return parsed.error();
  return DecodeParsedJson(*parsed, out);
}

}  // namespace plovet::base

// HTTP header sets: ordered, case-insensitive by name, with the validity rules applied before
// anything is sent.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plovet::net {

/// "content-type" -> "Content-Type": the first letter and every letter after a hyphen upper-case,
/// the rest lower-case. A name with a byte that is not a header token character is returned as
/// it is.
std::string CanonicalHeaderKey(std::string_view name);

/// A non-empty run of token characters (RFC 7230 tchar).
bool ValidHeaderFieldName(std::string_view name);
/// No control bytes other than horizontal tab (CR, LF, NUL and DEL included).
bool ValidHeaderFieldValue(std::string_view value);

/// The standard reason phrase of an HTTP status ("Not Found"), empty when unknown.
std::string_view StatusText(int status);

/// A header set. Names keep the spelling they were given; every lookup ignores case. Entries keep
/// the order in which they were added. Not thread-safe.
class Headers {
 public:
  using Entry = std::pair<std::string, std::string>;

  Headers() = default;
  Headers(std::initializer_list<Entry> entries) : entries_(entries) {}

  /// Appends one value to the values of `name`.
  void Add(std::string_view name, std::string_view value);
  /// Replaces every value of `name` with `value`, at the place of the first one.
  void Set(std::string_view name, std::string_view value);
  void Del(std::string_view name);
  /// The first value of `name`, or "" when there is none.
  [[nodiscard]] std::string Get(std::string_view name) const;
  [[nodiscard]] std::vector<std::string> Values(std::string_view name) const;
  [[nodiscard]] bool Has(std::string_view name) const;
  [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }
  [[nodiscard]] bool empty() const { return entries_.empty(); }

 private:
  std::vector<Entry> entries_{};
};

}  // namespace plovet::net

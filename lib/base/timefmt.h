// Wall-clock times with the zone offset they are shown in, and their RFC 3339 text.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/base/error.h"

namespace plovet::base {

/// An instant plus the UTC offset it is shown in. The default value is the zero time,
/// 0001-01-01T00:00:00Z, which stored records use for "never".
struct Time {
  /// 0001-01-01T00:00:00Z in seconds since the Unix epoch.
  static constexpr std::int64_t kZeroUnixSeconds = -62135596800;

  std::int64_t unix_seconds = kZeroUnixSeconds;
  /// Nanoseconds within the second, 0 to 999999999.
  std::int32_t nanos = 0;
  /// Seconds east of UTC (+3600 for +01:00); 0 is shown as "Z".
  std::int32_t offset_seconds = 0;

  /// `tp` in the local zone's offset at that instant.
  static Time Local(std::chrono::system_clock::time_point tp);
  /// `tp` in UTC.
  static Time Utc(std::chrono::system_clock::time_point tp);

  [[nodiscard]] bool IsZero() const { return unix_seconds == kZeroUnixSeconds && nanos == 0; }
  /// The instant on the system clock, saturated to its range (about 1678 to 2262 with
  /// nanosecond ticks), so the zero time gives time_point::min().
  [[nodiscard]] std::chrono::system_clock::time_point ToSystem() const;
  /// The same instant shown at another offset.
  [[nodiscard]] Time In(std::int32_t offset) const;
  /// Same instant, whatever the offset.
  [[nodiscard]] bool Equal(const Time& other) const {
    return unix_seconds == other.unix_seconds && nanos == other.nanos;
  }
  /// Same instant and same offset.
  friend bool operator==(const Time&, const Time&) = default;
};

/// "2006-01-02T15:04:05Z07:00": whole seconds, "Z" for a zero offset.
std::string FormatRFC3339(const Time& t);
/// As FormatRFC3339 with the fraction of the second to nine digits, trailing zeros dropped and
/// no dot when it is zero: "2006-01-02T15:04:05.5+02:00".
std::string FormatRFC3339Nano(const Time& t);

/// Strict RFC 3339: "YYYY-MM-DDTHH:MM:SS[.fraction](Z|±HH:MM)", upper-case "T" and "Z", fields
/// range-checked (day per month and leap year, no second 60); fractions beyond nine digits are
/// truncated. The offset is kept. An empty string is an error. Errors read like
/// `parsing time "x" as "2006-01-02T15:04:05Z07:00": cannot parse "x" as "2006"`,
/// `parsing time "...": month out of range` or `parsing time "...": extra text: "..."`, the
/// texts quoted by QuoteBytes.
Result<Time> ParseRFC3339(std::string_view s);

}  // namespace plovet::base

// RFC 3339 time text.
#include "lib/base/timefmt.h"

#include <ctime>
#include <limits>

#include <fmt/format.h>

#include "lib/base/quote.h"

namespace plovet::base {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::string_view kLayout = "2006-01-02T15:04:05Z07:00";

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
};

Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

bool IsLeap(std::int64_t y) {
  return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

unsigned DaysIn(unsigned month, std::int64_t year) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeap(year)) return 29;
  return kDays[month - 1];
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::string Format(const Time& t, bool nano) {
  const std::int64_t local = t.unix_seconds + t.offset_seconds;
  const std::int64_t days = FloorDiv(local, kSecondsPerDay);
  const std::int64_t secs = local - days * kSecondsPerDay;
  const Civil c = CivilFromDays(days);
  std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", c.year, c.month, c.day,
                                secs / 3600, secs / 60 % 60, secs % 60);
  if (nano && t.nanos != 0) {
    std::string frac = fmt::format("{:09}", t.nanos);
    frac.erase(frac.find_last_not_of('0') + 1);
    out += "." + frac;
  }
  if (t.offset_seconds == 0) return out + "Z";
  const std::int32_t minutes = (t.offset_seconds < 0 ? -t.offset_seconds : t.offset_seconds) / 60;
  return out +
         fmt::format("{}{:02}:{:02}", t.offset_seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

Time FromSystem(std::chrono::system_clock::time_point tp, std::int32_t offset) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(tp.time_since_epoch());
  Time t;
  t.unix_seconds = FloorDiv(ns.count(), 1'000'000'000);
  t.nanos = static_cast<std::int32_t>(ns.count() - t.unix_seconds * 1'000'000'000);
  t.offset_seconds = offset;
  return t;
}

// Reads the fixed-width layout element by element, keeping what Go's messages name.
class TimeParser {
 public:
  explicit TimeParser(std::string_view value) : value_(value), rest_(value) {}

  // A fixed number of digits for the layout element `elem`, range-checked as `what`.
  bool Number(std::size_t width, std::string_view elem, int min, int max, std::string_view what,
              int& out) {
    if (rest_.size() < width) return CannotParse(elem);
    out = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const char c = rest_[i];
      if (c < '0' || c > '9') return CannotParse(elem);
      out = out * 10 + (c - '0');
    }
    if (out < min || out > max) return OutOfRange(what);
    rest_.remove_prefix(width);
    return true;
  }
  bool Literal(std::string_view lit) {
    if (rest_.substr(0, lit.size()) != lit) return CannotParse(lit);
    rest_.remove_prefix(lit.size());
    return true;
  }
  bool CannotParse(std::string_view elem) {
    error_ = Errorf("parsing time {} as {}: cannot parse {} as {}", QuoteBytes(value_),
                    QuoteBytes(kLayout), QuoteBytes(rest_), QuoteBytes(elem));
    return false;
  }
  bool OutOfRange(std::string_view what) {
    error_ = Errorf("parsing time {}: {} out of range", QuoteBytes(value_), what);
    return false;
  }
  bool Fail(std::string_view why) {
    error_ = Errorf("parsing time {}: {}", QuoteBytes(value_), why);
    return false;
  }
  std::string_view& rest() { return rest_; }
  [[nodiscard]] const Error& error() const { return error_; }

 private:
  std::string_view value_;
  std::string_view rest_;
  Error error_;
};

}  // namespace

Time Time::Local(std::chrono::system_clock::time_point tp) {
  const std::time_t secs =
      std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(tp));
  std::tm tm{};
  std::int32_t offset = 0;
  if (localtime_r(&secs, &tm) != nullptr) offset = static_cast<std::int32_t>(tm.tm_gmtoff);
  return FromSystem(tp, offset);
}

Time Time::Utc(std::chrono::system_clock::time_point tp) {
  return FromSystem(tp, 0);
}

std::chrono::system_clock::time_point Time::ToSystem() const {
  using std::chrono::system_clock;
  using Rep = system_clock::duration::rep;
  constexpr Rep kPerSecond = system_clock::period::den / system_clock::period::num;
  constexpr Rep kMax = std::numeric_limits<Rep>::max();
  if (unix_seconds > kMax / kPerSecond - 1) return system_clock::time_point::max();
  if (unix_seconds < std::numeric_limits<Rep>::min() / kPerSecond + 1) {
    return system_clock::time_point::min();
  }
  const auto since = std::chrono::seconds(unix_seconds) + std::chrono::nanoseconds(nanos);
  return system_clock::time_point(std::chrono::duration_cast<system_clock::duration>(since));
}

Time Time::In(std::int32_t offset) const {
  Time t = *this;
  t.offset_seconds = offset;
  return t;
}

std::string FormatRFC3339(const Time& t) {
  return Format(t, false);
}
std::string FormatRFC3339Nano(const Time& t) {
  return Format(t, true);
}

Result<Time> ParseRFC3339(std::string_view s) {
  TimeParser p(s);
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  // The day is checked against its month once both are known.
  if (!p.Number(4, "2006", 0, 9999, "year", year) || !p.Literal("-") ||
      !p.Number(2, "01", 1, 12, "month", month) || !p.Literal("-") ||
      !p.Number(2, "02", 1, 31, "day", day)) {
    return p.error();
  }
  if (static_cast<unsigned>(day) > DaysIn(static_cast<unsigned>(month), year)) {
    p.OutOfRange("day");
    return p.error();
  }
  if (!p.Literal("T") || !p.Number(2, "15", 0, 23, "hour", hour) || !p.Literal(":") ||
      !p.Number(2, "04", 0, 59, "minute", minute) || !p.Literal(":") ||
      !p.Number(2, "05", 0, 59, "second", second)) {
    return p.error();
  }
  std::string_view& rest = p.rest();
  std::int32_t nanos = 0;
  if (rest.size() >= 2 && rest[0] == '.' && rest[1] >= '0' && rest[1] <= '9') {
    std::size_t n = 1;
    std::int32_t scale = 100'000'000;
    while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') {
      nanos += static_cast<std::int32_t>(rest[n] - '0') * scale;
      scale /= 10;
      ++n;
    }
    rest.remove_prefix(n);
  }
  std::int32_t offset = 0;
  if (!rest.empty() && rest.front() == 'Z') {
    rest.remove_prefix(1);
  } else {
    if (rest.empty() || (rest.front() != '+' && rest.front() != '-')) {
      p.CannotParse("Z07:00");
      return p.error();
    }
    const auto digit = [&rest](std::size_t i) {
      return rest[i] >= '0' && rest[i] <= '9';
    };
    if (rest.size() < 6 || !digit(1) || !digit(2) || rest[3] != ':' || !digit(4) || !digit(5)) {
      p.CannotParse("Z07:00");
      return p.error();
    }
    const bool neg = rest.front() == '-';
    const int oh = (rest[1] - '0') * 10 + (rest[2] - '0');
    const int om = (rest[4] - '0') * 10 + (rest[5] - '0');
    if (oh > 23) {
      p.OutOfRange("time zone offset hour");
      return p.error();
    }
    if (om > 59) {
      p.OutOfRange("time zone offset minute");
      return p.error();
    }
    rest.remove_prefix(6);
    offset = (oh * 60 + om) * 60 * (neg ? -1 : 1);
  }
  if (!rest.empty()) {
    p.Fail(fmt::format("extra text: {}", QuoteBytes(rest)));
    return p.error();
  }
  Time t;
  t.unix_seconds = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) *
                       kSecondsPerDay +
                   std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second - offset;
  t.nanos = nanos;
  t.offset_seconds = offset;
  return t;
}

}  // namespace plovet::base

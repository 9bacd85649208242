// Duration text.
#include "lib/base/duration.h"

#include <cstdint>
#include <string_view>

#include "lib/base/quote.h"

namespace plovet::base {
namespace {

// Writes the buffer right to left, like the digits of a number.
class Backwards {
 public:
  // w_ is the index of the first character written so far, and equals the buffer size while
  // nothing is written. Callers therefore put the last character of the text first.
  void Put(char c) { buf_[--w_] = c; }
  void Put(std::string_view s) {
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
      Put(*it);
    }
  }
  // The low `prec` decimal digits of v as a fraction with trailing zeros dropped; returns v
  // without them.
  std::uint64_t Frac(std::uint64_t v, int prec) {
    bool print = false;
    for (int i = 0; i < prec; ++i) {
      const auto digit = static_cast<char>(v % 10);
      // Stays false until the first non-zero digit from the right, which drops trailing zeros.
      // With v = 1500000 and prec = 6, five zeros are skipped, then "5" and "." are written and 1
      // is returned. An all-zero fraction writes no point either.
      print = print || digit != 0;
      if (print) Put(static_cast<char>('0' + digit));
      v /= 10;
    }
    if (print) Put('.');
    return v;
  }
  void Int(std::uint64_t v) {
    // The body runs at least once so that zero gives "0", as the minutes and seconds of "1h0m0s"
    // need.
    do {
      Put(static_cast<char>('0' + v % 10));
      v /= 10;
    } while (v > 0);
  }
  [[nodiscard]] std::string Str() const { return {buf_ + w_, buf_ + sizeof(buf_)}; }

 private:
  // Put does not check for space. The longest text, "-2562047h47m16.854775808s", takes 25
  // characters.
  char buf_[40] = {};
  std::size_t w_ = sizeof(buf_);
};

// The magnitude of the most negative nanosecond count, one more than the largest positive one.
// Parsing works on unsigned magnitudes up to this value and applies the sign at the end.
constexpr std::uint64_t kOverflow = std::uint64_t{1} << 63;

// Zero means an unknown unit. Microseconds are accepted with a plain "u" and with either of the
// two Unicode characters that look like µ.
std::uint64_t UnitNanos(std::string_view unit) {
  if (unit == "ns") return 1;
  if (unit == "us" || unit == "\u00b5s" || unit == "\u03bcs") return 1'000;
  if (unit == "ms") return 1'000'000;
  if (unit == "s") return 1'000'000'000;
  if (unit == "m") return 60'000'000'000;
  if (unit == "h") return 3'600'000'000'000;
  return 0;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Leading digits of s as an integer; false on overflow beyond 2^63.
bool LeadingInt(std::string_view& s, std::uint64_t& x) {
  x = 0;
  std::size_t i = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    // Tested before multiplying so that the product cannot wrap: x * 10 is then at most 2^63, and
    // one more digit still fits in 64 bits for the exact test below.
    if (x > kOverflow / 10) return false;
    x = x * 10 + static_cast<std::uint64_t>(s[i] - '0');
    if (x > kOverflow) return false;
  }
  s.remove_prefix(i);
  return true;
}

// Leading digits of a fraction: the digits that fit, and their scale (10^count).
void LeadingFraction(std::string_view& s, std::uint64_t& x, double& scale) {
  x = 0;
  scale = 1;
  bool overflow = false;
  std::size_t i = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    // Digits that no longer fit are still consumed, so that the unit comes next, but they change
    // neither x nor scale, which keeps x / scale a correct, truncated fraction.
    if (overflow) continue;
    if (x > (kOverflow - 1) / 10) {
      overflow = true;
      continue;
    }
    const std::uint64_t y = x * 10 + static_cast<std::uint64_t>(s[i] - '0');
    if (y > kOverflow) {
      overflow = true;
      continue;
    }
    x = y;
    scale *= 10;
  }
  s.remove_prefix(i);
}

}  // namespace

Result<std::chrono::nanoseconds> ParseDuration(std::string_view s) {
  const std::string_view orig = s;
  const auto invalid = [orig] {
    return Errorf("time: invalid duration {}", QuoteBytes(orig));
  };
  bool neg = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  // Tested after the sign is removed, so "-0" and "+0" pass too. No other number may stand without
  // a unit.
  if (s == "0") return std::chrono::nanoseconds(0);
  if (s.empty()) return invalid();
  std::uint64_t total = 0;
  while (!s.empty()) {
    if (s.front() != '.' && !IsDigit(s.front())) return invalid();
    const std::size_t before = s.size();
    std::uint64_t v = 0;
    if (!LeadingInt(s, v)) return invalid();
    const bool pre = s.size() != before;
    bool post = false;
    std::uint64_t f = 0;
    double scale = 1;
    if (!s.empty() && s.front() == '.') {
      s.remove_prefix(1);
      const std::size_t at = s.size();
      LeadingFraction(s, f, scale);
      post = s.size() != at;
    }
    // One side of the point may be empty, as in ".5s" or "1.s", but not both, as in ".s".
    if (!pre && !post) return invalid();
    std::size_t i = 0;
    // The unit runs up to the next digit or point, which splits "2h45m" into two rounds. A space
    // becomes part of the unit, so "1 s" fails with the unknown unit " s".
    while (i < s.size() && s[i] != '.' && !IsDigit(s[i])) {
      ++i;
    }
    if (i == 0) return Errorf("time: missing unit in duration {}", QuoteBytes(orig));
    const std::string_view unit = s.substr(0, i);
    s.remove_prefix(i);
    const std::uint64_t nanos = UnitNanos(unit);
    if (nanos == 0) {
      return Errorf("time: unknown unit {} in duration {}", QuoteBytes(unit), QuoteBytes(orig));
    }
    // Dividing the limit avoids an overflowing product. For hours the quotient is 2562047, so
    // "3000000h" is refused here.
    if (v > kOverflow / nanos) return invalid();
    v *= nanos;
    // For "1.5h", f is 5 and scale is 10, so 5 * (3.6e12 / 10) = 1.8e12 ns, half an hour, is
    // added.
    if (f > 0) {
      // A double keeps fractions of hours exact to the nanosecond.
      v +=
          static_cast<std::uint64_t>(static_cast<double>(f) * (static_cast<double>(nanos) / scale));
      if (v > kOverflow) return invalid();
    }
    total += v;
    if (total > kOverflow) return invalid();
  }
  // Negating while unsigned lets a magnitude of 2^63 become the smallest int64 value. The positive
  // range ends one lower, hence the separate test below.
  if (neg) return std::chrono::nanoseconds(static_cast<std::int64_t>(0 - total));
  if (total > kOverflow - 1) return invalid();
  return std::chrono::nanoseconds(static_cast<std::int64_t>(total));
}

std::string DurationString(std::chrono::nanoseconds d) {
  const std::int64_t n = d.count();
  const bool neg = n < 0;
  // Unsigned negation also covers the most negative value.
  std::uint64_t u = static_cast<std::uint64_t>(n);
  if (neg) u = 0 - u;
  Backwards b;
  constexpr std::uint64_t kSecond = 1'000'000'000;
  if (u < kSecond) {
    if (u == 0) return "0s";
    int prec = 0;
    // All three units end in "s", so it goes in first and the prefix is put before it. 1100 ns
    // takes prec = 3 and gives "1.1µs".
    b.Put('s');
    if (u < 1'000) {
      b.Put('n');
    } else if (u < 1'000'000) {
      prec = 3;
      b.Put("\u00b5");
    } else {
      prec = 6;
      b.Put('m');
    }
    u = b.Frac(u, prec);
    b.Int(u);
  } else {
    b.Put('s');
    u = b.Frac(u, 9);
    // Each step writes a remainder and divides: 3723 whole seconds give 3 s, then 62 minutes give
    // 2 m, then 1 h. Hours are nested inside minutes, so they never appear without them.
    b.Int(u % 60);
    u /= 60;
    if (u > 0) {
      b.Put('m');
      b.Int(u % 60);
      u /= 60;
      if (u > 0) {
        b.Put('h');
        b.Int(u);
      }
    }
  }
  if (neg) b.Put('-');
  return b.Str();
}

}  // namespace plovet::base

// Strict decimal integer parsing.
#include "lib/base/intparse.h"

#include <cstdint>

#include "lib/base/quote.h"

namespace plovet::base {
namespace {

// Parses decimal text in two stages. ParseDigits turns bare digits into an unsigned magnitude, and
// the public functions handle the sign and range, then report failures through NumError with the
// whole input quoted.
Error NumError(std::string_view fn, std::string_view s, const Sentinel& why) {
  return Wrapf(why, "strconv.{}: parsing {}", fn, Quote(s));
}

// Digits only; false on anything else or on no digits.
bool ParseDigits(std::string_view digits, std::uint64_t& out, bool& overflow) {
  if (digits.empty()) return false;
  overflow = false;
  out = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    const auto d = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so nothing wraps: after 1844674407370955161 a 5 still fits, a 6
    // does not. The loop runs on after an overflow so that a later non-digit still counts as a
    // syntax error.
    if (out > (UINT64_MAX - d) / 10) overflow = true;
    if (!overflow) out = out * 10 + d;
  }
  return true;
}

}  // namespace

Result<std::int64_t> ParseInt64(std::string_view s) {
  std::string_view digits = s;
  bool neg = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    neg = digits.front() == '-';
    digits.remove_prefix(1);
  }
  std::uint64_t mag = 0;
  bool overflow = false;
  if (!ParseDigits(digits, mag, overflow)) return NumError("ParseInt", s, kInvalidSyntax);
  constexpr std::uint64_t kMaxPos = static_cast<std::uint64_t>(INT64_MAX);
  // The negative side reaches one further, to 9223372036854775808.
  if (overflow || mag > kMaxPos + (neg ? 1 : 0)) {
    return NumError("ParseInt", s, kOutOfRange);
  }
  // Unsigned negation also works for that magnitude, which has no positive int64 form.
  if (neg) return static_cast<std::int64_t>(0 - mag);
  return static_cast<std::int64_t>(mag);
}

Result<std::uint64_t> ParseUint64(std::string_view s) {
  std::uint64_t v = 0;
  bool overflow = false;
  if (!ParseDigits(s, v, overflow)) return NumError("ParseUint", s, kInvalidSyntax);
  if (overflow) return NumError("ParseUint", s, kOutOfRange);
  return v;
}

}  // namespace plovet::base

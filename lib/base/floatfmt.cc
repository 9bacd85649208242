// Shortest float text.
#include "lib/base/floatfmt.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace plovet::base {
namespace {

// Shortest round-trip digits of |v| > 0 and the position of the decimal point: the value is
// 0.<digits> * 10^point.
struct Digits {
  std::string digits;
  int point = 0;
};

Digits Shortest(double v) {
  char buf[64];
  const auto res =
      std::to_chars(buf, buf + sizeof(buf), std::fabs(v), std::chars_format::scientific);
  const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  // text is d[.ddd]e±XX
  const std::size_t e = text.find('e');
  Digits d;
  for (char c : text.substr(0, e)) {
    if (c != '.') d.digits.push_back(c);
  }
  int exp = 0;
  std::string_view es = text.substr(e + 1);
  if (!es.empty() && es.front() == '+') es.remove_prefix(1);
  std::from_chars(es.data(), es.data() + es.size(), exp);
  d.point = exp + 1;
  return d;
}

// d.ddde±XX with `min_exp_digits` exponent digits at least.
std::string ExpForm(bool neg, const Digits& d, int min_exp_digits) {
  std::string out = neg ? "-" : "";
  out.push_back(d.digits[0]);
  if (d.digits.size() > 1) {
    out.push_back('.');
    out.append(d.digits, 1);
  }
  int exp = d.point - 1;
  out.push_back('e');
  out.push_back(exp < 0 ? '-' : '+');
  if (exp < 0) exp = -exp;
  std::string es = std::to_string(exp);
  if (static_cast<int>(es.size()) < min_exp_digits) {
    es.insert(es.begin(), static_cast<std::size_t>(min_exp_digits) - es.size(), '0');
  }
  return out + es;
}

std::string PlainForm(bool neg, const Digits& d) {
  std::string out = neg ? "-" : "";
  const int nd = static_cast<int>(d.digits.size());
  if (d.point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.point), '0');
    out += d.digits;
  } else if (d.point >= nd) {
    out += d.digits;
    out.append(static_cast<std::size_t>(d.point - nd), '0');
  } else {
    out.append(d.digits, 0, static_cast<std::size_t>(d.point));
    out.push_back('.');
    out.append(d.digits, static_cast<std::size_t>(d.point));
  }
  return out;
}

}  // namespace

std::string FormatFloat(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  const bool neg = std::signbit(v);
  if (v == 0) return neg ? "-0" : "0";
  const Digits d = Shortest(v);
  const int exp = d.point - 1;
  if (exp < -4 || exp >= 6) return ExpForm(neg, d, 2);
  return PlainForm(neg, d);
}

std::string FormatJsonFloat(double v) {
  if (!std::isfinite(v)) return "null";
  const bool neg = std::signbit(v);
  if (v == 0) return neg ? "-0" : "0";
  const Digits d = Shortest(v);
  const double a = std::fabs(v);
  if (a < 1e-6 || a >= 1e21) return ExpForm(neg, d, 1);
  return PlainForm(neg, d);
}

}  // namespace plovet::base

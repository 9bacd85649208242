// Duration text.
#include "lib/base/duration.h"

#include <cstdint>
#include <string_view>

namespace plovet::base {
namespace {

// Writes the buffer right to left, like the digits of a number.
class Backwards {
 public:
  void Put(char c) { buf_[--w_] = c; }
  void Put(std::string_view s) {
    for (auto it = s.rbegin(); it != s.rend(); ++it)
      Put(*it);
  }
  // The low `prec` decimal digits of v as a fraction with trailing zeros dropped; returns v
  // without them.
  std::uint64_t Frac(std::uint64_t v, int prec) {
    bool print = false;
    for (int i = 0; i < prec; ++i) {
      const auto digit = static_cast<char>(v % 10);
      print = print || digit != 0;
      if (print) Put(static_cast<char>('0' + digit));
      v /= 10;
    }
    if (print) Put('.');
    return v;
  }
  void Int(std::uint64_t v) {
    do {
      Put(static_cast<char>('0' + v % 10));
      v /= 10;
    } while (v > 0);
  }
  [[nodiscard]] std::string Str() const { return {buf_ + w_, buf_ + sizeof(buf_)}; }

 private:
  char buf_[40] = {};
  std::size_t w_ = sizeof(buf_);
};

}  // namespace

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

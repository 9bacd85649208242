// Machine-readable rows for bench/run: with PLOVET_BENCH_TABLE set, each bench prints one line
// per measure, tab-separated after the tag "bench-row":
//   bench-row <measure> <figure> <reference> <ratio> <goal> <value>
// Empty fields are "-"; a goal is "<= 1.10" or ">= 0.50" and is checked on <value> (the ratio,
// or the figure itself for a bound such as a peak memory). The human output is printed as
// before, so the rows can be picked out of it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace plovet::bench {

inline bool TableWanted() {
  const char* v = std::getenv("PLOVET_BENCH_TABLE");
  return v != nullptr && *v != '\0' && std::string(v) != "0";
}

/// With PLOVET_BENCH_REVERSE set, a bench runs its paths in the opposite order, so that a run
/// repeated by bench/run does not always give the same path the first turn.
inline bool Reversed() {
  const char* v = std::getenv("PLOVET_BENCH_REVERSE");
  return v != nullptr && *v != '\0' && std::string(v) != "0";
}

/// `ratio` below 0 leaves the ratio out; `value` defaults to the ratio.
inline void TableRow(const std::string& measure, const std::string& figure,
                     const std::string& reference, double ratio, const std::string& goal,
                     double value = -1) {
  if (!TableWanted()) return;
  char r[32] = "-";
  if (ratio >= 0) std::snprintf(r, sizeof r, "%.2f", ratio);
  if (value < 0) value = ratio;
  std::printf("bench-row\t%s\t%s\t%s\t%s\t%s\t%.4f\n", measure.c_str(),
              figure.empty() ? "-" : figure.c_str(), reference.empty() ? "-" : reference.c_str(), r,
              goal.empty() ? "-" : goal.c_str(), value);
  std::fflush(stdout);
}

/// `v` with `decimals` places and an optional unit ("2.31 ms").
inline std::string Num(double v, int decimals, const std::string& unit = {}) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return unit.empty() ? std::string(buf) : std::string(buf) + " " + unit;
}

}  // namespace plovet::bench

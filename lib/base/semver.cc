// Semantic version parsing and precedence.
#include "lib/base/semver.h"

#include <algorithm>

#include "lib/base/quote.h"

namespace plovet::base {
namespace {

// Parses version text into numbers and identifier lists, writes it back, and orders two versions.
// The strict and lenient entry points share Parse, which cuts off the build part, then the
// pre-release, and reads the rest as up to three numbers. CompareSemVer relies on a rule that
// parsing enforces: numeric pre-release identifiers have no leading zeros, so CompareIdent can
// order them by length.
bool IsDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}
bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), IsDecimalDigit);
}

bool IsIdentChar(char c) {
  return IsDecimalDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool ParseNumber(std::string_view s, bool allow_leading_zero, std::uint64_t& out) {
  if (!AllDigits(s)) return false;
  if (!allow_leading_zero && s.size() > 1 && s.front() == '0') return false;
  out = 0;
  for (char c : s) {
    const auto d = static_cast<std::uint64_t>(c - '0');
    // Tests for overflow before multiplying. UINT64_MAX ends in 5, so once out holds all its other
    // digits, a final 5 still fits and a final 6 fails.
    if (out > (UINT64_MAX - d) / 10) return false;
    out = out * 10 + d;
  }
  return true;
}

// Splits at the dots and refuses empty pieces, so "", "a..b" and "a." all fail. On failure, out
// may already hold the pieces before the bad one.
bool ParseIdents(std::string_view s, bool prerelease, std::vector<std::string>& out) {
  while (true) {
    const std::size_t dot = s.find('.');
    const std::string_view id = s.substr(0, dot);
    if (id.empty() || !std::all_of(id.begin(), id.end(), IsIdentChar)) return false;
    if (prerelease && AllDigits(id) && id.size() > 1 && id.front() == '0') return false;
    out.emplace_back(id);
    if (dot == std::string_view::npos) return true;
    s.remove_prefix(dot + 1);
  }
}

Result<SemVer> Parse(std::string_view s, bool lenient) {
  const auto fail = [s] {
    return Errorf("invalid semantic version {}", Quote(s));
  };
  std::string_view rest = s;
  if (!rest.empty() && rest.front() == 'v') rest.remove_prefix(1);
  SemVer v;
  // The build part goes first because it may contain '-': "1.0.0+a-b" has the build "a-b" and no
  // pre-release.
  if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    if (!ParseIdents(rest.substr(plus + 1), false, v.build)) return fail();
    rest = rest.substr(0, plus);
  }
  // Cuts at the first dash only, so "1.0.0-dev-abc" keeps "dev-abc" as one identifier.
  if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    if (!ParseIdents(rest.substr(dash + 1), true, v.prerelease)) return fail();
    rest = rest.substr(0, dash);
  }
  std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
  std::size_t n = 0;
  while (true) {
    const std::size_t dot = rest.find('.');
    if (n == 3 || !ParseNumber(rest.substr(0, dot), lenient, *parts[n])) return fail();
    ++n;
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  if (n < 3 && !lenient) return fail();
  return v;
}

int CompareIdent(const std::string& a, const std::string& b) {
  const bool an = AllDigits(a);
  const bool bn = AllDigits(b);
  if (an && bn) {
    // Without leading zeros, a longer number is a larger one.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Digits of equal length sort as text in numeric order, so identifiers too long for 64 bits
    // still compare correctly.
    return a.compare(b);
  }
  if (an != bn) return an ? -1 : 1;
  return a.compare(b);
}

}  // namespace

std::string SemVer::String() const {
  std::string out =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  const auto join = [&out](char sep, const std::vector<std::string>& ids) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      out.push_back(i == 0 ? sep : '.');
      out += ids[i];
    }
  };
  join('-', prerelease);
  join('+', build);
  return out;
}

Result<SemVer> ParseSemVer(std::string_view s) {
  return Parse(s, false);
}
Result<SemVer> ParseSemVerLenient(std::string_view s) {
  return Parse(s, true);
}

int CompareSemVer(const SemVer& a, const SemVer& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  if (a.prerelease.empty() || b.prerelease.empty()) {
    if (a.prerelease.empty() == b.prerelease.empty()) return 0;
    return a.prerelease.empty() ? 1 : -1;
  }
  const std::size_t n = std::min(a.prerelease.size(), b.prerelease.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int c = CompareIdent(a.prerelease[i], b.prerelease[i]);
    // CompareIdent may return any magnitude from the string comparison, so only its sign is used.
    if (c != 0) return c < 0 ? -1 : 1;
  }
  if (a.prerelease.size() == b.prerelease.size()) return 0;
  // All shared identifiers are equal, so the shorter list is lower: "alpha" comes before
  // "alpha.1".
  return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
}

}  // namespace plovet::base

// Semantic versions: parsing and precedence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"

namespace plovet::base {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  /// Dot-separated pre-release identifiers ("rc30", "1"); empty for a release.
  std::vector<std::string> prerelease;
  /// Dot-separated build identifiers; never part of precedence.
  std::vector<std::string> build;

  /// "1.2.3[-pre.release][+build]", without a leading "v".
  [[nodiscard]] std::string String() const;
  friend bool operator==(const SemVer&, const SemVer&) = default;
};

/// "MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD]" by the SemVer 2.0.0 grammar, after one optional
/// leading "v": numbers without leading zeros, identifiers of [0-9A-Za-z-], non-empty, numeric
/// pre-release identifiers without leading zeros. Error: `invalid semantic version "<s>"`.
Result<SemVer> ParseSemVer(std::string_view s);

/// As ParseSemVer, but a missing minor or patch counts as 0 ("1", "v1.2") and the three numbers
/// may have leading zeros. Never throws; garbage gives the same error.
Result<SemVer> ParseSemVerLenient(std::string_view s);

/// SemVer 2.0.0 precedence: numbers numerically, then a release above any of its pre-releases,
/// then pre-release identifiers left to right (all-digit ones numerically and below text ones,
/// text ones by ASCII, a longer list above its prefix). Build identifiers are ignored.
/// Returns <0, 0 or >0.
int CompareSemVer(const SemVer& a, const SemVer& b);

}  // namespace plovet::base

// Release channels and the path-attach rule.
#include "sdk/version.h"

#include <re2/re2.h>

#include "lib/base/semver.h"

namespace plovet::plovets {
namespace {

std::string_view TrimV(std::string_view v) {
  if (!v.empty() && v.front() == 'v') v.remove_prefix(1);
  return v;
}

const RE2& ChannelPattern() {
  static const RE2 pattern(R"(-([a-zA-Z]+)\d*$)");
  return pattern;
}

// Release candidates before this one attach sessions through the query form only.
const base::SemVer& MinPathAttachVersion() {
  static const base::SemVer v = *base::ParseSemVerLenient("0.0.1-rc30");
  return v;
}

}  // namespace

std::string ExtractChannel(std::string_view version) {
  const std::string_view v = TrimV(version);
  if (v.find("-dev-") != std::string_view::npos || v.ends_with("-dev")) return "dev";
  std::string letters;
  if (!RE2::PartialMatch(v, ChannelPattern(), &letters)) return "release";
  if (letters.starts_with("dev")) return "dev";
  if (letters.starts_with("rc")) return "rc";
  return letters;
}

bool SupportsPathAttach(std::string_view version) {
  if (version.empty()) return false;
  const std::string channel = ExtractChannel(version);
  if (channel == "dev") return true;
  const auto parsed = base::ParseSemVerLenient(TrimV(version));
  if (!parsed.ok()) return false;
  if (channel != "rc") return true;
  return base::CompareSemVer(*parsed, MinPathAttachVersion()) >= 0;
}

}  // namespace plovet::plovets

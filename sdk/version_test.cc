// Release channels of service versions and the path-attach rule.
#include "sdk/version.h"

#include <gtest/gtest.h>

namespace plovet::plovets {
namespace {

TEST(ExtractChannel, NamesTheChannelOfAVersion) {
  const std::pair<const char*, const char*> cases[] = {
      {"1.2.3", "release"},
      {"v1.2.3-rc5", "rc"},
      {"1.0.0-dev-abc123", "dev"},
      {"1.0.0-dev", "dev"},
      {"v1.0.0-dev", "dev"},
      {"1.0.0-devbuild7", "dev"},
      {"1.0.0-beta2", "beta"},
      {"1.0.0-rc1.2", "release"},
      {"1.0.0-beta-rc3", "rc"},
      {"vv1.0.0-rc1", "rc"},
      {"", "release"},
      {"garbage", "release"},
  };
  for (const auto& [version, want] : cases) {
    SCOPED_TRACE(version);
    EXPECT_EQ(ExtractChannel(version), want);
  }
}

TEST(SupportsPathAttach, FollowsChannelAndPrecedence) {
  const std::pair<const char*, bool> cases[] = {
      {"", false},
      {"1.0.0-dev-abc", true},
      {"not.a.version-dev", true},  // dev builds are not parsed
      {"garbage", false},
      {"1.2.3", true},
      {"v1.2", true},  // missing patch counts as 0
      {"1.0.0-beta2", true},
      {"0.0.1-rc30", true},
      {"v0.0.1-rc30", true},
      {"0.0.1-rc29", false},
      {"0.0.1-rc3", false},
      {"0.0.1-rc4", true},
      {"0.0.1-rc100", false},  // identifiers compare as text
      {"0.0.2-rc1", true},
      {"0.0.1-rc30+build5", true},
  };
  for (const auto& [version, want] : cases) {
    SCOPED_TRACE(version);
    EXPECT_EQ(SupportsPathAttach(version), want);
  }
}

}  // namespace
}  // namespace plovet::plovets

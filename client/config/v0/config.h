// The version-0 schema: one table of organisations, each with its own service URL and possibly
// a plain token. Read only, to bring such files forward.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "lib/base/error.h"

namespace plovet::config::v0 {

struct Organization {
  std::string name{};
  std::string token{};
  std::string url{};
  bool use_keyring = false;
};

struct Config {
  std::string current_org{};
  std::map<std::string, Organization> orgs{};
  bool disable_keyring = false;
  std::string last_version_check{};
  std::string latest_version{};
  std::string current_version{};
};

/// Reads a version-0 text; unknown members are ignored, a member of the wrong type is an error.
base::Result<Config> Parse(std::string_view text);

}  // namespace plovet::config::v0

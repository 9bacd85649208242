// Service-version rules: release channels and whether a session can be attached by path.
#pragma once

#include <string>
#include <string_view>

namespace plovet::plovets {

/// The release channel of a service version: "dev", "rc", a tag such as "beta", or "release".
std::string ExtractChannel(std::string_view version);

/// Whether a service of this version attaches sessions by path: dev builds do, releases and tags
/// do, release candidates from 0.0.1-rc30 on do; an empty or unparsable version does not.
bool SupportsPathAttach(std::string_view version);

}  // namespace plovet::plovets

// Names and IDs placed into URL paths as single segments.
#pragma once

#include <string>
#include <string_view>

#include "lib/base/error.h"

namespace plovet::plovets {

/// `value` escaped as one URL path segment. Empty, "." and ".." are refused, since no escaping
/// keeps them one segment ("/v1/plovets/.." is "/v1"), with the error
/// `invalid <what> "<value>": must not be empty, "." or ".."`. Names reach here from the command
/// line and from files such as a cloned repository's plovet file, so the check is made before
/// any URL is built.
base::Result<std::string> PathSegment(std::string_view what, std::string_view value);

}  // namespace plovet::plovets

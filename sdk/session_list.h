// Reading the service's list of a plovet's exec sessions.
#pragma once

#include <string_view>
#include <vector>

#include "lib/base/error.h"
#include "sdk/sessions.h"

namespace plovet::plovets {

/// The sessions of a listing's body: the objects of its "sessions" array, in order; other
/// elements, and a missing or non-array "sessions", are skipped. Errors: the body is not JSON or
/// not an object.
base::Result<std::vector<Session>> ParseSessionList(std::string_view body);

}  // namespace plovet::plovets

// Well-known directories of the user.
#pragma once

#include <string>

#include "lib/base/env.h"
#include "lib/base/error.h"

namespace plovet::base {

/// The home directory: $HOME when set and non-empty, else the password database entry of the
/// current user. Error "$HOME is not defined" when neither gives one.
Result<std::string> HomeDir(const Env& env);

}  // namespace plovet::base

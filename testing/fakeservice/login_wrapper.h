// The plovet's login wrapper: the service runs "/usr/bin/sudo --user=plovet --login ..." as the
// plovet's own user. The stand-in has one user and no sudo, so it runs the rest directly.
#pragma once

#include <string>
#include <vector>

namespace plovet::fakeservice {

/// `argv` without a leading "/usr/bin/sudo --user=plovet --login"; unchanged otherwise.
std::vector<std::string> StripLoginWrapper(std::vector<std::string> argv);

}  // namespace plovet::fakeservice

// Home directory lookup.
#include "lib/base/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace plovet::base {

// Takes the home directory from the given environment, or else from the password entry of the real
// user id.
Result<std::string> HomeDir(const Env& env) {
  if (auto home = env.Lookup("HOME"); home && !home->empty()) return *home;
  const auto size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it knows no limit, and 16384 bytes are used then.
  std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
    // Copied because pw_dir points into buf.
    return std::string(found->pw_dir);
  }
  return New("$HOME is not defined");
}

}  // namespace plovet::base

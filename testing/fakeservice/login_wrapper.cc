// The plovet's login wrapper, run directly by the stand-in.
#include "testing/fakeservice/login_wrapper.h"

namespace plovet::fakeservice {

std::vector<std::string> StripLoginWrapper(std::vector<std::string> argv) {
  if (argv.size() > 3 && argv[0] == "/usr/bin/sudo" && argv[1] == "--user=plovet" &&
      argv[2] == "--login") {
    argv.erase(argv.begin(), argv.begin() + 3);
  }
  return argv;
}

}  // namespace plovet::fakeservice

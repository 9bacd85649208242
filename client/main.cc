// Entry point of the plovet command-line client.
#include <cstdio>
#include <cstring>

#include "client/build_info.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
      std::printf("plovet version %s\n", plovet::client::kBuildVersion);
      return 0;
    }
  }
  std::fprintf(stderr, "Usage: plovet [flags] <command>\n");
  return 2;
}

// A separate process that records uses in a tracking file, for the tests that let many
// processes update one file at once.
//   plovettrack_helper <file> <process name> <updates>
// Each update records one use of "shared" and of "<process name>" and reads the file back;
// exits non-zero at the first failure.
//   plovettrack_helper <file> <process name> hang <marker>
// Starts an update, creates <marker> inside it and waits there until killed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/plovettrack/plovettrack.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return 2;
  plovet::plovettrack::KnownPlovetsHandle handle(argv[1]);
  const std::string self = argv[2];
  if (argc == 5 && std::string(argv[3]) == "hang") {
    (void)handle.Update([&](plovet::plovettrack::Tx& tx) {
      tx.RecordUsage(self, "acme", "https://api.example.test");
      if (std::FILE* f = std::fopen(argv[4], "w")) std::fclose(f);
      for (;;)
        ::pause();
    });
    return 1;
  }
  const int updates = std::atoi(argv[3]);
  for (int i = 0; i < updates; ++i) {
    plovet::base::Error err = handle.Update([&](plovet::plovettrack::Tx& tx) {
      tx.RecordUsage("shared", "acme", "https://api.example.test");
      tx.RecordUsage(self, "acme", "https://api.example.test");
    });
    if (err) {
      std::fprintf(stderr, "update: %s\n", err.Message().c_str());
      return 1;
    }
    err = handle.View([](const plovet::plovettrack::KnownPlovets&) {});
    if (err) {
      std::fprintf(stderr, "view: %s\n", err.Message().c_str());
      return 1;
    }
  }
  handle.Wait();
  return 0;
}

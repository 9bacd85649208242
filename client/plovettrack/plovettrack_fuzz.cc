// Fuzz target for the known-plovets tracking file: a file of arbitrary bytes must never crash a
// reader or a writer; a file that reads is rewritten by an update in a form that reads again,
// and an update never replaces a file it could not read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "client/plovettrack/plovettrack.h"
#include "lib/base/atomicfile.h"
#include "lib/base/trim.h"

namespace {

// A directory of this process for the file, removed at exit.
const std::string& WorkDir() {
  static const std::string* dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "plovet-track-fuzz-XXXXXX");
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    auto* d = new std::string(tmpl);
    std::atexit([] { std::filesystem::remove_all(WorkDir()); });
    return d;
  }();
  return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using plovet::plovettrack::KnownPlovets;
  using plovet::plovettrack::Tx;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string path = WorkDir() + "/known_plovets.json";
  if (plovet::base::AtomicWriteFile(path, text, 0600)) std::abort();

  plovet::plovettrack::KnownPlovetsHandle handle(path);
  const bool readable = !handle.View([&](const KnownPlovets& k) {
    for (const std::string& name : k.GetAllPlovets())
      (void)k.FindOrgsForPlovet(name);
  });

  const plovet::base::Error updated = handle.Update([](Tx& tx) {
    tx.RecordUsage("fuzz", "acme", "https://api.example.com");
    for (const std::string& name : tx.GetAllPlovets()) {
      if (name != "fuzz") tx.RemovePlovetFromOrg(name, "acme", "https://api.example.com");
    }
  });
  if (!updated) {
    bool again = false;
    if (handle.View([&](const KnownPlovets& k) { again = !k.FindOrgsForPlovet("fuzz").empty(); }) ||
        !again) {
      std::abort();
    }
  } else if (readable && !plovet::base::TrimSpace(text).empty()) {
    // A file that reads is refused only for a failure of the file system.
    std::abort();
  }
  handle.Wait();
  return 0;
}

// Fuzz target for the configuration files: a plovets.json (or per-user file) of any schema
// version and a directory's .plovet file, both of arbitrary bytes. Nothing may crash; a file that
// reads writes back in a form that reads again to the same text, reads to the same record with
// its path history read apart from the rest, and the migrations of older schemas give text the
// current reader accepts as a whole or refuses with an error.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "client/config/migrate.h"
#include "client/config/plovet_file.h"
#include "client/config/v1/config.h"
#include "lib/base/atomicfile.h"

namespace {

// A directory of this process for the .plovet file, removed at exit.
const std::string& WorkDir() {
  static const std::string* dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "plovet-config-fuzz-XXXXXX");
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    auto* d = new std::string(tmpl);
    std::atexit([] { std::filesystem::remove_all(WorkDir()); });
    return d;
  }();
  return *dir;
}

void CheckConfigText(std::string_view text) {
  using plovet::config::Config;
  Config config;
  auto parted = plovet::config::ParseConfigLeavingPathHistory(text);
  if (plovet::config::UnmarshalConfig(text, config)) return;
  // What reads as a whole reads in parts, the path history after the rest, to the same record.
  Config later;
  if (!parted.ok() || plovet::config::UnmarshalParsedConfig(parted->rest, later) ||
      (!parted->path_history.empty() &&
       plovet::config::UnmarshalPathHistory(parted->path_history, later)) ||
      plovet::config::MarshalConfig(later) != plovet::config::MarshalConfig(config)) {
    std::abort();
  }
  const std::string written = plovet::config::MarshalConfig(config);
  Config again;
  if (plovet::config::UnmarshalConfig(written, again)) std::abort();
  if (plovet::config::MarshalConfig(again) != written) std::abort();
}

void CheckPlovetFile(std::string_view text) {
  const std::string& dir = WorkDir();
  if (plovet::base::AtomicWriteFile(dir + "/.plovet", text, 0600)) std::abort();
  auto found = plovet::config::ReadPlovetFile(dir);
  if (!found.ok() || !found->has_value()) return;
  const plovet::config::PlovetFile file = (*found)->file;
  if (plovet::config::WritePlovetFile(file.organization, file.plovet, dir)) std::abort();
  auto back = plovet::config::ReadPlovetFile(dir);
  if (!back.ok() || !back->has_value() || (*back)->file.organization != file.organization ||
      (*back)->file.plovet != file.plovet) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)plovet::config::DetectConfigVersion(text);
  std::ostringstream notices;
  if (auto migrated = plovet::config::MigrateConfig(text, notices); migrated.ok()) {
    CheckConfigText(*migrated);
  }
  CheckConfigText(text);
  CheckPlovetFile(text);
  return 0;
}

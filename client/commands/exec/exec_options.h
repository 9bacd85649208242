// The options record of `plovet exec`, shared by the console command (which embeds it whole) and
// the driver of a run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/base/log.h"

namespace plovet::config {
struct Organization;
}  // namespace plovet::config
namespace plovet::plovettrack {
class KnownPlovetsHandle;
}  // namespace plovet::plovettrack
namespace plovet::plovets {
class Plovet;
}  // namespace plovet::plovets

namespace plovet::commands {

/// One upload: a local file and where it goes in the plovet.
struct FileSpec {
  std::string source{};
  std::string dest{};
};

/// Fields in the order of the program's design; the console command embeds the record whole.
struct ExecOptions {
  std::shared_ptr<base::LogSink> Logger{};
  plovettrack::KnownPlovetsHandle* Tracker = nullptr;
  std::vector<std::string> Args{};
  std::string EnvVars{};
  std::vector<FileSpec> Files{};
  bool HTTPPost = false;
  std::shared_ptr<config::Organization> Org{};
  bool NoPortForward = false;
  std::shared_ptr<plovets::Plovet> Plovet{};
  bool TTY = false;
  bool UseControl = false;
  std::string WorkingDir{};
};

}  // namespace plovet::commands

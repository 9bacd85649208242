// The options record of `plovet proxy`, shared by its three modes (port forwards, the
// standard-stream proxy and the SSH server).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/commands/shared/global_context.h"

namespace plovet::config {
struct Organization;
}  // namespace plovet::config
namespace plovet::plovets {
class Plovet;
}  // namespace plovet::plovets

namespace plovet::commands {

/// The options of `proxy`, filled by the constructor (the tracker) and the run step.
struct ProxyOptions {
  plovettrack::KnownPlovetsHandle* Tracker = nullptr;
  std::vector<std::string> Mappings{};
  std::shared_ptr<config::Organization> Org{};
  std::shared_ptr<plovets::Plovet> Plovet{};
  std::string ForwardStdio{};
  bool UseControl = false;
  bool SSH = false;
  /// Where the command reads and writes (descriptors, streams, environment). Not owned.
  const IOStreams* io = nullptr;
};

}  // namespace plovet::commands

// The process's client signals, detected on first use.
#include "client/commands/shared/detected_signals.h"

namespace plovet::commands {

std::shared_ptr<const clientsignals::Signals> DetectedSignals() {
  static const auto* signals = new std::shared_ptr<const clientsignals::Signals>(
      std::make_shared<const clientsignals::Signals>(clientsignals::DetectOnce()));
  return *signals;
}

}  // namespace plovet::commands

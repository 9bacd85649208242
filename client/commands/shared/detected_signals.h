// The process's client signals (what kind of program and terminal it runs under), detected on
// first use and sent with every service client the commands build.
#pragma once

#include <memory>

#include "sdk/clientsignals/clientsignals.h"

namespace plovet::commands {

/// The process's client signals, detected once; safe to call from any thread.
std::shared_ptr<const clientsignals::Signals> DetectedSignals();

}  // namespace plovet::commands

// The stand-in executable's switches for how its exec route answers, set over the administration
// route: the exit report on stream 3 instead of the "exit" text, and the capabilities announced
// in the handshake (none makes clients signal through the kill request).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "testing/fakeservice/exec_route.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::fakeservice {

/// The settings every later exec connection gets, until changed. Thread-safe.
class ExecScriptSettings {
 public:
  void Set(ExecScript script);
  [[nodiscard]] ExecScript Get() const;

 private:
  mutable std::mutex mu_;
  ExecScript script_{};
};

/// Registers PUT /_stand-in/exec/script {"exit_by_stream": bool, "capabilities": text}: both
/// keys optional (missing ones take the defaults). Refused without the administration secret.
void InstallExecScriptAdmin(FakeService& service, const std::string& secret,
                            std::shared_ptr<ExecScriptSettings> settings);

}  // namespace plovet::fakeservice

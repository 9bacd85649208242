// Plovet handles and their control probe.
#include "sdk/plovet.h"

#include "sdk/client.h"
#include "sdk/debug.h"

namespace plovet::plovets {
namespace {

class NoControlProber final : public ControlProber {
 public:
  bool Probe(const base::Context& /*ctx*/, const Plovet& /*plovet*/) override { return false; }
};

}  // namespace

std::shared_ptr<ControlProber> NoControl() {
  static const auto prober = std::make_shared<NoControlProber>();
  return prober;
}

Plovet::Plovet(std::string name, std::shared_ptr<plovets::Client> client,
               std::shared_ptr<const OrganizationInfo> org)
    : name_(std::move(name)), client_(std::move(client)), org_(std::move(org)) {}

void Plovet::EnsureControlSupport(const base::Context& ctx) {
  // Held through the probe so that concurrent first callers wait for the one probe.
  const std::lock_guard lock(mu_);
  if (control_probed_) return;
  control_probed_ = true;
  if (client_->ControlDisabled()) {
    Dbg("plovets: control disabled by client option", {{"plovet", name_}});
    return;
  }
  control_available_ = client_->ControlProberFor()->Probe(ctx, *this);
}

bool Plovet::ControlAvailable() const {
  const std::lock_guard lock(mu_);
  return control_available_;
}

bool Plovet::ControlProbed() const {
  const std::lock_guard lock(mu_);
  return control_probed_;
}

PlovetFS Plovet::FilesystemAt(std::string dir) const {
  return PlovetFS(client_, name_, std::move(dir));
}

base::Result<RestoreStream> Plovet::RestoreCheckpoint(const base::Context& ctx,
                                                      std::string_view id) {
  return client_->RestoreCheckpoint(ctx, name_, id);
}

}  // namespace plovet::plovets

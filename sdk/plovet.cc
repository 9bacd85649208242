// Plovet handles and their control probe.
#include "sdk/plovet.h"

#include "sdk/client.h"
#include "sdk/control_pool.h"
#include "sdk/debug.h"

namespace plovet::plovets {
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
  auto pool = client_->GetOrCreatePool(name_);
  if (auto url = pool->BuildControlURL(); url.ok()) {
    Dbg("plovets: attempting control connect", {{"plovet", name_}, {"url", *url}});
  } else {
    Dbg("plovets: control url build failed", {{"plovet", name_}, {"err", url.error().Message()}});
  }
  auto conn = pool->Dial(ctx);
  if (!conn.ok()) {
    Dbg("plovets: control not available", {{"plovet", name_}, {"err", conn.error().Message()}});
    return;
  }
  control_available_ = true;
  Dbg("plovets: control supported", {{"plovet", name_}});
  // The probe's connection is kept: the first check-out of a new pool lends it.
  pool->AddIdle(*conn);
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

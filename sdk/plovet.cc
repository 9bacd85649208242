// Plovet handles and their control probe.
#include "sdk/plovet.h"

#include "sdk/client.h"
#include "sdk/control_pool.h"
#include "sdk/debug.h"

namespace plovet::plovets {
// A handle made from a name alone keeps the PlovetInfo defaults for the rest, so its ID and Status
// stay empty until a caller sets them.
Plovet::Plovet(std::string name, std::shared_ptr<plovets::Client> client,
               std::shared_ptr<const OrganizationInfo> org)
    : Plovet(PlovetInfo{.Name = std::move(name)}, std::move(client), std::move(org)) {}

Plovet::Plovet(PlovetInfo info, std::shared_ptr<plovets::Client> client,
               std::shared_ptr<const OrganizationInfo> org)
    : PlovetInfo(std::move(info)), client_(std::move(client)), org_(std::move(org)) {}

void Plovet::EnsureControlSupport(const base::Context& ctx) {
  // Held through the probe so that concurrent first callers wait for the one probe.
  const std::lock_guard lock(mu_);
  if (control_probed_) return;
  // Set before the outcome is known, so that a disabled or failed probe is not tried again: later
  // calls return above with control_available_ still false.
  control_probed_ = true;
  if (client_->ControlDisabled()) {
    Dbg("plovets: control disabled by client option", {{"plovet", Name()}});
    return;
  }
  auto pool = client_->GetOrCreatePool(Name());
  // The URL is built here just for the log. A build failure does not return; the result of Dial
  // below decides.
  if (auto url = pool->BuildControlURL(); url.ok()) {
    Dbg("plovets: attempting control connect", {{"plovet", Name()}, {"url", *url}});
  } else {
    Dbg("plovets: control url build failed", {{"plovet", Name()}, {"err", url.error().Message()}});
  }
  auto conn = pool->Dial(ctx);
  if (!conn.ok()) {
    Dbg("plovets: control not available", {{"plovet", Name()}, {"err", conn.error().Message()}});
    return;
  }
  control_available_ = true;
  Dbg("plovets: control supported", {{"plovet", Name()}});
  // The probe's connection is kept: the first check-out of a new pool lends it.
  pool->AddIdle(*conn);
}

// EnsureControlSupport holds mu_ during its dial, so a call made while the probe runs waits for it
// and gives the final answer.
bool Plovet::ControlAvailable() const {
  const std::lock_guard lock(mu_);
  return control_available_;
}

bool Plovet::ControlProbed() const {
  const std::lock_guard lock(mu_);
  return control_probed_;
}

// The directory is taken as it is, and a name that is no path segment is refused by the later file
// call, not here.
PlovetFS Plovet::FilesystemAt(std::string dir) const {
  return PlovetFS(client_, Name(), std::move(dir));
}

base::Result<RestoreStream> Plovet::RestoreCheckpoint(const base::Context& ctx,
                                                      std::string_view id) {
  return client_->RestoreCheckpoint(ctx, Name(), id);
}

}  // namespace plovet::plovets

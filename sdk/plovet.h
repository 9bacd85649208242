// Plovet handles: a plovet's name, the client that made it, and whether its control connections
// can be used.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/context.h"
#include "lib/base/timefmt.h"
#include "sdk/checkpoints.h"
#include "sdk/filesystem.h"
#include "sdk/plovet_records.h"

namespace plovet::plovets {

class Client;
class NetConn;
class ProxySession;
struct PortMapping;

/// The organisation a handle belongs to, built by callers from a configured organisation.
struct OrganizationInfo {
  std::string Name{};
  std::string URL{};
};

/// One plovet of the service, as seen through one client. Shared by the tasks of a command;
/// thread-safe. The PlovetInfo members are what the service reported, filled by GetPlovetWithOrg
/// and ListAllPlovetsResult ("created" Status only after CreatePlovetWithOrg), and written once
/// when the handle is made.
class Plovet : public PlovetInfo {
 public:
  Plovet(std::string name, std::shared_ptr<plovets::Client> client,
         std::shared_ptr<const OrganizationInfo> org = nullptr);
  Plovet(PlovetInfo info, std::shared_ptr<plovets::Client> client,
         std::shared_ptr<const OrganizationInfo> org = nullptr);

  [[nodiscard]] const std::string& Name() const { return PlovetInfo::Name; }
  [[nodiscard]] const std::shared_ptr<plovets::Client>& Client() const { return client_; }
  /// The organisation given to PlovetWithOrg, or nullptr.
  [[nodiscard]] const std::shared_ptr<const OrganizationInfo>& Org() const { return org_; }

  /// Runs the control probe once per handle (later calls return at once). A failed probe is no
  /// error: the handle then uses direct connections. Blocks at most until `ctx` ends.
  void EnsureControlSupport(const base::Context& ctx);
  /// Whether the probe found control connections usable; false until it ran.
  [[nodiscard]] bool ControlAvailable() const;
  [[nodiscard]] bool ControlProbed() const;

  /// Whether attaches through this handle use the older query form of the exec endpoint. Set
  /// once an attach found the path form missing; it stays set for the handle's life.
  [[nodiscard]] bool UseLegacyExecEndpoint() const { return use_legacy_exec_endpoint_.load(); }
  void SetUseLegacyExecEndpoint() { use_legacy_exec_endpoint_.store(true); }

  /// The plovet's file system with `dir` as the working directory; makes no request.
  [[nodiscard]] PlovetFS FilesystemAt(std::string dir) const;
  /// Client()->ProxySocket and Client()->ProxyPorts for this plovet.
  base::Result<std::shared_ptr<NetConn>> ProxySocket(const base::Context& ctx,
                                                     std::string_view network,
                                                     std::string_view address);
  base::Result<std::vector<std::shared_ptr<ProxySession>>> ProxyPorts(
      const base::Context& ctx, const std::vector<PortMapping>& mappings);
  /// Client()->RestoreCheckpoint for this plovet.
  base::Result<RestoreStream> RestoreCheckpoint(const base::Context& ctx, std::string_view id);

 private:
  std::shared_ptr<plovets::Client> client_;
  std::shared_ptr<const OrganizationInfo> org_;
  mutable std::mutex mu_;
  bool control_probed_ = false;
  bool control_available_ = false;
  std::atomic<bool> use_legacy_exec_endpoint_{false};
};

}  // namespace plovet::plovets

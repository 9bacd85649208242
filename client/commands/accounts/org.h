// `plovet org`: the organisations the client holds service tokens for. `auth` adds one (see
// org_auth.h), `list` shows them by API URL, `set-default` picks the one commands use when none
// is named, `logout` removes them, and `keyring` shows and switches the keyring setting.
#pragma once

#include <memory>
#include <string>

#include "client/commands/shared/global_context.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/cli/command.h"

namespace plovet::commands {

struct OrgListOptions {
  config::Manager* config_mgr = nullptr;
  /// The optional API URL or alias filter.
  std::string api{};
  /// The local socket asked for the organisations it offers.
  std::string socket_path = "/.plovet/api.sock";
};

struct OrgSetDefaultOptions {
  config::Manager* config_mgr = nullptr;
  /// May be null: the tracking file is then left alone.
  plovettrack::KnownPlovetsHandle* tracker = nullptr;
  /// "[alias:]<org-name>".
  std::string org_spec{};
};

struct OrgLogoutOptions {
  config::Manager* config_mgr = nullptr;
  bool force = false;
};

/// The local socket's organisations (inside a plovet), the API endpoints and the organisations
/// of the selected one, and the current selection; with nothing configured, organisations of
/// the platform account whose tokens the keyring holds are registered first. Fails only for an
/// argument that is no URL and no known alias.
base::Error RunOrgList(const base::Context& ctx, GlobalContext& gctx, OrgListOptions& opts);

/// Makes the organisation the current selection and the tracking file's default. Errors:
/// "unknown alias '...'", "organization '...' not found ...", "failed to set default
/// organization: %w".
base::Error RunOrgSetDefault(GlobalContext& gctx, OrgSetDefaultOptions& opts);

/// Removes every configured organisation, the user's and the hand-made ones, with their
/// keyring entries, after a confirmation unless forced. Error: "failed to remove token: %w".
base::Error RunOrgLogout(GlobalContext& gctx, OrgLogoutOptions& opts);

/// `org keyring status|enable|disable`.
base::Error OrgKeyringStatusCommand(GlobalContext& gctx, config::Manager& mgr);
base::Error OrgKeyringEnableCommand(GlobalContext& gctx, config::Manager& mgr);
base::Error OrgKeyringDisableCommand(GlobalContext& gctx, config::Manager& mgr);
std::unique_ptr<cli::Command> NewCmdOrgKeyring(GlobalContext& gctx);

std::unique_ptr<cli::Command> NewCmdOrg(GlobalContext& gctx);

}  // namespace plovet::commands

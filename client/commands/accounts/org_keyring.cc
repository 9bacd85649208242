// `plovet org keyring`: shows and switches the keyring setting. Service tokens always go to the
// system keyring (or, without one, to the file store under ~/.plovets/keyring/); the setting
// only decides whether `org list` checks that each token can be read, and the texts say so.
#include <ostream>

#include <fmt/format.h>

#include "client/commands/accounts/org.h"
#include "client/commands/shared/args.h"
#include "client/config/config.h"
#include "client/format/format.h"

namespace plovet::commands {
namespace {

constexpr const char* kWhereTokensAre =
    "System keyring (or ~/.plovets/keyring/ when no system keyring is available)";

}  // namespace

base::Error OrgKeyringStatusCommand(GlobalContext& gctx, config::Manager& mgr) {
  std::ostream& out = gctx.io.Out();
  const format::Output fo = OutputOf(gctx);
  if (mgr.IsKeyringDisabled()) {
    out << fmt::format("Keyring usage: {}\n", format::Error("DISABLED", fo))
        << fmt::format("Tokens are stored in: {}\n", format::Info(kWhereTokensAre, fo))
        << "'plovet org list' does not check whether tokens can be read from the keyring.\n"
        << "\nRun 'plovet org keyring enable' to check token access in 'plovet org list' again.\n";
  } else {
    out << fmt::format("Keyring usage: {}\n", format::Success("ENABLED", fo))
        << fmt::format("Tokens are stored in: {}\n", format::Info(kWhereTokensAre, fo))
        << "\nRun 'plovet org keyring disable' to skip the keyring check of 'plovet org list'.\n";
  }
  return {};
}

base::Error OrgKeyringEnableCommand(GlobalContext& gctx, config::Manager& mgr) {
  std::ostream& out = gctx.io.Out();
  if (!mgr.IsKeyringDisabled()) {
    out << "Keyring usage is already enabled.\n";
    return {};
  }
  if (base::Error err = mgr.SetKeyringDisabled(false)) {
    return base::Wrap(err, "failed to enable keyring");
  }
  const format::Output fo = OutputOf(gctx);
  out << fmt::format("{} Keyring usage enabled.\n", format::Success("✓", fo))
      << "'plovet org list' checks again that each token can be read from the keyring.\n";
  return {};
}

base::Error OrgKeyringDisableCommand(GlobalContext& gctx, config::Manager& mgr) {
  std::ostream& out = gctx.io.Out();
  if (mgr.IsKeyringDisabled()) {
    out << "Keyring usage is already disabled.\n";
    return {};
  }
  if (base::Error err = mgr.SetKeyringDisabled(true)) {
    return base::Wrap(err, "failed to disable keyring");
  }
  const format::Output fo = OutputOf(gctx);
  out << fmt::format("{} Keyring usage disabled.\n", format::Success("✓", fo))
      << "'plovet org list' no longer checks whether tokens can be read from the keyring.\n"
      << fmt::format("{} Note: Tokens are still stored in the keyring; nothing was moved.\n",
                     format::Info("ℹ", fo));
  return {};
}

std::unique_ptr<cli::Command> NewCmdOrgKeyring(GlobalContext& gctx) {
  auto keyring = std::make_unique<cli::Command>("keyring <subcommand>", "Manage keyring usage");
  keyring->disable_flags_in_use_line = true;
  keyring->validate_args = NoArgs();
  keyring->run = [&gctx](cli::Command&, const cli::Args&) -> base::Error {
    return OrgKeyringStatusCommand(gctx, *gctx.config_mgr);
  };
  struct Sub {
    const char* use;
    const char* text;
    base::Error (*run)(GlobalContext&, config::Manager&);
  };
  for (const Sub& s : {Sub{"status", "Show current keyring status", OrgKeyringStatusCommand},
                       Sub{"enable", "Enable keyring usage", OrgKeyringEnableCommand},
                       Sub{"disable", "Disable keyring usage", OrgKeyringDisableCommand}}) {
    auto cmd = std::make_unique<cli::Command>(s.use, s.text);
    cmd->disable_flags_in_use_line = true;
    cmd->validate_args = NoArgs();
    cmd->run = [&gctx, run = s.run](cli::Command&, const cli::Args&) -> base::Error {
      return run(gctx, *gctx.config_mgr);
    };
    keyring->AddCommand(std::move(cmd));
  }
  return keyring;
}

}  // namespace plovet::commands

// `plovet logout`: removes the platform token, the user and their service tokens, or without a
// known user the configured organisations. Every line, warnings included, goes to standard
// output, and the command always succeeds.
#include <algorithm>
#include <chrono>
#include <ostream>

#include <fmt/format.h>

#include "client/commands/accounts/login.h"
#include "client/commands/shared/args.h"
#include "client/config/config.h"
#include "client/format/format.h"
#include "client/zam/cli_session.h"
#include "client/zam/token_store.h"
#include "lib/tui/visible.h"

namespace plovet::commands {

base::Error RunLogout(const base::Context& ctx, GlobalContext& gctx, LogoutOptions& opts) {
  std::ostream& out = gctx.io.Out();
  const format::Output fo{.env = &gctx.io.Env(), .fd = gctx.io.out_fd};
  auto [lctx, cancel] = base::WithTimeout(ctx, std::chrono::seconds(30));

  std::optional<zam::User> user;
  auto stored = zam::ReadZamToken();
  if (stored.ok()) {
    out << "Getting user info for cleanup..." << std::flush;
    auto found = zam::GetCurrentUser(lctx, stored->token);
    if (!found.ok()) {
      out << "\r\033[K"
          << fmt::format("Warning: Could not get user info: {}\n\n",
                         tui::VisibleLine(found.error().Message()));
    } else {
      out << "\r\033[K" << fmt::format("✓ Logged in as: {}\n\n", tui::StripControls(found->email));
      user = std::move(*found);
    }
  }
  cancel.Cancel();

  if (user) {
    out << "Removing user and all tokens..." << std::flush;
    if (base::Error err = zam::DeleteZamTokenEncrypted(user->id)) {
      out << fmt::format("\nWarning: Failed to remove Zam token: {}\n", err.Message());
    }
    if (opts.config_mgr == nullptr) {
      out << "\r\033[K"
          << fmt::format("Warning: Failed to remove user {}: {}\n", tui::StripControls(user->email),
                         "no configuration available");
    } else if (base::Error err = opts.config_mgr->RemoveUser(user->id)) {
      out << "\r\033[K"
          << fmt::format("Warning: Failed to remove user {}: {}\n", tui::StripControls(user->email),
                         tui::VisibleLine(err.Message()));
    } else {
      out << "\r\033[K"
          << format::Success(fmt::format("✓ Removed user {} and all their tokens",
                                         tui::StripControls(user->email)),
                             fo)
          << "\n";
    }
  } else {
    out << "Note: Could not clean user-scoped keychain without Zam credentials\n";
    if (stored.ok()) {
      out << fmt::format("Found token from {} but couldn't verify user\n\n", stored->source);
    }
    out << "Removing any remaining Plovets configuration..." << std::flush;
    int removed = 0;
    if (opts.config_mgr != nullptr) {
      // Sorted, so that what is reported comes in the same order every time.
      for (const auto& [name, org] : opts.config_mgr->GetOrgs()) {
        if (base::Error err = opts.config_mgr->RemoveOrg(name)) {
          out << fmt::format("\nWarning: Failed to remove org {}: {}\n", name, err.Message());
        } else {
          ++removed;
        }
      }
    }
    out << "\r\033[K";
    if (removed > 0) {
      out << format::Success(
                 fmt::format("✓ Removed {} organization(s) from Plovets config", removed), fo)
          << "\n";
    }
  }
  out << "\n" << format::Success("✓ Logout complete", fo) << "\n";
  out << "\nNote: Run 'drovik auth logout' to remove Zamrix credentials if needed\n";
  out.flush();
  return {};
}

std::unique_ptr<cli::Command> NewCmdLogout(GlobalContext& gctx) {
  auto cmd = std::make_unique<cli::Command>("logout [flags]", "Remove Plovets configuration");
  cmd->validate_args = NoArgs();
  cmd->run = [&gctx](cli::Command& c, const cli::Args&) -> base::Error {
    LogoutOptions opts{.config_mgr = gctx.config_mgr};
    return RunLogout(c.Context(), gctx, opts);
  };
  return cmd;
}

}  // namespace plovet::commands

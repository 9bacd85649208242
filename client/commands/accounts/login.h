// `plovet login` and `plovet logout`, the browser login reduced to its token, and the first-use
// organisation selection that resolution falls back on.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/commands/shared/global_context.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/cli/command.h"

namespace plovet::commands {

/// Opens a URL in the browser. The real one refuses anything but an absolute http or https URL
/// without control characters.
using LoginBrowserOpener = std::function<base::Error(const std::string& url)>;

struct LoginOptions {
  std::shared_ptr<ZamAuthProvider> auth_provider{};
  config::Manager* config_mgr = nullptr;
  std::shared_ptr<base::LogSink> logger{};
  std::shared_ptr<PlovetBackend> plovet_backend{};
  /// The optional API URL or alias argument.
  std::string api{};
  /// The -o value.
  std::string org_spec{};
  /// Null: xdg-open for http(s) URLs only.
  LoginBrowserOpener open_browser{};
};

struct LogoutOptions {
  config::Manager* config_mgr = nullptr;
};

/// Logs in through the browser, stores the platform token encrypted (a failure only warns),
/// then authenticates an organisation as `org auth` does. Errors: "failed to start login
/// session: %w", "authentication failed: %w", "failed to get user info: %w", and RunOrgAuth's.
base::Error RunLogin(const base::Context& ctx, GlobalContext& gctx, LoginOptions& opts);

/// The browser login through the real platform calls, reduced to the platform token. Errors:
/// "failed to start login session: %w", "authentication failed: %w".
base::Result<std::string> RunWebLoginForZamToken(const base::Context& ctx, GlobalContext& gctx,
                                                 const LoginBrowserOpener& open_browser = {});

/// Removes what logins left behind: the platform token and its key, the user with its tokens,
/// or (without a known user) the configured organisations. Never fails.
base::Error RunLogout(const base::Context& ctx, GlobalContext& gctx, LogoutOptions& opts);

/// The first-use organisation selection (see SelectOrganizationFunc): log in when no platform
/// token is stored, choose an organisation, create and save its service token, make it
/// current, then GetOrgAndClient for it.
base::Result<OrgAndClient> SelectOrganization(const base::Context& ctx, GlobalContext& gctx);

/// `login [-o <org>] [api-url]`. Also installs SelectOrganization as gctx's first-use
/// selection when none is set (InstallOrganizationSelection).
std::unique_ptr<cli::Command> NewCmdLogin(GlobalContext& gctx);
/// Installs SelectOrganization as gctx's first-use selection when none is set.
void InstallOrganizationSelection(GlobalContext& gctx);
/// `logout`.
std::unique_ptr<cli::Command> NewCmdLogout(GlobalContext& gctx);

}  // namespace plovet::commands

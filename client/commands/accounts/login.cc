// `plovet login` and the browser login reduced to its token.
#include "client/commands/accounts/login.h"

#include <chrono>
#include <ostream>

#include <fmt/format.h>

#include "client/commands/accounts/org_auth.h"
#include "client/commands/shared/args.h"
#include "client/commands/shared/flags.h"
#include "client/format/format.h"
#include "client/zam/auth.h"

namespace plovet::commands {
namespace {

// How long a browser login may take as a whole; the session wait's own limit comes first.
constexpr std::chrono::minutes kLoginTimeout{20};

// Ends a derived context when the scope is left.
struct CancelOnExit {
  explicit CancelOnExit(base::Canceler c) : cancel(std::move(c)) {}
  CancelOnExit(const CancelOnExit&) = delete;
  CancelOnExit& operator=(const CancelOnExit&) = delete;
  ~CancelOnExit() { cancel.Cancel(); }
  base::Canceler cancel;
};

LoginBrowserOpener OpenerOr(const LoginBrowserOpener& open) {
  if (open) return open;
  return [](const std::string& url) {
    return zam::OpenBrowser(url);
  };
}

// Shows the URL (always before anything opens it), then asks the browser to open it.
base::Error ShowAndOpen(GlobalContext& gctx, const std::string& url,
                        const LoginBrowserOpener& open) {
  const format::Output fo{.env = &gctx.io.Env(), .fd = gctx.io.out_fd};
  std::ostream& out = gctx.io.Out();
  out << format::Step(format::StepKind::kActive, "Opening browser for login...", fo) << "\n"
      << format::Hint(url, fo) << "\n\n";
  out.flush();
  return OpenerOr(open)(url);
}

// Runs `wait` behind the spinner; the spinner has ended before this returns.
base::Result<std::string> WaitBehindSpinner(
    GlobalContext& gctx, const std::function<base::Result<std::string>()>& wait) {
  const format::Output fo{.env = &gctx.io.Env(), .fd = gctx.io.out_fd};
  auto done = std::make_shared<base::Event>();
  auto stopped = format::SpinnerWithCancel("Waiting for authentication...", done,
                                           format::SpinnerOptions{.out = fo});
  auto token = wait();
  done->Fire();
  (void)stopped->Wait(base::Context::Background());
  return token;
}

}  // namespace

base::Error RunLogin(const base::Context& ctx, GlobalContext& gctx, LoginOptions& opts) {
  const format::Output fo{.env = &gctx.io.Env(), .fd = gctx.io.out_fd};
  std::ostream& out = gctx.io.Out();
  auto session = opts.auth_provider->StartLoginSession();
  if (!session.ok()) return base::Wrap(session.error(), "failed to start login session");
  // The URL is on the screen; a browser that does not start changes nothing.
  (void)ShowAndOpen(gctx, session->url, opts.open_browser);

  auto [wait_ctx, cancel] = base::WithTimeout(ctx, kLoginTimeout);
  const CancelOnExit guard{cancel};
  auto token = WaitBehindSpinner(gctx, [&, &wait = wait_ctx] {
    return opts.auth_provider->WaitForSession(wait, session->session_id);
  });
  if (!token.ok()) return base::Wrap(token.error(), "authentication failed");

  format::ClearLines(3, fo);
  out << "\n";
  auto user = opts.auth_provider->GetCurrentUser(wait_ctx, *token);
  if (!user.ok()) return base::Wrap(user.error(), "failed to get user info");
  out << format::Step(format::StepKind::kDone, "Logged in as " + format::Value(user->email, fo), fo)
      << "\n\n";
  out.flush();
  if (base::Error err = opts.plovet_backend->StoreZamToken(user->id, *token)) {
    gctx.io.Err() << fmt::format("Warning: Failed to store Zam token: {}\n", err.Message());
  }
  OrgAuthOptions auth{.auth_provider = opts.auth_provider,
                      .config_mgr = opts.config_mgr,
                      .logger = opts.logger,
                      .plovet_backend = opts.plovet_backend,
                      .api = opts.api,
                      .continue_create = true,
                      .org_spec = opts.org_spec,
                      .platform_token = *token};
  return RunOrgAuth(ctx, gctx, auth);
}

base::Result<std::string> RunWebLoginForZamToken(const base::Context& ctx, GlobalContext& gctx,
                                                 const LoginBrowserOpener& open_browser) {
  // The real platform, whatever back end the process installed.
  const auto real = NewRealZamAuth();
  auto session = real->StartLoginSession();
  if (!session.ok()) return base::Wrap(session.error(), "failed to start login session");
  if (ShowAndOpen(gctx, session->url, open_browser)) {
    const format::Output fo{.env = &gctx.io.Env(), .fd = gctx.io.out_fd};
    gctx.io.Out() << format::Hint(
                         "Failed to open browser automatically. Please visit the URL above.", fo)
                  << "\n";
    gctx.io.Out().flush();
  }
  auto token =
      WaitBehindSpinner(gctx, [&] { return real->WaitForSession(ctx, session->session_id); });
  if (!token.ok()) return base::Wrap(token.error(), "authentication failed");
  return token;
}

void InstallOrganizationSelection(GlobalContext& gctx) {
  if (!gctx.select_organization) gctx.select_organization = SelectOrganization;
}

std::unique_ptr<cli::Command> NewCmdLogin(GlobalContext& gctx) {
  InstallOrganizationSelection(gctx);
  auto cmd =
      std::make_unique<cli::Command>("login [-o <org>] [api-url]", "Authenticate with Zamrix");
  cmd->disable_flags_in_use_line = true;
  WithPlovetFlags(*cmd, gctx);
  cmd->validate_args = MaximumNArgs(1);
  cmd->run = [&gctx](cli::Command& c, const cli::Args& args) -> base::Error {
    LoginOptions opts{.auth_provider = gctx.auth_provider,
                      .config_mgr = gctx.config_mgr,
                      .logger = gctx.logger,
                      .plovet_backend = gctx.plovet_backend,
                      .api = args.empty() ? std::string() : args[0],
                      .org_spec = gctx.org_override};
    return RunLogin(c.Context(), gctx, opts);
  };
  return cmd;
}

}  // namespace plovet::commands

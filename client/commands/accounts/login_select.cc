// The first-use organisation selection: a command that needs an organisation and finds none
// configured logs the person in (when no platform token is stored), lets them choose one of
// their platform organisations and goes on with it. It speaks to the platform and the service
// directly, so it behaves the same when the mock back ends are installed.
#include <chrono>
#include <ostream>

#include <fmt/format.h>

#include "client/commands/accounts/login.h"
#include "client/commands/shared/resolve.h"
#include "client/config/config.h"
#include "client/format/format.h"
#include "client/prompts/prompts.h"
#include "client/zam/cli_session.h"
#include "client/zam/orgs.h"
#include "client/zam/token_store.h"
#include "lib/tui/visible.h"
#include "sdk/client.h"
#include "sdk/create_token.h"

namespace plovet::commands {
namespace {

bool NeedsInviteCode(const std::string& text) {
  for (const char* part : {"401", "403", "Plovets not enabled", "Forbidden"}) {
    if (text.find(part) != std::string::npos) return true;
  }
  return false;
}

// The organisation's service token, with one retry behind an invite code when the service
// refuses the first request for lack of one.
base::Result<std::string> CreateServiceToken(const base::Context& ctx, GlobalContext& gctx,
                                             const std::string& platform_token,
                                             const std::string& slug, const std::string& api_url) {
  std::ostream& out = gctx.io.Out();
  auto token = plovets::CreateToken(ctx, platform_token, slug, "", api_url);
  if (token.ok()) return token;
  out << "\r\033[K" << std::flush;
  if (!NeedsInviteCode(token.error().Message())) {
    return base::Wrap(token.error(), "failed to create Plovet token");
  }
  auto code = prompts::PromptForInviteCode(PromptIOOf(gctx));
  if (!code.ok()) return base::Wrap(code.error(), "organization requires an invite code");
  out << "Creating Plovet token with invite code..." << std::flush;
  token = plovets::CreateToken(ctx, platform_token, slug, *code, api_url);
  if (!token.ok()) {
    out << "\r\033[K" << std::flush;
    return base::Wrap(token.error(), "failed to create Plovet token");
  }
  return token;
}

}  // namespace

base::Result<OrgAndClient> SelectOrganization(const base::Context& ctx, GlobalContext& gctx) {
  std::ostream& out = gctx.io.Out();
  const format::Output fo{.env = &gctx.io.Env(), .fd = gctx.io.out_fd};
  const auto [sctx, cancel] = base::WithTimeout(ctx, std::chrono::minutes(20));
  // The derived context is released on every way out.
  struct Release {
    explicit Release(base::Canceler cancel_in) : c(std::move(cancel_in)) {}
    Release(const Release&) = delete;
    Release& operator=(const Release&) = delete;
    ~Release() { c.Cancel(); }
    base::Canceler c;
  } const release{cancel};

  std::string platform_token;
  auto stored = zam::ReadZamToken();
  if (stored.ok()) {
    platform_token = stored->token;
  } else if (base::Is(stored.error(), zam::kErrNoZamToken)) {
    out << "No user information found locally. Starting login...\n" << std::flush;
    auto token = RunWebLoginForZamToken(sctx, gctx);
    if (!token.ok()) return base::Wrap(token.error(), "web login failed");
    platform_token = *token;
  } else {
    return base::Wrap(stored.error(), "failed to read Zam token");
  }

  auto user = zam::GetCurrentUser(sctx, platform_token);
  if (!user.ok()) return base::Wrap(user.error(), "failed to get user info");
  if (base::Error err = zam::StoreZamTokenEncrypted(user->id, platform_token)) {
    gctx.io.Err() << fmt::format("Warning: Failed to store Zam token: {}\n", err.Message());
  }

  auto orgs = zam::FetchOrganizations(sctx, platform_token);
  if (!orgs.ok()) return base::Wrap(orgs.error(), "failed to fetch organizations");
  if (orgs->empty()) return base::New("no organizations found in your Zamrix account");
  out << fmt::format("✓ Found {} organization(s)\n\n", orgs->size()) << std::flush;
  // The prompt's own error already reads "organization selection cancelled: <cause>".
  auto chosen = prompts::PromptForZamOrganization(*orgs, PromptIOOf(gctx));
  if (!chosen.ok()) return chosen.error();
  const std::string slug = (*chosen)->slug;

  std::string api_url = gctx.io.Env().Get("PLOVETS_API_URL");
  if (api_url.empty()) api_url = plovets::DefaultBaseURL();

  out << fmt::format("\nCreating Plovet token for organization {}...\n", format::Org(slug, fo))
      << std::flush;
  auto service_token = CreateServiceToken(sctx, gctx, platform_token, slug, api_url);
  if (!service_token.ok()) return service_token.error();
  out << "\r\033[K" << fmt::format("✓ Using API URL: {}\n", format::URL(api_url, fo));

  config::Manager& mgr = *gctx.config_mgr;
  if (base::Error err = mgr.AddOrgWithUser(slug, *service_token, api_url, user->id, user->email)) {
    return base::Wrap(err, "failed to save organization");
  }
  if (base::Error err = mgr.SetCurrentOrg(slug)) {
    return base::Wrap(err, "failed to set current org");
  }
  out << fmt::format("{} Authenticated as organization: {}\n\n", format::Success("✓", fo),
                     format::Org(slug, fo))
      << "To create a plovet in this organization:\n"
      << fmt::format("  plovet create -o {} <plovet-name>\n\n", tui::VisibleLine(slug))
      << std::flush;

  auto result = GetOrgAndClient(ctx, gctx, slug);
  if (!result.ok()) return base::Wrap(result.error(), "failed to get org and client");
  return result;
}

}  // namespace plovet::commands

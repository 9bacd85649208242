// The accounts operations of the real back ends.
#include "client/commands/shared/accounts_functions.h"

#include <memory>
#include <utility>

#include "client/zam/cli_session.h"
#include "client/zam/orgs.h"

namespace plovet::commands {

// Declared in backends.h, whose real back ends read it; defined here so that the back ends need
// not know the platform calls that fill it.
AccountsFunctions& Accounts() {
  static auto* accounts = new AccountsFunctions(RealAccountsFunctions());
  return *accounts;
}

AccountsFunctions RealAccountsFunctions(RealAccountsOptions options) {
  auto o = std::make_shared<const RealAccountsOptions>(std::move(options));
  AccountsFunctions f;
  f.start_cli_session =
      [o](const std::string& name,
          const std::map<std::string, std::string>& metadata) -> base::Result<CLISession> {
    base::Json fields = base::Json::object();
    for (const auto& [k, v] : metadata)
      fields[k] = v;
    // The login back end has no context here; the call is bounded by its own time-out.
    auto s = zam::StartCLISession(base::Context::Background(), name, fields,
                                  {.endpoints = o->endpoints});
    if (!s.ok()) return s.error();
    return CLISession{.id = s->id, .auth_url = s->url, .access_token = s->access_token};
  };
  f.wait_for_cli_session = [o](const base::Context& ctx, const std::string& id) {
    return zam::WaitForCLISession(ctx, id, {.endpoints = o->endpoints});
  };
  f.get_current_user = [o](const base::Context& ctx,
                           const std::string& platform_token) -> base::Result<User> {
    auto u = zam::GetCurrentUser(ctx, platform_token, {.endpoints = o->endpoints});
    if (!u.ok()) return u.error();
    return User{.id = u->id, .email = u->email, .name = u->name};
  };
  f.fetch_zam_organizations = [o](const std::string& platform_token) {
    return zam::FetchZamOrganizations(platform_token, {.endpoints = o->endpoints});
  };
  f.create_plovet_token = [o](const base::Context& ctx, const std::string& platform_token,
                              const std::string& org_slug, const std::string& api_url) {
    return zam::CreatePlovetToken(ctx, platform_token, org_slug, api_url,
                                  {.prompt_invite_code = o->prompt_invite_code});
  };
  f.store_zam_token_encrypted = [o](const std::string& user_id, const std::string& platform_token) {
    return zam::TokenStore(o->store).Store(user_id, platform_token);
  };
  return f;
}

}  // namespace plovet::commands

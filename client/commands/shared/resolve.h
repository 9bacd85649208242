// Which organisation, service client and plovet a command acts on; the background writes of
// the tracking file; the interactive choice among an organisation's tracked plovets.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/commands/shared/global_context.h"
#include "client/config/config.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "sdk/client.h"
#include "sdk/plovet.h"

namespace plovet::prompts {
struct PromptIO;
}  // namespace plovet::prompts

namespace plovet::commands {

/// "plovet name required": wrapped when no plovet name can be found; test for it with
/// base::Is through any wrapping.
inline constexpr base::Sentinel ErrPlovetNameRequired{"plovet name required"};

/// An organisation, its client and the handle of the plovet a command acts on.
struct OrgClientPlovet {
  std::shared_ptr<config::Organization> org{};
  std::shared_ptr<plovets::Client> client{};
  std::shared_ptr<plovets::Plovet> plovet{};
};

/// Whether `org` (may be null) is the organisation behind the local socket.
bool IsLocalSocketOrg(const config::Organization* org);
/// Whether PLOVET_TOKEN is non-empty in `env`: the organisation then comes from the
/// environment alone.
bool IsStatelessMode(const base::Env& env);
/// The HTTP client of the local socket: every connection goes to /.plovet/api.sock (5 s to
/// connect), every request ends after 30 s.
std::shared_ptr<net::HttpClient> GetLocalSocketClient();

/// The service client of `org`: over the local socket without a token for the socket
/// organisation; otherwise with the organisation's token (stored into `org.token`), the base URL
/// of GetPlovetsAPIURL and the client signals, after `options`. Error: "failed to get auth
/// token: <cause>. Run 'plovet login' to authenticate".
/// `err` of a call whose failure text the client library gives as "API returned status N: body"
/// (checkpoints, session list), wrapped with `prefix`; a refused token (401) goes on to say so
/// and what to do.
base::Error WrapStatusError(const base::Error& err, std::string_view prefix);

base::Result<std::shared_ptr<plovets::Client>> GetClient(config::Organization& org,
                                                         std::vector<plovets::Option> options,
                                                         const base::Env& env = base::RealEnv());

/// The organisation of `spec` ("alias:org", a name, or empty), with its client (control
/// connections off). -o wins over `spec`. On a terminal a missing configuration or user runs
/// the first-use selection, and a named organisation that is not found offers to
/// authenticate; otherwise "no organizations configured. Run 'plovet login' to authenticate",
/// "no active user. Run 'plovet login' to authenticate", or the resolution error.
base::Result<OrgAndClient> GetOrgAndClient(const base::Context& ctx, GlobalContext& gctx,
                                           const std::string& spec);

/// The organisation of `spec` by the resolution order; an alias without a URL is asked for
/// once (a choice among the known URLs), saved and announced.
base::Result<config::Organization> GetOrganization(const base::Context& ctx, GlobalContext& gctx,
                                                   const std::string& spec);

/// The plovet name: -s, else `arg`, else the nearest .plovet file; otherwise
/// "plovet name required: use -s flag or create a .plovet file".
base::Result<std::string> GetPlovetName(GlobalContext& gctx, const std::string& arg);

/// Organisation, client and plovet handle. When no organisation is named and PLOVET_TOKEN is not
/// set, the tracking file may tell which organisation holds the name. Records the working
/// directory's path history when an organisation or plovet was named.
base::Result<OrgClientPlovet> GetOrgClientAndPlovet(const base::Context& ctx, GlobalContext& gctx,
                                                    const std::string& spec,
                                                    const std::string& arg);
/// As GetOrgClientAndPlovet, with the operation shown by the organisation prompt ("exec"); an
/// organisation found through the tracking file is looked up by its tracked URL and name.
base::Result<OrgClientPlovet> GetOrgClientAndPlovetWithOp(const base::Context& ctx,
                                                          GlobalContext& gctx,
                                                          const std::string& spec,
                                                          const std::string& arg,
                                                          const std::string& operation);

/// Records one use of the plovet by the organisation on a background task that the handle
/// counts, so the program's exit waits for it. Nothing without a handle or for a stateless
/// organisation. Returns at once; `org`'s name and URL are copied.
void TrackPlovetUsage(plovettrack::KnownPlovetsHandle* tracker, const config::Organization& org,
                      const std::string& plovet);
/// Removes the plovet's record of the organisation in the same way (also for a stateless
/// organisation).
void UntrackPlovet(plovettrack::KnownPlovetsHandle* tracker, const config::Organization& org,
                   const std::string& plovet);

/// Where prompts talk to the person: the context's environment, input and output.
prompts::PromptIO PromptIOOf(const GlobalContext& gctx);

/// Lets the person choose one of the organisation's tracked plovets in a full-screen select
/// titled "Select a plovet". Errors: "no plovet tracking available", "failed to load plovet
/// tracking: <cause>", "no known plovets for organization <name>. Use 'plovet list' to see
/// available plovets or 'plovet create' to create one", or the select's own (a cancellation
/// included).
base::Result<std::shared_ptr<plovets::Plovet>> SelectPlovetInteractive(
    GlobalContext& gctx, const config::Organization& org, plovets::Client& client);

/// The organisation's info as plovet handles carry it.
std::shared_ptr<const plovets::OrganizationInfo> OrgInfo(const config::Organization& org);

/// The organisation -o/-s completion works with: resolved without prompts, saves or a client;
/// none on any failure.
std::optional<config::Organization> ResolveOrgForCompletion(const base::Context& ctx,
                                                            GlobalContext& gctx);

/// Every plovet of the organisation whose name starts with `prefix` (all pages). Error:
/// "failed to list plovets: <cause>".
base::Result<plovets::ListResult> ListPlovetsResult(const base::Context& ctx,
                                                    plovets::Client& client,
                                                    const std::string& prefix);

}  // namespace plovet::commands

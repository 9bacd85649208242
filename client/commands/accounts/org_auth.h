// `plovet org auth` and the organisation authentication that `login` ends with: the API URL or
// alias to use, the choice of one platform organisation, its new service token stored for the
// user, and the offer of a first plovet.
#pragma once

#include <memory>
#include <string>

#include "client/commands/shared/global_context.h"
#include "client/config/config.h"
#include "lib/base/context.h"
#include "lib/base/env.h"
#include "lib/base/error.h"
#include "lib/cli/command.h"

namespace plovet::commands {

/// Where an API URL came from, as ResolveAPIURLOrAlias labels it.
inline constexpr const char* kSourceArgURL = "arg-url";
inline constexpr const char* kSourceArgAlias = "arg-alias";
inline constexpr const char* kSourceEnvPlovetURL = "env-plovet-url";
inline constexpr const char* kSourceEnvPlovetsAPIURL = "env-plovets-api-url";
inline constexpr const char* kSourceCurrentSelection = "current-selection";
inline constexpr const char* kSourceDefault = "default";

struct ResolvedAPIURL {
  /// Without trailing "/".
  std::string url{};
  std::string source{};
  /// The argument when it named a known alias.
  std::string alias{};
};

/// The API URL an argument stands for: a http(s) URL as given, a known alias's URL, else
/// (empty argument) PLOVET_URL, PLOVETS_API_URL, the current selection's URL or the service's
/// public endpoint. Error: "unknown alias: <arg>".
base::Result<ResolvedAPIURL> ResolveAPIURLOrAlias(config::Manager& mgr, const std::string& arg,
                                                  const base::Env& env);

struct OrgAuthOptions {
  std::shared_ptr<ZamAuthProvider> auth_provider{};
  config::Manager* config_mgr = nullptr;
  std::shared_ptr<base::LogSink> logger{};
  std::shared_ptr<PlovetBackend> plovet_backend{};
  /// The positional API URL or alias; may be empty.
  std::string api{};
  /// Whether the first-plovet offer may run (it runs only on an interactive console anyway).
  bool continue_create = false;
  /// The -o value: "alias:org", "org" or empty.
  std::string org_spec{};
  /// A platform token just obtained by a login. It travels in memory only: child processes
  /// (the browser, a console) must never inherit it through the environment.
  std::string platform_token{};
};

/// The masked form of a service token: "****" and its last six bytes, or "****" alone for a
/// token of ten bytes or fewer.
std::string MaskToken(const std::string& token);

/// Binds the chosen organisation at the API URL to a new service token, makes it current and,
/// on an interactive console, offers a first plovet. Errors: UsageError "conflicting API
/// aliases: positional '<api>' vs -o '<alias>'", those of RunOrgAuthFlow, "failed to set
/// current organization: %w". The offer never fails the command.
base::Error RunOrgAuth(const base::Context& ctx, GlobalContext& gctx, OrgAuthOptions& opts);

/// The flow without the selection and offer: platform token (the in-memory one, else
/// ZAM_ACCESS_TOKEN, else the stored one), user, organisations, the choice, the alias binding,
/// the service token and its storage. The result carries name, URL and token.
base::Result<config::Organization> RunOrgAuthFlow(const base::Context& ctx, GlobalContext& gctx,
                                                  OrgAuthOptions& opts, const std::string& org_name,
                                                  const std::string& alias,
                                                  const std::string& api_url);

/// Offers to create a first plovet when the organisation has none; never fails on the way
/// (a failed listing or prompt is dropped); the result is that of the creation.
base::Error RunPostAuthFlow(const base::Context& ctx, GlobalContext& gctx, OrgAuthOptions& opts,
                            const config::Organization& org);

/// `org auth [-o <api>:<org>] [api-url|alias]`.
std::unique_ptr<cli::Command> NewCmdOrgAuth(GlobalContext& gctx);

}  // namespace plovet::commands

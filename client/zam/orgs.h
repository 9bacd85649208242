// Organisation discovery through token introspection, and the exchange of the platform token
// for a service token of one organisation, with the invite-code retry.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/prompts/prompts.h"
#include "client/zam/auth.h"
#include "client/zam/endpoints.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/net/http_client.h"

namespace plovet::zam {

/// One platform organisation ("id", "slug", "name", "type", "status").
using Organization = prompts::ZamOrganization;

/// One entry of the introspection reply ("organization", "org_slug", "token_id", "user").
struct TokenInfo {
  std::string organization{};
  std::string org_slug{};
  std::string token_id{};
  std::string user{};
};

/// One organisation per distinct slug, from the first entry that carries it, sorted by slug
/// (byte order); type "organization", status "active".
std::vector<Organization> OrganizationsOf(const std::vector<TokenInfo>& entries);

struct OrgOptions {
  PlatformEndpoints endpoints = DefaultEndpoints();
  /// Null: a client of httpclient::New with a 30-second time-out.
  std::shared_ptr<net::HttpClient> client{};
  /// The discharge of FetchZamOrganizations (its endpoints are replaced by `endpoints`).
  DischargeOptions discharge{};
  /// Bound of the discharge, the browser step included.
  std::chrono::seconds discharge_timeout{120};
};

/// GETs <introspection>/v1/tokens/current with the token's own Authorization scheme (the token
/// is not discharged). Errors: "failed to create request: %w", "failed to fetch organizations:
/// %w", "failed to read response: %w", "failed to parse response: %w", "API returned status
/// %d: %s". Blocks.
base::Result<std::vector<Organization>> FetchOrganizations(const base::Context& ctx,
                                                           const std::string& platform_token,
                                                           const OrgOptions& options = {});

/// Discharges the token (its own deadline, whatever the caller does), then asks introspection
/// with "ZamV1 <discharged token>". Errors: "failed to prepare Zam token: %w" and those of
/// FetchOrganizations. Debug records carry no token. Blocks.
base::Result<std::vector<Organization>> FetchZamOrganizations(const std::string& platform_token,
                                                              const OrgOptions& options = {});

/// Seams of CreatePlovetToken.
struct CreateTokenOptions {
  /// Asks the person for the invite code; null: prompts::PromptForInviteCode.
  std::function<base::Result<std::string>()> prompt_invite_code{};
  /// The service's token creation; null: plovets::CreateToken.
  std::function<base::Result<std::string>(
      const base::Context&, const std::string& platform_token, const std::string& org_slug,
      const std::string& invite_code, const std::string& api_url)>
      create_token{};
};

/// A service token of the organisation. When the first try fails with an error whose text holds
/// "401", "403", "Plovets not enabled" or "Forbidden", asks for an invite code and tries once
/// more with it. Errors: the first failure unchanged otherwise, "organization requires an invite
/// code: %w" when no code comes, "failed to create token with invite code: %w". Blocks.
base::Result<std::string> CreatePlovetToken(const base::Context& ctx,
                                            const std::string& platform_token,
                                            const std::string& org_slug, const std::string& api_url,
                                            const CreateTokenOptions& options = {});

}  // namespace plovet::zam

// Legacy token recognition and upgrade.
#include "client/tokenutil/tokenutil.h"

#include <sys/stat.h>

#include <algorithm>
#include <iostream>

#include <fmt/format.h>

#include "lib/base/context.h"
#include "lib/base/log.h"
#include "lib/base/tuning.h"
#include "sdk/create_token.h"

namespace plovet::tokenutil {

bool IsLegacyToken(std::string_view token) {
  return !token.empty() && std::count(token.begin(), token.end(), '/') == 2;
}

bool IsInteractive() {
  struct stat st {};
  return ::fstat(2, &st) == 0 && S_ISCHR(st.st_mode);
}

base::Result<UpgradeResult> UpgradeTokenIfNeeded(std::string_view token, std::string_view org,
                                                 std::string_view api_url, std::string_view key,
                                                 const std::optional<std::string>& user_id,
                                                 const PlatformTokenSource& platform_token,
                                                 std::string_view service,
                                                 const UpgradeOptions& options) {
  if (!IsLegacyToken(token)) {
    base::LogDebug("token is already in new format", {{"org", org}});
    return UpgradeResult{.token = std::string(token), .upgraded = false};
  }
  base::LogInfo("detected legacy token format, upgrading to new format", {{"org", org}});
  std::ostream* notices = options.notices;
  if (notices == nullptr && IsInteractive()) notices = &std::cerr;
  if (notices != nullptr) {
    *notices << "\n"
             << fmt::format(
                    "\xF0\x9F\x93\xA6 Upgrading to new token format for organization {}...\n", org)
             << "   (This only needs to happen once)\n";
  }
  if (!user_id.has_value()) {
    return base::New("no active user found - please run 'plovet login' to re-authenticate");
  }
  // A fresh limit: the exchange is not cut short by the caller's cancellation.
  base::CancelScope scope(base::Context::Background(), base::GetTuning().token_timeout);

  base::Result<std::string> zam =
      platform_token ? platform_token(*user_id) : base::Result<std::string>(base::New("none"));
  if (!zam.ok()) {
    return base::Wrap(
        zam.error(),
        "failed to get Zam token for upgrade - please run 'plovet login' to re-authenticate");
  }
  base::LogDebug("requesting new token from plovets API",
                 {{"org", org}, {"apiURL", api_url}, {"userID", *user_id}});
  auto created = plovets::CreateToken(scope.ctx(), *zam, org, {}, api_url);
  if (!created.ok()) return base::Wrap(created.error(), "failed to create new token");
  if (IsLegacyToken(*created)) {
    return base::New(
        "server returned a token in legacy format - please ensure the plovets API is updated");
  }
  base::LogDebug("successfully obtained new token",
                 {{"org", org},
                  {"tokenParts",
                   static_cast<long long>(std::count(created->begin(), created->end(), '/') + 1)}});
  if (!key.empty() && !service.empty()) {
    keyring::Keyring& kr = options.keyring != nullptr ? *options.keyring : keyring::Default();
    if (base::Error err = kr.Set(service, key, *created)) {
      return base::Wrap(err, "failed to save upgraded token to keyring");
    }
    base::LogDebug("saved upgraded token to keyring", {{"service", service}, {"key", key}});
  }
  if (notices != nullptr) *notices << "\xE2\x9C\x93 Token upgraded successfully\n\n";
  return UpgradeResult{.token = std::move(*created), .upgraded = true};
}

}  // namespace plovet::tokenutil

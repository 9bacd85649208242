// Service token text forms, and the exchange of a legacy token for a current one.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "client/keyring/keyring.h"
#include "lib/base/error.h"

namespace plovet::tokenutil {

/// Whether `token` has the legacy form: non-empty and exactly two "/" (three parts, empty ones
/// counting). Current tokens have four parts.
bool IsLegacyToken(std::string_view token);

/// Gives the user's platform token for a user ID.
using PlatformTokenSource = std::function<base::Result<std::string>(const std::string& user_id)>;

struct UpgradeResult {
  std::string token{};
  bool upgraded = false;
};

struct UpgradeOptions {
  /// Where the new token is stored; null: keyring::Default(). Not owned.
  keyring::Keyring* keyring = nullptr;
  /// Where the progress lines go; null: standard error, and only when it is a terminal. Not owned.
  std::ostream* notices = nullptr;
};

/// A current token comes back as it is. A legacy one is exchanged through the service's token
/// route (`api_url`, the default service API URL when empty) with the user's platform token, under
/// a fresh 30-second limit, and the new token is stored in the keyring under (`service`, `key`)
/// when both are non-empty. On any error the result is empty and the caller keeps its token.
/// Neither token is ever logged or printed.
base::Result<UpgradeResult> UpgradeTokenIfNeeded(std::string_view token, std::string_view org,
                                                 std::string_view api_url, std::string_view key,
                                                 const std::optional<std::string>& user_id,
                                                 const PlatformTokenSource& platform_token,
                                                 std::string_view service,
                                                 const UpgradeOptions& options = {});

/// Whether standard error is a character device.
bool IsInteractive();

}  // namespace plovet::tokenutil

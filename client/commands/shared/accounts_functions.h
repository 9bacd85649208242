// The accounts operations of the real back ends, made of the platform calls and the token store.
#pragma once

#include <functional>
#include <string>

#include "client/commands/shared/backends.h"
#include "client/zam/endpoints.h"
#include "client/zam/token_store.h"

namespace plovet::commands {

struct RealAccountsOptions {
  zam::PlatformEndpoints endpoints = zam::DefaultEndpoints();
  zam::TokenStoreOptions store{};
  /// Null: the invite-code prompt on the terminal.
  std::function<base::Result<std::string>()> prompt_invite_code{};
};

/// Every slot filled: CLI sessions, the user query, organisation discovery, service tokens and
/// the encrypted store. Accounts() starts out with these.
AccountsFunctions RealAccountsFunctions(RealAccountsOptions options = {});

}  // namespace plovet::commands

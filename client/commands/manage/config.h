// `plovet config`, `config update`, `info`, `url`, `url update` and `use`: one plovet's URL
// access and labels, and the working directory's binding to a plovet.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/commands/shared/global_context.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/cli/command.h"
#include "sdk/client.h"

namespace plovet::commands {

struct UpdateOptions {
  std::string url_auth{};
  std::string private_access{};
  std::vector<std::string> labels{};
  bool clear_labels = false;
  std::shared_ptr<plovets::Client> client{};
  std::string plovet_name{};
  /// Which of the flags were given.
  bool url_auth_set = false;
  bool private_access_set = false;
};

/// One PUT with the settings and labels that were given; prints "Updated <name>". Error:
/// "failed to update plovet: <cause>".
base::Error RunUpdate(const base::Context& ctx, const IOStreams& io, const UpdateOptions& opts);

std::unique_ptr<cli::Command> NewCmdConfig(GlobalContext& gctx);
std::unique_ptr<cli::Command> NewCmdInfo(GlobalContext& gctx);
std::unique_ptr<cli::Command> NewCmdUrl(GlobalContext& gctx);
std::unique_ptr<cli::Command> NewCmdUse(GlobalContext& gctx);

}  // namespace plovet::commands

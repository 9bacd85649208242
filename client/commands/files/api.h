// The api command: the service API called through curl with the organisation's token.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/commands/shared/global_context.h"
#include "client/config/config.h"
#include "lib/base/env.h"
#include "lib/cli/command.h"

namespace plovet::commands {

/// The words of an api command line split for the flag parser: `leading` holds the -o/-s
/// pairs, the path and the "--" after it; `rest` goes to curl as it stands.
struct ApiWords {
  std::vector<std::string> leading{};
  std::vector<std::string> rest{};
  /// Curl options followed the path without "--" before them.
  bool deprecated_order = false;
};
ApiWords SplitApiWords(const std::vector<std::string>& words);

/// The URL of `path`: a "/v1/plovets/..." path on the API base as it stands; with a plovet the
/// plovet's own path ("/v1/plovets/<name>" and the path, the name escaped as one segment);
/// otherwise the path under "/v1" (a "/" put in front, "/v1..." kept). A plovet name that
/// cannot be one segment (empty, ".", "..") is refused.
base::Result<std::string> ApiURL(const config::Organization* org, const std::string& plovet,
                                 std::string path, const base::Env& env);

std::unique_ptr<cli::Command> NewCmdApi(GlobalContext& gctx);

}  // namespace plovet::commands

// Deciding which organisation a command acts for.
#pragma once

#include <optional>
#include <string>

#include "client/config/config.h"
#include "client/localsock/localsock.h"
#include "lib/base/context.h"
#include "lib/base/env.h"
#include "lib/base/error.h"

namespace plovet::orgresolve {

struct ResolveOptions {
  /// PLOVET_TOKEN, PLOVET_URL, PLOVETS_API_URL and PLOVET_ORG come from here; null: the process
  /// environment. Not owned.
  const base::Env* env = nullptr;
  /// The local socket of the plovet the program runs in.
  std::string socket_path{localsock::kSocketPath};
  /// Where the .plovet file and the path history are looked up; empty: the working directory.
  std::string working_dir{};
};

/// The organisation for `spec` (the -o value, "alias:org" or a bare name), from the first of:
/// a token in the environment (a stateless organisation), the local socket, `spec` or
/// PLOVET_ORG, the .plovet file, the path history, the current organisation, one named like the
/// current selection, the first by name under the default service API URL, the first by name of
/// all. An organisation named by `spec`, PLOVET_ORG or the .plovet file becomes the saved
/// current selection. `ctx` bounds the local-socket query only.
base::Result<config::Organization> ResolveOrg(const base::Context& ctx, config::Manager& manager,
                                              const std::string& spec,
                                              const ResolveOptions& options = {});

/// The environment URL: PLOVET_URL, else PLOVETS_API_URL; empty when neither is set.
std::string EnvURL(const base::Env& env);

/// `org` with its requests pointed at `env_url` (unchanged when that is empty). It keeps its
/// configuration binding and its configured URL (ConfigURL), under which its token is found and
/// everything about it is stored: the environment URL only chooses where requests go.
config::Organization WithEnvURL(config::Organization org, const std::string& env_url);

/// The organisation behind the local socket at `socket_path` that `spec` asks for (the part after
/// its first ":"; the socket's first when `spec` is empty); none when the socket fails, lists
/// nothing or does not list it. Waits at most 5 seconds.
std::optional<config::Organization> ResolveLocalSocketOrg(const base::Context& ctx,
                                                          const std::string& spec,
                                                          const std::string& socket_path);

}  // namespace plovet::orgresolve

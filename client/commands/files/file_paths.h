// What the file commands share: "[<plovet>:]<path>" arguments, the plovets of one invocation,
// the remote working directory, slash-path arithmetic, and the completion of remote paths.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/commands/shared/global_context.h"
#include "client/config/config.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/cli/command.h"
#include "sdk/client.h"
#include "sdk/filesystem.h"
#include "sdk/plovet.h"

namespace plovet::commands {

/// The directory relative remote paths are resolved against.
inline constexpr std::string_view kRemoteWorkingDir = "/home/plovet";

// Slash-separated path arithmetic, lexical only (the rules of remote paths and of the
// suggestions built from them).
namespace slashpath {
/// The shortest equivalent path: repeated and trailing "/" dropped, "." steps removed, ".."
/// steps resolved against the step before them (kept at the start of a relative path, dropped
/// after the root). "" gives ".".
std::string Clean(std::string_view p);
/// The non-empty elements joined with "/" and cleaned; "" when every element is empty.
std::string Join(std::string_view a, std::string_view b);
/// Everything before the last "/", cleaned: "." for a bare name, "/" under the root.
std::string Dir(std::string_view p);
/// The last element, trailing slashes dropped: "." for "", "/" for only slashes.
std::string Base(std::string_view p);
/// From the last "." of the last element to its end; "" without one.
std::string Ext(std::string_view p);
}  // namespace slashpath

/// One resolved remote-path argument.
struct PlovetPath {
  std::shared_ptr<plovets::Plovet> plovet{};
  /// The path part as typed: maybe relative or empty.
  std::string path{};
};

/// The plovet name and the path of "[<plovet>:]<path>": split at the first ":" unless there is
/// none or it is the first character.
std::pair<std::string, std::string> ParsePlovetColonPath(std::string_view text);

/// The plovets one command invocation refers to, all of one organisation; each handle is made
/// once per name.
class PlovetCache {
 public:
  std::shared_ptr<config::Organization> org{};
  std::shared_ptr<plovets::Client> client{};
  /// From -s or the .plovet file; empty when there is none.
  std::string default_plovet{};

  /// One PlovetPath per argument in order. An argument without a plovet while there is no
  /// default fails with the bare ErrPlovetNameRequired.
  base::Result<std::vector<PlovetPath>> GetPaths(const std::vector<std::string>& args);
  /// The handle for `name`, made when missing; sends no request.
  std::shared_ptr<plovets::Plovet> Handle(const std::string& name);

 private:
  std::map<std::string, std::shared_ptr<plovets::Plovet>> handles_{};
};

/// Resolves the organisation, its client and the default plovet; a missing plovet name leaves
/// the default empty, so paths that all carry a prefix need neither -s nor a .plovet file.
base::Result<PlovetCache> NewPlovetCache(const base::Context& ctx, GlobalContext& gctx);

/// The cache and the PlovetPaths of `args`; a path without any plovet fails with the usage
/// error "plovet name required" and the hint "use -s or prefix path with <plovet>:".
base::Result<std::pair<PlovetCache, std::vector<PlovetPath>>> ResolveFileArgs(
    const base::Context& ctx, GlobalContext& gctx, const std::vector<std::string>& args);

/// The plovet's file system rooted at the remote working directory.
plovets::PlovetFS RemoteFS(const plovets::Plovet& plovet);

/// What `path` is on the remote side (the file system's stat). Errors read
/// "stat <path>: <cause>"; a missing path gives "file does not exist".
base::Result<plovets::PlovetFileInfo> RemoteInfo(const base::Context& ctx, plovets::PlovetFS& fs,
                                                 const std::string& path);

/// Completion of "[<plovet>:]<path>" words: the tracked plovets of the organisation ("name:"),
/// then the entries of the remote directory typed so far, then (with `include_local`) those of
/// the local one; directories end with "/". Without an organisation: nothing, with the shell's
/// own file names when `include_local` is set.
cli::CompletionFunc ValidRemotePaths(GlobalContext& gctx, bool include_local);

}  // namespace plovet::commands

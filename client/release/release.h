// The client side of the release store: channel pointers that name a channel's current version,
// one JSON manifest per version, and the choice of this platform's build.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/context.h"
#include "lib/base/env.h"
#include "lib/base/error.h"
#include "lib/base/json.h"

namespace plovet::net {
class Transport;
}

namespace plovet::release {

/// The channel a user follows unless the configuration names another; "" means the same.
inline constexpr std::string_view kDefaultChannel = "release";

/// A pointer that the store answers with 404 ("not found"); LatestVersionID turns it into
/// "no such channel: %s".
inline constexpr base::Sentinel kNotFound{"not found"};

/// The release store's base URL: the deployment value built into the program. Builds made with
/// the CMake option PLOVET_TEST_ENDPOINTS (on with PLOVET_TEST_HOOKS, builds made for tests) take
/// $PLOVET_RELEASE_URL instead when it is set and non-empty, so tests can point the program at
/// the local stand-in; release builds never read it.
std::string DefaultBaseURL(const base::Env& env = base::RealEnv());

/// The expected SHA-256 of a build; in JSON a string of hexadecimal digits (either case).
using Digest = std::vector<std::uint8_t>;

/// Lower-case hexadecimal text of `bytes`.
std::string HexString(const Digest& bytes);

/// One download location of a build.
struct Provider {
  /// An absolute URL.
  std::string url{};
};

/// One build of a release.
struct Platform {
  /// Size in bytes; 0 means not stated.
  std::int64_t size = 0;
  /// Digest algorithm name; only "sha256" (any case) is supported by the upgrade.
  std::string hash{};
  Digest digest{};
  /// Where the build lies in the store; informational only.
  std::string path{};
  /// Download locations, tried in order.
  std::vector<Provider> providers{};
};

/// A release manifest. Members other than these are ignored.
struct Release {
  std::string name{};
  /// Compared for equality (as text) with the running program's version.
  std::string version{};
  std::string commit{};
  /// As published; not parsed.
  std::string released_at{};
  /// Platform key ("linux-x86_64") to build.
  std::map<std::string, release::Platform> platforms{};

  /// A copy of the build for the operating system and architecture as Go-style build names give
  /// them ("linux", "amd64"). Errors: "unsupported platform %s/%s" when the pair has no key,
  /// "no build published for %s/%s (%s)" when the manifest lacks the key.
  [[nodiscard]] base::Result<release::Platform> Platform(std::string_view os,
                                                         std::string_view arch) const;
};

void ReadJson(base::JsonReader& r, Provider& out);
void ReadJson(base::JsonReader& r, release::Platform& out);
void ReadJson(base::JsonReader& r, Release& out);

/// The operating system and architecture this program was built for, in the names the platform
/// table uses ("linux", "amd64"); "unknown" when the compiler names neither.
std::string_view BuildOS();
std::string_view BuildArch();

/// The platform key of a pair: darwin/arm64 "macos-aarch64", linux/amd64 "linux-x86_64",
/// linux/arm64 "linux-aarch64", windows/amd64 "windows-x86_64", windows/arm64
/// "windows-aarch64". Other pairs: "unsupported platform %s/%s".
base::Result<std::string> PlatformName(std::string_view os, std::string_view arch);

/// Whether `name` may stand in a release-store path as a channel or version: non-empty, only
/// A-Z a-z 0-9 . _ + -, and not "." or "..". Names from the configuration, flags and the
/// store's own pointer bodies are checked before a URL is formed, so no such text can change
/// which object is fetched.
bool ValidStoreName(std::string_view name);

/// How the store is reached. Every field has a working default.
struct StoreOptions {
  /// Null: the process's default transport.
  std::shared_ptr<net::Transport> transport{};
  /// Bound on each pointer or manifest fetch, body included.
  base::Clock::duration fetch_timeout = std::chrono::seconds(5);
};

/// "%s/%s/manifest.json" of the base (one trailing "/" dropped) and the version.
std::string ReleaseURL(std::string_view base_url, std::string_view version);

/// The body of `url` as text. Errors: kNotFound on 404, "failed to fetch %s: %w" for a
/// transport failure (the deadline included), "unexpected status code: %d" for a status other
/// than 200 and 404, "failed to fetch %s: response body too large: ..." past the tuning's
/// release_pointer_body_limit, and another body read failure unchanged. Blocks at most
/// `fetch_timeout`.
base::Result<std::string> FetchText(const base::Context& ctx, const std::string& url,
                                    const StoreOptions& options = {});

/// The version a channel's pointer names: base + "/latest" for "" and "release", else
/// base + "/latest/" + channel; white space around the text is dropped. Errors: "no such
/// channel: %s" (the channel as given) on 404, "no version published for channel %q" for an
/// empty pointer, "invalid channel name %q" and "channel %q names an invalid version %q"
/// (ValidStoreName), and FetchText's other errors unchanged.
base::Result<std::string> LatestVersionID(const base::Context& ctx, std::string_view base_url,
                                          std::string_view channel,
                                          const StoreOptions& options = {});

/// The manifest of `version`; its `version` member is always `version` itself. Errors:
/// "invalid version %q", "failed to fetch %s: %w", "version %q not found" on 404, "failed to
/// parse manifest: %w", "manifest of version %q names version %q", "unexpected status code: %d";
/// a manifest past the tuning's release_manifest_body_limit fails
/// as "failed to fetch %s: response body too large: ...". Blocks at most `fetch_timeout`.
base::Result<Release> FetchRelease(const base::Context& ctx, std::string_view base_url,
                                   std::string_view version, const StoreOptions& options = {});

/// LatestVersionID, then FetchRelease of that version; the first error unchanged. Nothing is
/// cached. Stateless and safe on any thread.
base::Result<Release> LatestRelease(const base::Context& ctx, std::string_view base_url,
                                    std::string_view channel, const StoreOptions& options = {});

}  // namespace plovet::release

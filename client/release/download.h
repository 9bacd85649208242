// Fetching a published build and putting it in place of the running program: the download is
// streamed to a temporary file beside the executable while it is hashed, checked against the
// manifest's size and SHA-256 digest, and only then made executable and renamed over the old file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/release/release.h"
#include "lib/base/context.h"
#include "lib/base/env.h"
#include "lib/base/error.h"

namespace plovet::net {
class Transport;
}

namespace plovet::release {

/// The pattern of the temporary download file (the "*" is a random suffix).
inline constexpr std::string_view kUpgradeTempPattern = ".plovet-upgrade-*";

/// The path of the running executable as the kernel knows it (/proc/self/exe, with the
/// " (deleted)" mark of a replaced file dropped). Errors carry the errno.
base::Result<std::string> CurrentExecutable();

/// Whether a release store at `base_url` may be trusted for downloads: it must be https, since
/// the manifest that carries the digest comes from the same store and TLS is all that vouches for
/// it. Builds with PLOVET_TEST_ENDPOINTS also accept http on a loopback host (the stand-in).
/// Error: "release store %s is not https".
base::Error CheckStoreURL(std::string_view base_url);

struct DownloadOptions {
  /// Null: the process's default transport.
  std::shared_ptr<net::Transport> transport{};
};

/// Downloads `url` into a new temporary file in `dir` and checks it: with `size` greater than 0
/// at most size + 1 bytes are read and the count must equal `size`; the SHA-256 of the bytes must
/// equal `digest` (an empty digest never matches); an empty body is refused whatever the
/// manifest says. The file is flushed to disk and given mode
/// 0755 only after every check passed; on any failure it is removed. Gives the file's path.
/// Errors: "failed to download %s: %w" (transport), "failed to download %s: HTTP %d",
/// "failed to stage download in %s: %w", "failed to write download: %w",
/// "downloaded %d bytes, expected %d", "downloaded build is empty", "downloaded file digest %s does
/// not match manifest %s". No deadline of its own: it blocks until the body ends or `ctx` ends.
base::Result<std::string> DownloadToTemp(const base::Context& ctx, const std::string& url,
                                         const std::string& dir, std::int64_t size,
                                         const Digest& digest, const DownloadOptions& options = {});

/// Tries the build's providers in order with DownloadToTemp; the first success is the result.
/// Errors: "no download providers published for this platform", "unsupported hash algorithm %q"
/// (anything but "sha256" in any case), "failed to download from any provider: %w" with the last
/// provider's error.
base::Result<std::string> DownloadVerified(const base::Context& ctx, const std::string& dir,
                                           const release::Platform& build,
                                           const DownloadOptions& options = {});

/// Renames `new_path` onto `current` (one rename within one directory, so `current` names the old
/// or the new file at every moment) and flushes the directory. Error: the rename's, as
/// "rename <new> <current>: <errno text>".
base::Error ReplaceExecutable(const std::string& current, const std::string& new_path);

}  // namespace plovet::release

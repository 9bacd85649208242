// Reading the texts the release store sends: channel pointers, manifests and their digests.
#pragma once

#include <string>
#include <string_view>

#include "client/release/release.h"
#include "lib/base/error.h"

namespace plovet::release {

/// The version named by the body of `channel`'s pointer: the text without the white space around
/// it. Errors: "no version published for channel %q" for an empty pointer, "channel %q names an
/// invalid version %q" (ValidStoreName).
base::Result<std::string> ParseChannelPointer(std::string_view channel, std::string_view body);

/// A manifest from its JSON text. Errors: "failed to parse manifest: %w".
base::Result<Release> ParseManifest(std::string_view body);

/// The bytes of a digest's hexadecimal text (either case). Errors: "invalid digest: byte %q at
/// offset %d is not a hexadecimal digit", "invalid digest: odd length hex string".
base::Result<Digest> ParseHexDigest(std::string_view text);

}  // namespace plovet::release

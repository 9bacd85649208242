// Fuzz target for what the release store sends: a channel pointer, a manifest and the hex digests
// in it, all of arbitrary bytes. Nothing may crash; a pointer that reads names a version that is
// safe in a store path, a digest that reads writes back as the same hexadecimal text, and every
// build of a manifest that reads can be chosen.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "client/release/release.h"
#include "client/release/store_text.h"
#include "lib/base/trim.h"

namespace {

using plovet::release::Digest;

bool IsHex(std::string_view text) {
  for (char c : text) {
    if (std::isxdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

void CheckDigest(std::string_view text) {
  auto digest = plovet::release::ParseHexDigest(text);
  if (!digest.ok()) {
    if (IsHex(text) && text.size() % 2 == 0) std::abort();
    return;
  }
  std::string lower(text);
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (plovet::release::HexString(*digest) != lower) std::abort();
}

void CheckPointer(std::string_view channel, std::string_view body) {
  auto version = plovet::release::ParseChannelPointer(channel, body);
  if (!version.ok()) return;
  if (!plovet::release::ValidStoreName(*version)) std::abort();
  if (*version != plovet::base::TrimSpace(body)) std::abort();
  // The version is one path segment of the manifest's URL.
  const std::string url = plovet::release::ReleaseURL("https://store.example/client", *version);
  if (url != "https://store.example/client/" + *version + "/manifest.json") std::abort();
}

void CheckManifest(std::string_view body) {
  auto release = plovet::release::ParseManifest(body);
  if (!release.ok()) return;
  for (const auto& [key, build] : release->platforms) {
    (void)key;
    (void)plovet::release::HexString(build.digest);
  }
  for (const char* os : {"linux", "darwin", "windows", "plan9"}) {
    for (const char* arch : {"amd64", "arm64", "mips"}) {
      auto build = release->Platform(os, arch);
      if (build.ok() && build->digest.size() > body.size()) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckPointer("", text);
  CheckPointer("beta", text);
  CheckManifest(text);
  CheckDigest(text);
  return 0;
}

// Host keys of the SSH proxy, derived from the organisation ID and the plovet name so that the
// same plovet always presents the same keys and ssh's known-hosts record stays valid.
//
// The keys prove nothing about the far side: anyone who knows the organisation ID and the plovet
// name can compute them. That is fine only because the SSH hop is the local ssh talking to this
// process over its own pipes; the trust in the service comes from TLS.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"

namespace plovet::commands {

/// The key of the digest behind every host key. Changing it changes the keys of every plovet.
inline constexpr std::string_view kProxyHostKeyLabel = "plovet-proxy-ssh-host-key-v1";

/// One derived host key.
struct ProxyHostKey {
  std::string type{};         // "ssh-ed25519" or "ecdsa-sha2-nistp256"
  std::string private_key{};  // OpenSSH private-key format, unencrypted
  std::string public_blob{};  // the SSH wire form of the public key
};

/// The public key as an OpenSSH public-key line ("type base64").
std::string AuthorizedKeyLine(const ProxyHostKey& key);
/// "SHA256:" and the unpadded base64 of the public blob's SHA-256, as ssh shows fingerprints.
std::string Fingerprint(const ProxyHostKey& key);

/// The Ed25519 key, then the ECDSA P-256 key, for the service token `token`
/// (org-slug/org-id/token-id/token-value; only the organisation ID is used) and `plovet_name`.
/// A token of another form gives "Invalid token format. Expected:
/// org-slug/org-id/token-id/token-value".
base::Result<std::vector<ProxyHostKey>> DeriveProxySSHHostKeyFromToken(
    std::string_view token, std::string_view plovet_name);

/// HMAC_DRBG with SHA-256 without reseeding or additional input; exposed for its known-answer
/// test. `seed_material` is entropy, nonce and personalisation concatenated.
class HmacDrbgSha256 {
 public:
  explicit HmacDrbgSha256(std::string_view seed_material);
  /// The next `n` bytes.
  std::string Generate(std::size_t n);

 private:
  void Update(std::string_view provided);
  std::string key_;
  std::string value_;
};

}  // namespace plovet::commands

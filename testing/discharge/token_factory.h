// Mints macaroon tokens for tests with the token library's own writer. Nothing is signed: the
// client never checks signatures, so the tail is random bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "macaroon/caveat.h"
#include "macaroon/macaroon.h"

namespace plovet::discharge {

/// `n` random bytes.
std::string RandomBytes(std::size_t n);

/// "<tag>_<padded base64 of bytes>".
std::string TokenOf(std::string_view bytes, std::string_view tag = macaroon::kTagCurrent);

/// Builds one macaroon: a nonce (random KID and Rnd unless given), a location, caveats in the
/// order added and a random tail.
class MacaroonBuilder {
 public:
  explicit MacaroonBuilder(std::string location);

  /// The nonce's KID; a discharge's KID is the ticket it answers.
  MacaroonBuilder& Kid(std::string kid);
  /// Version 1 nonces carry the proof flag.
  MacaroonBuilder& NonceVersion(int version, bool proof = false);
  MacaroonBuilder& Add(std::unique_ptr<macaroon::Caveat> caveat);
  /// A ValidityWindow caveat.
  MacaroonBuilder& ValidUntil(macaroon::UnixSeconds not_after,
                              macaroon::UnixSeconds not_before = 0);
  /// A third-party caveat with a random verifier key.
  MacaroonBuilder& ThirdParty(std::string location, std::string ticket);

  [[nodiscard]] const macaroon::Nonce& nonce() const { return nonce_; }
  /// The MessagePack bytes of the macaroon.
  [[nodiscard]] std::string Bytes() const;
  /// The token text with `tag`.
  [[nodiscard]] std::string Token(std::string_view tag = macaroon::kTagCurrent) const;

 private:
  macaroon::Nonce nonce_{};
  std::string location_;
  macaroon::CaveatSet caveats_{};
  std::string tail_;
};

/// A discharge for `ticket` issued at `location`, valid until `not_after`.
std::string MintDischarge(std::string_view location, std::string_view ticket,
                          macaroon::UnixSeconds not_after);

}  // namespace plovet::discharge

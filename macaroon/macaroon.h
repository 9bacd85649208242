// Token strings and macaroons: scheme words, the tagged base64 tokens of a token string, the
// MessagePack form of a macaroon and its nonce, and the read-only queries on a decoded macaroon.
// This library only reads macaroons: it never checks a signature and never adds a caveat.
#pragma once

#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/base/error.h"
#include "macaroon/caveat.h"
#include "macaroon/msgpack.h"

namespace plovet::macaroon {

/// Every token-string failure wraps this.
inline constexpr base::Sentinel kErrBadToken{"bad token"};

/// Token tags: the current macaroon format, the two older ones, and the platform's other kind.
inline constexpr std::string_view kTagCurrent = "qz7";
inline constexpr std::string_view kTagOldA = "qz6a";
inline constexpr std::string_view kTagOldR = "qz6r";
inline constexpr std::string_view kTagOther = "qy6";

/// Whether `tag` (compared byte for byte) is one of the three macaroon tags.
bool IsMacaroonTag(std::string_view tag);

/// An instant as Unix seconds; kNeverExpires is the latest one.
using UnixSeconds = std::int64_t;
inline constexpr UnixSeconds kNeverExpires = std::numeric_limits<UnixSeconds>::max();

/// Whether `now` plus `advance` lies strictly after the instant `at` (no overflow for any `at`).
bool IsAfter(std::chrono::system_clock::time_point now, UnixSeconds at,
             std::chrono::seconds advance = std::chrono::seconds(0));

/// A macaroon's nonce. A discharge's `kid` equals the ticket it answers.
struct Nonce {
  std::string kid{};
  std::string rnd{};
  /// Only in version 1.
  bool proof = false;
  /// 0 (two fields on the wire) or 1 (three).
  int version = 0;

  /// An array of 2 or 3; another length fails with "unknown nonce format: %d fields".
  base::Error ReadMsgpack(MsgpackReader& r);
  base::Error WriteMsgpack(MsgpackWriter& w) const;
  /// A JSON string holding the padded base64 of the MessagePack form.
  base::Error ReadJson(std::string_view raw);
  [[nodiscard]] base::Result<std::string> WriteJson() const;
  bool operator==(const Nonce&) const = default;
};

/// A decoded macaroon. Nothing in it has been verified.
struct Macaroon {
  Nonce nonce{};
  std::string location{};
  CaveatSet unsafe_caveats{};
  std::string tail{};

  /// The last instant of the macaroon's own validity windows (wrapped ones included), as Unix
  /// seconds; kNeverExpires without any.
  [[nodiscard]] UnixSeconds Expiration() const;
  /// Third-party location to the tickets that none of `discharges` (encoded macaroons) answers,
  /// depth first in caveat order. A discharge whose nonce cannot be read answers nothing.
  [[nodiscard]] std::map<std::string, std::vector<std::string>> AllThirdPartyTickets(
      const std::vector<std::string>& discharges = {}) const;
};

/// The text after any leading "Bearer " and "ZamV1 " scheme words (any case), and whether one
/// was removed. The text is trimmed of white space; a lone "ZamV1" stays as it is.
std::pair<std::string, bool> StripAuthorizationScheme(std::string_view text);

/// The MessagePack bytes of every macaroon token in a token string, in order. Tokens of the
/// other kind are skipped; the first bad token fails the whole parse with an error wrapping
/// kErrBadToken, as does a string without any macaroon.
base::Result<std::vector<std::string>> Parse(std::string_view token_string);

/// Decodes one macaroon: an array of exactly four elements. Fails with "macaroon decode: ...".
base::Result<Macaroon> Decode(std::string_view bytes);

/// Reads only the nonce of an encoded macaroon; an empty outer array gives "bad nonce".
base::Result<Nonce> DecodeNonce(std::string_view bytes);

}  // namespace plovet::macaroon

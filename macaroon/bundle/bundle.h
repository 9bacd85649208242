// Token bundles: a token string parsed into typed tokens, filtered, kept under a lock, with the
// bookkeeping of which third-party tickets still lack a discharge.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "lib/base/error.h"
#include "macaroon/macaroon.h"

namespace plovet::macaroon::bundle {

/// Any piece of a token string that is not a macaroon token (empty pieces too).
struct NonMacaroon {
  std::string str{};
};

/// A piece with a macaroon tag that cannot be decoded.
struct MalformedMacaroon {
  std::string str{};
  base::Error err{};
};

/// A decoded macaroon whose signature nobody checked. Immutable; copies share the macaroon.
struct UnverifiedMacaroon {
  std::string str{};
  std::shared_ptr<const Macaroon> unsafe_mac{};

  [[nodiscard]] const std::string& Location() const { return unsafe_mac->location; }
  [[nodiscard]] Nonce GetNonce() const { return unsafe_mac->nonce; }
  /// Every third-party ticket of the macaroon by location.
  [[nodiscard]] std::map<std::string, std::vector<std::string>> ThirdPartyTickets() const {
    return unsafe_mac->AllThirdPartyTickets();
  }
  /// The tickets of one third-party location.
  [[nodiscard]] std::vector<std::string> TicketsForThirdParty(std::string_view location) const;
  [[nodiscard]] const CaveatSet& UnsafeCaveats() const { return unsafe_mac->unsafe_caveats; }
};

using Token = std::variant<NonMacaroon, MalformedMacaroon, UnverifiedMacaroon>;

/// The token's text.
const std::string& String(const Token& t);

/// An ordered list of tokens.
using TokenList = std::vector<Token>;

/// The texts of the tokens joined with ",".
std::string String(const TokenList& list);
/// The errors of the malformed macaroons, joined one per line; success when there are none.
base::Error Error(const TokenList& list);

/// Splits a token string (after its scheme words) at every ",", trims each piece and types it.
/// Malformed macaroons do not stop the parse.
TokenList ParseTokens(std::string_view token_string);

using Predicate = std::function<bool(const Token&)>;
/// Turns a token list into another.
using Filter = std::function<TokenList(TokenList)>;

/// True for macaroons whose location equals `location` byte for byte.
Predicate LocationFilter(std::string location);
/// Keeps, in order, the tokens for which `p` is true.
TokenList Apply(const Predicate& p, TokenList list);
/// True when any of `ps` is (checked in order); false without predicates.
Predicate Or(std::vector<Predicate> ps);
/// False for tokens that are not macaroons, else `test` of the macaroon.
Predicate TypedPredicate(std::function<bool(const UnverifiedMacaroon&)> test);

/// Keeps non-macaroons, permission macaroons and macaroons that discharge a ticket of a
/// permission macaroon in the list; drops malformed macaroons and discharges of nothing present.
Filter DefaultFilter(Predicate is_permission_token);

/// For each permission macaroon (in order), the tickets of each location without a discharge
/// (a macaroon of the list, not a permission macaroon, whose nonce KID equals the ticket).
std::map<std::string, std::vector<std::string>> UndischargedTickets(
    const TokenList& list, const Predicate& is_permission_token);

/// A parsed token string. Copies share the list and its lock; every method is thread-safe.
class Bundle {
 public:
  Bundle();

  /// Parses and appends `token_string`'s tokens, unfiltered; nothing is added when one of them
  /// is a malformed macaroon (its error is returned).
  base::Error AddTokens(std::string_view token_string);
  /// "ZamV1 " and the tokens, or "" for an empty bundle.
  [[nodiscard]] std::string Header() const;
  /// The tokens joined with ",".
  [[nodiscard]] std::string String() const;
  /// Third-party location to the tickets of the permission tokens that no discharge answers.
  [[nodiscard]] std::map<std::string, std::vector<std::string>> UndischargedThirdPartyTickets()
      const;
  /// The tokens, as a copy.
  [[nodiscard]] TokenList Tokens() const;

  Predicate is_permission_token{};

 private:
  friend std::pair<Bundle, base::Error> ParseBundleWithFilter(std::string, std::string_view,
                                                              const Filter&);
  struct State {
    mutable std::shared_mutex mu;
    TokenList tokens;
  };
  std::shared_ptr<State> state_;
};

/// Parses with `filter`; the bundle is complete even when the error (of the malformed
/// macaroons) is present.
std::pair<Bundle, base::Error> ParseBundleWithFilter(std::string location,
                                                     std::string_view token_string,
                                                     const Filter& filter);
/// ParseBundleWithFilter with DefaultFilter for `location`'s permission tokens.
std::pair<Bundle, base::Error> ParseBundle(std::string location, std::string_view token_string);

}  // namespace plovet::macaroon::bundle

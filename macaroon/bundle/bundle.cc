// Token bundles and filters.
#include "macaroon/bundle/bundle.h"

#include <mutex>
#include <set>

#include "lib/base/trim.h"
#include "macaroon/base64.h"

namespace plovet::macaroon::bundle {

namespace {

// "text" with two causes that both stay reachable.
class TwoCauseError final : public base::ErrorNode {
 public:
  TwoCauseError(std::string text, base::Error a, base::Error b)
      : text_(std::move(text)), causes_{std::move(a), std::move(b)} {}
  [[nodiscard]] std::string Message() const override { return text_; }
  [[nodiscard]] std::span<const base::Error> Causes() const override { return causes_; }

 private:
  std::string text_;
  std::vector<base::Error> causes_;
};

const UnverifiedMacaroon* AsMacaroon(const Token& t) {
  return std::get_if<UnverifiedMacaroon>(&t);
}

// Discharges (non-permission macaroons) filed under their nonce KID, by list index.
std::map<std::string, std::vector<std::size_t>> DischargesByTicket(const TokenList& list,
                                                                   const Predicate& is_perm) {
  std::map<std::string, std::vector<std::size_t>> out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto* m = AsMacaroon(list[i]);
    if (m == nullptr || is_perm(list[i])) continue;
    out[m->unsafe_mac->nonce.kid].push_back(i);
  }
  return out;
}

}  // namespace

std::vector<std::string> UnverifiedMacaroon::TicketsForThirdParty(std::string_view location) const {
  auto all = ThirdPartyTickets();
  auto it = all.find(std::string(location));
  return it == all.end() ? std::vector<std::string>{} : std::move(it->second);
}

const std::string& String(const Token& t) {
  return std::visit([](const auto& v) -> const std::string& { return v.str; }, t);
}

std::string String(const TokenList& list) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ',';
    out += String(list[i]);
  }
  return out;
}

base::Error Error(const TokenList& list) {
  std::vector<base::Error> errs;
  for (const auto& t : list) {
    if (const auto* m = std::get_if<MalformedMacaroon>(&t)) errs.push_back(m->err);
  }
  return base::Join(std::move(errs));
}

TokenList ParseTokens(std::string_view token_string) {
  const auto [rest, stripped] = StripAuthorizationScheme(token_string);
  TokenList out;
  for (std::string_view raw : base::Split(rest, ',')) {
    const std::string piece(base::TrimSpace(raw));
    const auto underscore = piece.find('_');
    if (underscore == std::string::npos || !IsMacaroonTag(piece.substr(0, underscore))) {
      out.emplace_back(NonMacaroon{piece});
      continue;
    }
    auto bytes = Base64Decode(std::string_view(piece).substr(underscore + 1));
    if (!bytes.ok()) {
      base::Error bad =
          base::Make<TwoCauseError>("bad token: bad base64: " + bytes.error().Message(),
                                    base::Error(kErrBadToken), bytes.error());
      out.emplace_back(MalformedMacaroon{piece, std::move(bad)});
      continue;
    }
    auto m = Decode(*bytes);
    if (!m.ok()) {
      out.emplace_back(MalformedMacaroon{piece, base::Wrap(m.error(), "bad macaroon")});
      continue;
    }
    out.emplace_back(UnverifiedMacaroon{piece, std::make_shared<const Macaroon>(std::move(*m))});
  }
  return out;
}

Predicate LocationFilter(std::string location) {
  return TypedPredicate([location = std::move(location)](const UnverifiedMacaroon& m) {
    return m.Location() == location;
  });
}

TokenList Apply(const Predicate& p, TokenList list) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (p(list[i])) {
      if (kept != i) list[kept] = std::move(list[i]);
      ++kept;
    }
  }
  list.resize(kept);
  return list;
}

Predicate Or(std::vector<Predicate> ps) {
  return [ps = std::move(ps)](const Token& t) {
    for (const auto& p : ps) {
      if (p(t)) return true;
    }
    return false;
  };
}

Predicate TypedPredicate(std::function<bool(const UnverifiedMacaroon&)> test) {
  return [test = std::move(test)](const Token& t) {
    const auto* m = AsMacaroon(t);
    return m != nullptr && test(*m);
  };
}

Filter DefaultFilter(Predicate is_permission_token) {
  return [is_perm = std::move(is_permission_token)](TokenList list) {
    const auto by_ticket = DischargesByTicket(list, is_perm);
    // Discharges that answer a ticket of a permission macaroon of the list.
    std::set<std::size_t> useful;
    for (const auto& t : list) {
      const auto* m = AsMacaroon(t);
      if (m == nullptr || !is_perm(t)) continue;
      for (const auto& [loc, tickets] : m->ThirdPartyTickets()) {
        for (const auto& ticket : tickets) {
          if (auto it = by_ticket.find(ticket); it != by_ticket.end()) {
            useful.insert(it->second.begin(), it->second.end());
          }
        }
      }
    }
    TokenList out;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Token& t = list[i];
      if (std::holds_alternative<NonMacaroon>(t) || is_perm(t) || useful.contains(i)) {
        out.push_back(std::move(list[i]));
      }
    }
    return out;
  };
}

std::map<std::string, std::vector<std::string>> UndischargedTickets(const TokenList& list,
                                                                    const Predicate& is_perm) {
  const auto by_ticket = DischargesByTicket(list, is_perm);
  std::map<std::string, std::vector<std::string>> out;
  for (const auto& t : list) {
    const auto* m = AsMacaroon(t);
    if (m == nullptr || !is_perm(t)) continue;
    for (const auto& [loc, tickets] : m->ThirdPartyTickets()) {
      for (const auto& ticket : tickets) {
        if (!by_ticket.contains(ticket)) out[loc].push_back(ticket);
      }
    }
  }
  return out;
}

Bundle::Bundle() : state_(std::make_shared<State>()) {}

base::Error Bundle::AddTokens(std::string_view token_string) {
  TokenList parsed = ParseTokens(token_string);
  if (base::Error err = Error(parsed)) return err;
  std::unique_lock lock(state_->mu);
  for (auto& t : parsed)
    state_->tokens.push_back(std::move(t));
  return {};
}

std::string Bundle::Header() const {
  std::shared_lock lock(state_->mu);
  if (state_->tokens.empty()) return "";
  return "ZamV1 " + bundle::String(state_->tokens);
}

std::string Bundle::String() const {
  std::shared_lock lock(state_->mu);
  return bundle::String(state_->tokens);
}

std::map<std::string, std::vector<std::string>> Bundle::UndischargedThirdPartyTickets() const {
  std::shared_lock lock(state_->mu);
  return UndischargedTickets(state_->tokens, is_permission_token);
}

TokenList Bundle::Tokens() const {
  std::shared_lock lock(state_->mu);
  return state_->tokens;
}

std::pair<Bundle, base::Error> ParseBundleWithFilter(std::string location,
                                                     std::string_view token_string,
                                                     const Filter& filter) {
  TokenList list = ParseTokens(token_string);
  base::Error err = Error(list);
  Bundle b;
  b.is_permission_token = LocationFilter(std::move(location));
  b.state_->tokens = filter(std::move(list));
  return {std::move(b), std::move(err)};
}

std::pair<Bundle, base::Error> ParseBundle(std::string location, std::string_view token_string) {
  Predicate is_perm = LocationFilter(location);
  return ParseBundleWithFilter(std::move(location), token_string, DefaultFilter(is_perm));
}

}  // namespace plovet::macaroon::bundle

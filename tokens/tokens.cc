// The platform token set.
#include "tokens/tokens.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "lib/base/trim.h"
#include "macaroon/caveats.h"
#include "macaroon/macaroon.h"

namespace plovet::tokens {

namespace mac = macaroon;

namespace {

// Splits a token string into macaroons and other tokens, and keeps the macaroons current. Update
// applies its options to a fresh UpdateOptions, then runs Prune and after it Discharge, so the
// discharge client sees only macaroons that survived pruning. Discharge copies both lists under a
// shared lock, does its network work with no lock held, and swaps in the new macaroons under an
// exclusive one. The other tokens are set by the constructor and not changed afterwards; they
// serve as bearer credentials for the discharge and auth locations.
std::string JoinComma(const std::vector<std::string>& list) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ',';
    out += list[i];
  }
  return out;
}

// Takes the place of a missing debugger, so the code that reports needs no null check.
class NoopDebugger final : public Debugger {
 public:
  void Debug(const std::vector<std::string>& /*values*/) const override {}
};

// Reports every request's URL to the debugger, then sends it on.
class DebugTransport final : public net::Transport {
 public:
  DebugTransport(std::shared_ptr<const Debugger> d, std::shared_ptr<net::Transport> t)
      : d_(std::move(d)), t_(std::move(t)) {}
  base::Result<net::Response> RoundTrip(const base::Context& ctx, net::Request& req) override {
    // The report comes before the send, so a request that fails has been reported too.
    d_->Debug({"Request:", req.url});
    return (t_ ? t_ : net::DefaultTransport())->RoundTrip(ctx, req);
  }

 private:
  std::shared_ptr<const Debugger> d_;
  std::shared_ptr<net::Transport> t_;
};

}  // namespace

UpdateOption WithUserURLCallback(mac::tp::UserURLCallback callback) {
  // The option keeps its own callback and hands out copies, so one option can be used for several
  // updates.
  return [callback = std::move(callback)](UpdateOptions& o) {
    o.client_options.push_back(mac::tp::WithUserURLCallback(callback));
  };
}

UpdateOption WithLocations(mac::zamrix::Locations locations) {
  return [locations = std::move(locations)](UpdateOptions& o) {
    o.locations = locations;
  };
}

UpdateOption WithClock(const mac::tp::Clock& clock) {
  // The clock is held by reference, unlike the values in the other options, so it must outlive
  // every Update that uses this option.
  return [&clock](UpdateOptions& o) {
    o.clock = &clock;
  };
}

UpdateOption WithTransport(std::shared_ptr<net::Transport> transport) {
  return [transport = std::move(transport)](UpdateOptions& o) {
    o.transport = transport;
  };
}

std::string StripAuthorizationScheme(std::string_view text) {
  return mac::StripAuthorizationScheme(text).first;
}

Tokens::Tokens(std::string_view token_string) {
  mac::zamrix::RegisterCaveats();
  const std::string rest = StripAuthorizationScheme(token_string);
  for (std::string_view raw : base::Split(rest, ',')) {
    std::string piece(base::TrimSpace(raw));
    // Without a "_", find gives npos and the whole piece is the tag, so "qz7" alone counts as a
    // macaroon. The tag is a view into `piece` and must be read before the piece is moved away.
    const std::string_view tag = std::string_view(piece).substr(0, piece.find('_'));
    (mac::IsMacaroonTag(tag) ? macaroons_ : oauths_).push_back(std::move(piece));
  }
}

bool Tokens::Prune(const UpdateOptions& opts) {
  std::unique_lock lock(mu_);
  // Read once, so that all macaroons are judged at the same instant.
  const auto now = opts.clock->Now();
  // Texts to their decoded macaroon when live; equal texts are judged together.
  std::map<std::string, std::optional<mac::Macaroon>> live;
  for (const auto& text : macaroons_) {
    if (live.contains(text)) continue;
    // Stays empty for a text that cannot be parsed or decoded or that has expired; the erase step
    // below drops all three alike.
    std::optional<mac::Macaroon> m;
    if (auto raw = mac::Parse(text); raw.ok()) {
      if (auto decoded = mac::Decode(raw->front()); decoded.ok()) {
        if (!mac::IsAfter(now, decoded->Expiration())) m = std::move(*decoded);
      }
    }
    live.emplace(text, std::move(m));
  }
  std::set<std::string> permission_tickets;
  // Tickets are taken from live permission macaroons only, so when one expires, the discharges
  // that answered it alone go too.
  for (const auto& [text, m] : live) {
    if (!m || m->location != opts.locations.permission) continue;
    for (const auto* c : mac::GetCaveats<mac::Caveat3P>(&m->unsafe_caveats)) {
      permission_tickets.insert(c->ticket);
    }
  }
  const auto size = macaroons_.size();
  std::erase_if(macaroons_, [&](const std::string& text) {
    const auto& m = live.at(text);
    if (!m) return true;
    if (m->location == opts.locations.permission) return false;
    // A discharge carries the ticket it answers as its nonce's key id.
    if (!permission_tickets.contains(m->nonce.kid)) return true;
    if (m->location == opts.locations.auth || m->location == opts.locations.discharge) {
      // With the default 60 s, an auth discharge that expires in 30 s is dropped now and can be
      // fetched anew, while one from another third party stays until it has really expired.
      return mac::IsAfter(now, m->Expiration(), opts.advance_prune);
    }
    return false;
  });
  return macaroons_.size() != size;
}

std::pair<bool, base::Error> Tokens::Discharge(const base::Context& ctx,
                                               const UpdateOptions& opts) {
  std::string macaroon_text;
  std::string other_text;
  {
    std::shared_lock lock(mu_);
    macaroon_text = JoinComma(macaroons_);
    other_text = JoinComma(oauths_);
  }
  // With no macaroons there is nothing to discharge: no client is made and no request sent.
  if (macaroon_text.empty()) return {false, {}};

  auto debugger = opts.debugger ? opts.debugger : std::make_shared<NoopDebugger>();
  // The cookie jar is new for each call, so cookies last for one update only.
  mac::tp::HTTPClient http{.transport = std::make_shared<DebugTransport>(debugger, opts.transport),
                           .jar = std::make_shared<mac::tp::CookieJar>()};
  std::vector<mac::tp::ClientOption> client_options = opts.client_options;
  client_options.push_back(mac::tp::WithHTTP(std::move(http)));
  // A trailing comma in the token string leaves one empty token, which joins to an empty text and
  // so adds no credentials.
  if (!other_text.empty()) {
    // The whole location, so the credentials go only to its scheme, host and port.
    client_options.push_back(
        mac::tp::WithAuthentication(opts.locations.discharge, "Bearer " + other_text));
    client_options.push_back(
        mac::tp::WithAuthentication(opts.locations.auth, "Bearer " + other_text));
  }
  client_options.push_back(mac::tp::WithClock(*opts.clock));
  const mac::tp::Client client = mac::tp::NewClient(opts.locations.permission, client_options);

  // Asked before the time-out starts, so a set whose tickets are all answered returns without
  // fetching anything.
  auto needs = client.NeedsDischarge(macaroon_text);
  if (!needs.ok()) return {false, needs.error()};
  if (!*needs) return {false, {}};

  auto [bounded, cancel] = opts.clock->WithTimeout(ctx, kDischargeTimeout);
  // Cancels the bounded context on each way out of the function.
  struct CancelOnExit {
    base::Canceler c;
    ~CancelOnExit() { c.Cancel(); }
  } guard{cancel};
  debugger->Debug({"Attempting to upgrade authentication token"});
  auto [result, err] = client.FetchDischargeTokens(bounded, macaroon_text);
  // The client can return new discharges along with an error; they are kept, and the error is
  // still reported.
  if (!result.empty() && result != macaroon_text) {
    // Parsed before the lock is taken, to hold the lock briefly. Only the macaroons are taken
    // over, so the set's own other tokens stay.
    Tokens fresh(result);
    std::unique_lock lock(mu_);
    macaroons_ = std::move(fresh.macaroons_);
    return {true, err};
  }
  return {false, err};
}

std::pair<bool, base::Error> Tokens::Update(const base::Context& ctx,
                                            const std::vector<UpdateOption>& options) {
  UpdateOptions opts;
  // Options run in the order given, so a later one overrides an earlier one that sets the same
  // field.
  for (const auto& o : options)
    o(opts);
  const bool pruned = Prune(opts);
  auto [replaced, err] = Discharge(ctx, opts);
  return {pruned || replaced, err};
}

std::string Tokens::Normalized(NormalizeOptions options) const {
  std::shared_lock lock(mu_);
  std::string prefix;
  // The word depends on the macaroons alone, even when all tokens are written. An empty set gives
  // just "Bearer ".
  if (options.scheme) prefix = macaroons_.empty() ? "Bearer " : "ZamV1 ";
  if (options.all_tokens) {
    std::vector<std::string> all = macaroons_;
    all.insert(all.end(), oauths_.begin(), oauths_.end());
    return prefix + JoinComma(all);
  }
  return prefix + JoinComma(macaroons_.empty() ? oauths_ : macaroons_);
}

std::vector<std::string> Tokens::Macaroons() const {
  // The caller gets a copy, which later updates do not touch.
  std::shared_lock lock(mu_);
  return macaroons_;
}

std::vector<std::string> Tokens::Oauths() const {
  std::shared_lock lock(mu_);
  return oauths_;
}

}  // namespace plovet::tokens

// Token strings, macaroon decoding, nonces, expiry and third-party tickets.
#include "macaroon/macaroon.h"

#include <set>

#include "lib/base/text.h"
#include "lib/base/trim.h"
#include "macaroon/base64.h"
#include "macaroon/caveats.h"

namespace plovet::macaroon {

using base::Error;
using base::Result;

bool IsMacaroonTag(std::string_view tag) {
  return tag == kTagCurrent || tag == kTagOldA || tag == kTagOldR;
}

bool IsAfter(std::chrono::system_clock::time_point now, UnixSeconds at,
             std::chrono::seconds advance) {
  // Whole seconds and the part below a second are compared apart, so that no instant of a caveat
  // (int64 seconds) has to fit a nanosecond time_point.
  const auto since = now.time_since_epoch();
  auto secs = std::chrono::floor<std::chrono::seconds>(since);
  const bool fraction = since - secs > std::chrono::system_clock::duration::zero();
  const std::int64_t s = secs.count() + advance.count();
  if (at == kNeverExpires) return false;
  return s > at || (s == at && fraction);
}

Error Nonce::ReadMsgpack(MsgpackReader& r) {
  auto n = r.ReadArrayLen();
  if (!n.ok()) return n.error();
  if (*n != 2 && *n != 3) return base::Errorf("unknown nonce format: {} fields", *n);
  version = *n == 2 ? 0 : 1;
  auto k = r.ReadBytes();
  if (!k.ok()) return k.error();
  auto rn = r.ReadBytes();
  if (!rn.ok()) return rn.error();
  kid = std::move(*k);
  rnd = std::move(*rn);
  proof = false;
  if (version == 1) {
    auto p = r.ReadBool();
    if (!p.ok()) return p.error();
    proof = *p;
  }
  return {};
}

Error Nonce::WriteMsgpack(MsgpackWriter& w) const {
  w.WriteArrayLen(version > 0 ? 3 : 2);
  w.WriteBytes(kid);
  w.WriteBytes(rnd);
  if (version > 0) w.WriteBool(proof);
  return {};
}

Error Nonce::ReadJson(std::string_view raw) {
  auto v = base::JsonParse(raw);
  if (!v.ok()) return v.error();
  if (!v->is_string())
    return base::Errorf("nonce: want a string, got {}", base::detail::JsonKind(*v));
  auto bytes = Base64Decode(v->get_ref<const std::string&>());
  if (!bytes.ok()) return bytes.error();
  MsgpackReader r(*bytes);
  return ReadMsgpack(r);
}

Result<std::string> Nonce::WriteJson() const {
  auto bytes = Encode(*this);
  if (!bytes.ok()) return bytes.error();
  return base::JsonDump(base::Json(Base64Encode(*bytes)));
}

UnixSeconds Macaroon::Expiration() const {
  UnixSeconds result = kNeverExpires;
  for (const auto* w : GetCaveats<ValidityWindow>(&unsafe_caveats)) {
    if (w->not_after < result) result = w->not_after;
  }
  return result;
}

std::map<std::string, std::vector<std::string>> Macaroon::AllThirdPartyTickets(
    const std::vector<std::string>& discharges) const {
  std::set<std::string> answered;
  for (const auto& d : discharges) {
    if (auto n = DecodeNonce(d); n.ok()) answered.insert(n->kid);
  }
  std::map<std::string, std::vector<std::string>> out;
  for (const auto* c : GetCaveats<Caveat3P>(&unsafe_caveats)) {
    if (!answered.contains(c->ticket)) out[c->location].push_back(c->ticket);
  }
  return out;
}

std::pair<std::string, bool> StripAuthorizationScheme(std::string_view text) {
  // Iterative form of "strip one word, then apply the whole rule to the rest".
  std::string_view rest = base::TrimSpace(text);
  bool stripped = false;
  for (;;) {
    const auto blank = rest.find(' ');
    if (blank == std::string_view::npos) break;
    const std::string_view word = base::TrimSpace(rest.substr(0, blank));
    if (!base::EqualFold(word, "Bearer") && !base::EqualFold(word, "ZamV1")) break;
    rest = base::TrimSpace(rest.substr(blank + 1));
    stripped = true;
  }
  return {std::string(rest), stripped};
}

Result<std::vector<std::string>> Parse(std::string_view token_string) {
  const auto [rest, stripped] = StripAuthorizationScheme(token_string);
  std::vector<std::string> out;
  for (std::string_view piece : base::Split(rest, ',')) {
    const auto underscore = piece.find('_');
    if (underscore == std::string_view::npos) {
      return base::Wrap(kErrBadToken, "parse zamv1 token: malformed");
    }
    const std::string_view tag = piece.substr(0, underscore);
    if (tag == kTagOther) continue;
    if (!IsMacaroonTag(tag)) {
      return base::Wrapf(kErrBadToken, "parse token: invalid token prefix '{}'", tag);
    }
    auto bytes = Base64Decode(piece.substr(underscore + 1));
    if (!bytes.ok()) {
      return base::Wrapf(kErrBadToken, "parse zamv1 token: {}: {}", tag, bytes.error().Message());
    }
    if (bytes->empty()) return base::Wrapf(kErrBadToken, "parse zamv1 token: blank {}", tag);
    out.push_back(std::move(*bytes));
  }
  if (out.empty()) return base::Wrap(kErrBadToken, "parse tokens: no valid tokens found");
  return out;
}

Result<Macaroon> Decode(std::string_view bytes) {
  const auto fail = [](Error err) {
    return base::Wrap(std::move(err), "macaroon decode");
  };
  MsgpackReader r(bytes);
  auto n = r.ReadArrayLen();
  if (!n.ok()) return fail(n.error());
  if (*n != 4) return fail(base::Errorf("macaroon is an array of {} elements, not 4", *n));
  Macaroon m;
  if (Error err = m.nonce.ReadMsgpack(r)) return fail(err);
  auto location = r.ReadString();
  if (!location.ok()) return fail(location.error());
  m.location = std::move(*location);
  if (Error err = m.unsafe_caveats.ReadMsgpack(r)) return fail(err);
  auto tail = r.ReadBytes();
  if (!tail.ok()) return fail(tail.error());
  m.tail = std::move(*tail);
  return m;
}

Result<Nonce> DecodeNonce(std::string_view bytes) {
  MsgpackReader r(bytes);
  auto n = r.ReadArrayLen();
  if (!n.ok()) return n.error();
  if (*n <= 0) return base::New("bad nonce");
  Nonce nonce;
  if (Error err = nonce.ReadMsgpack(r)) return err;
  return nonce;
}

}  // namespace plovet::macaroon

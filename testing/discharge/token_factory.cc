// The test token factory.
#include "testing/discharge/token_factory.h"

#include <mutex>
#include <random>

#include "macaroon/base64.h"
#include "macaroon/caveats.h"

namespace plovet::discharge {

std::string RandomBytes(std::size_t n) {
  static std::mutex mu;
  static std::mt19937_64 gen{std::random_device{}()};
  std::lock_guard lock(mu);
  std::string out(n, '\0');
  for (auto& c : out)
    c = static_cast<char>(gen() & 0xff);
  return out;
}

std::string TokenOf(std::string_view bytes, std::string_view tag) {
  return std::string(tag) + "_" + macaroon::Base64Encode(bytes);
}

MacaroonBuilder::MacaroonBuilder(std::string location)
    : location_(std::move(location)), tail_(RandomBytes(32)) {
  nonce_.kid = RandomBytes(16);
  nonce_.rnd = RandomBytes(16);
}

MacaroonBuilder& MacaroonBuilder::Kid(std::string kid) {
  nonce_.kid = std::move(kid);
  return *this;
}

MacaroonBuilder& MacaroonBuilder::NonceVersion(int version, bool proof) {
  nonce_.version = version;
  nonce_.proof = proof;
  return *this;
}

MacaroonBuilder& MacaroonBuilder::Add(std::unique_ptr<macaroon::Caveat> caveat) {
  caveats_.caveats.push_back(std::move(caveat));
  return *this;
}

MacaroonBuilder& MacaroonBuilder::ValidUntil(macaroon::UnixSeconds not_after,
                                             macaroon::UnixSeconds not_before) {
  auto w = std::make_unique<macaroon::ValidityWindow>();
  w->not_before = not_before;
  w->not_after = not_after;
  return Add(std::move(w));
}

MacaroonBuilder& MacaroonBuilder::ThirdParty(std::string location, std::string ticket) {
  auto c = std::make_unique<macaroon::Caveat3P>();
  c->location = std::move(location);
  c->verifier_key = RandomBytes(32);
  c->ticket = std::move(ticket);
  return Add(std::move(c));
}

std::string MacaroonBuilder::Bytes() const {
  macaroon::MsgpackWriter w;
  w.WriteArrayLen(4);
  (void)nonce_.WriteMsgpack(w);
  w.WriteString(location_);
  // Writing fails only for unregistered caveats read from JSON, which a builder never holds.
  (void)caveats_.WriteMsgpack(w);
  w.WriteBytes(tail_);
  return std::move(w).bytes();
}

std::string MacaroonBuilder::Token(std::string_view tag) const {
  return TokenOf(Bytes(), tag);
}

std::string MintDischarge(std::string_view location, std::string_view ticket,
                          macaroon::UnixSeconds not_after) {
  return MacaroonBuilder(std::string(location))
      .Kid(std::string(ticket))
      .ValidUntil(not_after)
      .Token();
}

}  // namespace plovet::discharge

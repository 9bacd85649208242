// Identity caveats, and the conversions of the big-integer user ID through OpenSSL's BIGNUM.
#include "macaroon/auth/auth.h"

#include <memory>
#include <mutex>

#include <openssl/bn.h>
#include <openssl/crypto.h>

#include "lib/base/json_scan.h"
#include "macaroon/resset/resset.h"

namespace plovet::macaroon::auth {

using base::Result;

namespace {
struct BnFree {
  void operator()(BIGNUM* b) const { BN_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

std::string StripLeadingZeros(std::string s) {
  const auto first = s.find_first_not_of('\0');
  return first == std::string::npos ? std::string() : s.substr(first);
}
}  // namespace

std::string ConfineOrganization::Error() const {
  return "must authenticate with Zamrix account with access to organization " + std::to_string(id);
}
std::string ConfineUser::Error() const {
  return "must authenticate with Zamrix account " + std::to_string(id);
}
std::string ConfineGoogleHD::Error() const {
  return "must authenticate with " + domain + " Google account";
}
std::string ConfineGitHubOrg::Error() const {
  return "must authenticate with GitHub account with access to organization " +
         std::to_string(value);
}

base::Error ConfineGoogleHD::ReadJson(std::string_view raw) {
  auto v = ParseJsonBody(raw);
  if (!v.ok()) return v.error();
  if (v->is_null()) return {};
  if (!v->is_string()) return base::Errorf("want a string, got {}", base::detail::JsonKind(*v));
  domain = v->get<std::string>();
  return {};
}

std::string GoogleUserID::Decimal() const {
  Bn bn(BN_bin2bn(reinterpret_cast<const unsigned char*>(magnitude.data()),
                  static_cast<int>(magnitude.size()), nullptr));
  if (!bn) return "0";
  char* text = BN_bn2dec(bn.get());
  if (text == nullptr) return "0";
  std::string out = (negative && !BN_is_zero(bn.get()) ? "-" : "") + std::string(text);
  OPENSSL_free(text);
  return out;
}

bool GoogleUserID::SetDecimal(std::string_view text) {
  bool neg = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    neg = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const std::string digits(text);
  BIGNUM* raw = nullptr;
  // BN_dec2bn stops at the first non-digit; the loop above made sure there is none.
  if (BN_dec2bn(&raw, digits.c_str()) != static_cast<int>(digits.size())) {
    BN_free(raw);
    return false;
  }
  Bn bn(raw);
  std::string mag(static_cast<std::size_t>(BN_num_bytes(bn.get())), '\0');
  BN_bn2bin(bn.get(), reinterpret_cast<unsigned char*>(mag.data()));
  magnitude = std::move(mag);
  negative = neg && !magnitude.empty();
  return true;
}

base::Error GoogleUserID::ReadMsgpack(MsgpackReader& r) {
  auto v = r.ReadBytes();
  if (!v.ok()) return v.error();
  magnitude = StripLeadingZeros(std::move(*v));
  negative = false;
  return {};
}

base::Error GoogleUserID::WriteMsgpack(MsgpackWriter& w) const {
  w.WriteBytes(StripLeadingZeros(magnitude));
  return {};
}

base::Error GoogleUserID::ReadJson(std::string_view raw) {
  auto v = base::ScanJsonValue(raw);
  if (!v.ok() || !SetDecimal(*v)) return base::New("bad bigint");
  return {};
}

void RegisterCaveats() {
  static std::once_flag once;
  std::call_once(once, [] {
    resset::RegisterCaveats();
    RegisterCaveatType(std::make_unique<ConfineOrganization>());
    RegisterCaveatType(std::make_unique<ConfineUser>());
    RegisterCaveatType(std::make_unique<ConfineGoogleHD>());
    RegisterCaveatType(std::make_unique<ConfineGitHubOrg>());
    RegisterCaveatType(std::make_unique<MaxValidity>());
    RegisterCaveatType(std::make_unique<ZamrixUserID>());
    RegisterCaveatType(std::make_unique<GitHubUserID>());
    RegisterCaveatType(std::make_unique<GoogleUserID>());
  });
}

}  // namespace plovet::macaroon::auth

// Deterministic Ed25519 and ECDSA P-256 host keys of the SSH proxy.
#include "client/commands/proxy/proxy_hostkey.h"

#include <memory>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>
#include <openssl/sha.h>

#include "lib/base/trim.h"

namespace plovet::commands {
namespace {

constexpr std::string_view kInvalidFormat =
    "Invalid token format. Expected: org-slug/org-id/token-id/token-value";

std::string HmacSha256(std::string_view key, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &len);
  return std::string(reinterpret_cast<const char*>(out), len);
}

void PutUint32(std::string& out, std::uint32_t n) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((n >> shift) & 0xff));
}

// SSH's string: a 32-bit big-endian length, then the bytes.
void PutString(std::string& out, std::string_view s) {
  PutUint32(out, static_cast<std::uint32_t>(s.size()));
  out += s;
}

struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

std::string Base64(std::string_view data) {
  std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(data.data()),
                                static_cast<int>(data.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// An unencrypted key in OpenSSH's own private-key format, which ssh-keygen and the SSH library
// both read. `private_fields` are the key type's fields after its name. The check words are
// fixed, since the key itself is not secret from anyone who knows its inputs.
std::string OpenSSHPrivateKey(std::string_view type, std::string_view public_blob,
                              std::string_view private_fields) {
  std::string priv;
  PutUint32(priv, 0x706c6f76);
  PutUint32(priv, 0x706c6f76);
  PutString(priv, type);
  priv += private_fields;
  PutString(priv, "");  // comment
  for (char pad = 1; priv.size() % 8 != 0; ++pad)
    priv.push_back(pad);

  std::string blob("openssh-key-v1", 15);  // with its final NUL
  PutString(blob, "none");
  PutString(blob, "none");
  PutString(blob, "");
  PutUint32(blob, 1);
  PutString(blob, public_blob);
  PutString(blob, priv);

  const std::string b64 = Base64(blob);
  std::string out = "-----BEGIN OPENSSH PRIVATE KEY-----\n";
  for (std::size_t i = 0; i < b64.size(); i += 70)
    out += b64.substr(i, 70) + "\n";
  out += "-----END OPENSSH PRIVATE KEY-----\n";
  return out;
}

// SSH's mpint: big-endian, minimal, with a leading zero byte when the top bit is set.
std::string Mpint(const BIGNUM* n) {
  std::string bytes(static_cast<std::size_t>(BN_num_bytes(n)), '\0');
  BN_bn2bin(n, reinterpret_cast<unsigned char*>(bytes.data()));
  if (!bytes.empty() && (static_cast<unsigned char>(bytes[0]) & 0x80) != 0)
    bytes.insert(0, 1, '\0');
  return bytes;
}

base::Result<ProxyHostKey> Ed25519Key(const std::string& seed) {
  Pkey key(EVP_PKEY_new_raw_private_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(seed.data()), seed.size()));
  if (!key) return base::New("cannot make an Ed25519 key from the seed");
  unsigned char pub[32];
  std::size_t pub_len = sizeof pub;
  if (EVP_PKEY_get_raw_public_key(key.get(), pub, &pub_len) != 1 || pub_len != sizeof pub) {
    return base::New("cannot read the Ed25519 public key");
  }
  const std::string_view pub_bytes(reinterpret_cast<const char*>(pub), pub_len);
  ProxyHostKey out{.type = "ssh-ed25519"};
  PutString(out.public_blob, out.type);
  PutString(out.public_blob, pub_bytes);
  // The private half is the seed followed by the public key.
  std::string fields;
  PutString(fields, pub_bytes);
  PutString(fields, seed + std::string(pub_bytes));
  out.private_key = OpenSSHPrivateKey(out.type, out.public_blob, fields);
  return out;
}

struct BnFree {
  void operator()(BIGNUM* b) const { BN_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

base::Result<ProxyHostKey> EcdsaKey(const std::string& secret) {
  std::unique_ptr<EC_GROUP, decltype(&EC_GROUP_free)> group(
      EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1), &EC_GROUP_free);
  if (!group) return base::New("cannot load the P-256 group");
  const BIGNUM* order = EC_GROUP_get0_order(group.get());

  // Rejection sampling: the first output in [1, n-1] is the private scalar; a second rejection is
  // a failure (it happens with probability about 2^-64).
  HmacDrbgSha256 drbg(secret + "det ECDSA key gen P-256");
  Bn d;
  for (int attempt = 0; attempt < 2 && !d; ++attempt) {
    const std::string out = drbg.Generate(32);
    Bn c(BN_bin2bn(reinterpret_cast<const unsigned char*>(out.data()), 32, nullptr));
    if (c && !BN_is_zero(c.get()) && BN_cmp(c.get(), order) < 0) d = std::move(c);
  }
  if (!d) return base::New("no valid private scalar from the generator");

  std::unique_ptr<EC_POINT, decltype(&EC_POINT_free)> q(EC_POINT_new(group.get()), &EC_POINT_free);
  unsigned char pub[65];
  if (!q || EC_POINT_mul(group.get(), q.get(), d.get(), nullptr, nullptr, nullptr) != 1 ||
      EC_POINT_point2oct(group.get(), q.get(), POINT_CONVERSION_UNCOMPRESSED, pub, sizeof pub,
                         nullptr) != sizeof pub) {
    return base::New("cannot compute the public point");
  }

  std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> bld(OSSL_PARAM_BLD_new(),
                                                                      &OSSL_PARAM_BLD_free);
  if (!bld ||
      OSSL_PARAM_BLD_push_utf8_string(bld.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0) !=
          1 ||
      OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_PRIV_KEY, d.get()) != 1 ||
      OSSL_PARAM_BLD_push_octet_string(bld.get(), OSSL_PKEY_PARAM_PUB_KEY, pub, sizeof pub) != 1) {
    return base::New("cannot build the key parameters");
  }
  std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(OSSL_PARAM_BLD_to_param(bld.get()),
                                                                 &OSSL_PARAM_free);
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
      EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr), &EVP_PKEY_CTX_free);
  EVP_PKEY* raw = nullptr;
  if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
      EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_KEYPAIR, params.get()) != 1) {
    return base::New("cannot make the ECDSA key");
  }
  Pkey key(raw);  // proves that the scalar and the point form a valid P-256 key pair
  const std::string_view point(reinterpret_cast<const char*>(pub), sizeof pub);
  ProxyHostKey out{.type = "ecdsa-sha2-nistp256"};
  PutString(out.public_blob, out.type);
  PutString(out.public_blob, "nistp256");
  PutString(out.public_blob, point);
  std::string fields;
  PutString(fields, "nistp256");
  PutString(fields, point);
  PutString(fields, Mpint(d.get()));
  out.private_key = OpenSSHPrivateKey(out.type, out.public_blob, fields);
  return out;
}

}  // namespace

HmacDrbgSha256::HmacDrbgSha256(std::string_view seed_material)
    : key_(32, '\0'), value_(32, '\x01') {
  Update(seed_material);
}

void HmacDrbgSha256::Update(std::string_view provided) {
  key_ = HmacSha256(key_, value_ + '\x00' + std::string(provided));
  value_ = HmacSha256(key_, value_);
  if (provided.empty()) return;
  key_ = HmacSha256(key_, value_ + '\x01' + std::string(provided));
  value_ = HmacSha256(key_, value_);
}

std::string HmacDrbgSha256::Generate(std::size_t n) {
  std::string out;
  while (out.size() < n) {
    value_ = HmacSha256(key_, value_);
    out += value_;
  }
  out.resize(n);
  Update({});
  return out;
}

std::string AuthorizedKeyLine(const ProxyHostKey& key) {
  return key.type + " " + Base64(key.public_blob);
}

std::string Fingerprint(const ProxyHostKey& key) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(key.public_blob.data()), key.public_blob.size(),
         digest);
  std::string b64 = Base64(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
  while (!b64.empty() && b64.back() == '=')
    b64.pop_back();
  return "SHA256:" + b64;
}

base::Result<std::vector<ProxyHostKey>> DeriveProxySSHHostKeyFromToken(
    std::string_view token, std::string_view plovet_name) {
  // At most four parts; the last keeps any further "/".
  std::vector<std::string_view> parts;
  std::string_view rest = token;
  while (parts.size() < 3) {
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) break;
    parts.push_back(rest.substr(0, slash));
    rest.remove_prefix(slash + 1);
  }
  parts.push_back(rest);
  if (parts.size() < 4 || base::TrimSpace(parts[1]).empty()) {
    return base::New(std::string(kInvalidFormat));
  }
  // The organisation ID enters the digest exactly as it stands in the token.
  const std::string digest =
      HmacSha256(kProxyHostKeyLabel, std::string(parts[1]) + std::string(plovet_name));

  auto ed = Ed25519Key(digest);
  if (!ed.ok()) return base::Wrap(ed.error(), "derive SSH Ed25519 host key");
  auto ec = EcdsaKey(digest);
  if (!ec.ok()) return base::Wrap(ec.error(), "derive SSH ECDSA host key");
  return std::vector<ProxyHostKey>{std::move(*ed), std::move(*ec)};
}

}  // namespace plovet::commands

// Certificate generation with OpenSSL 3 for the stand-in's TLS mode.
#include "testing/fakeservice/test_certs.h"

#include <arpa/inet.h>

#include <memory>
#include <string>
#include <vector>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace plovet::fakeservice {
namespace {

// Builds a two-level certificate chain in memory and returns it as PEM text. MakeTestCertificates
// generates one key for the CA and one for the server, gets an unsigned certificate for each from
// NewCert, sets issuer and extensions, signs both with the CA key and writes them out through
// ToPEM. The CA comes first because the server certificate takes its issuer name and authority key
// identifier from it. The CA's private key is not returned, so nothing more can be signed with it
// later. The unique_ptr aliases share the deleter below, so early returns free what was made.
struct Free {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
  void operator()(BIGNUM* p) const { BN_free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Free>;
using CertPtr = std::unique_ptr<X509, Free>;
using BioPtr = std::unique_ptr<BIO, Free>;
using BnPtr = std::unique_ptr<BIGNUM, Free>;

base::Error SSLError(const char* step) {
  const unsigned long code = ERR_get_error();
  char text[256] = "unknown error";
  // With an empty OpenSSL queue the text stays "unknown error". Otherwise the oldest queued error
  // is reported, and the rest are cleared so that they cannot turn up in a later failure.
  if (code != 0) ERR_error_string_n(code, text, sizeof text);
  ERR_clear_error();
  return base::Errorf("{}: {}", step, text);
}

bool IsIP(const std::string& host) {
  // Sixteen bytes hold an IPv6 address, the larger of the two. inet_pton gives 1 only for a
  // complete literal, so "localhost" counts as a name.
  unsigned char buf[16];
  return ::inet_pton(AF_INET, host.c_str(), buf) == 1 ||
         ::inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

bool AddExt(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  // The context lets values such as "hash" and "keyid:always" be computed from the subject's and
  // issuer's certificates.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (ext == nullptr) return false;
  // X509_add_ext stores a copy, so the extension is freed here whether or not adding it worked.
  const int ok = X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
  return ok == 1;
}

// A certificate for `key` named `cn`, not yet signed; issuer is set by the caller.
base::Result<CertPtr> NewCert(EVP_PKEY* key, const char* cn) {
  CertPtr cert(X509_new());
  BnPtr serial(BN_new());
  // A 63-bit serial stays positive and fits in eight bytes. The version field counts from zero, so
  // 2 means X.509 v3, which extensions require.
  if (!cert || !serial || BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1 ||
      BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())) == nullptr ||
      X509_set_version(cert.get(), 2) != 1 ||
      X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) == nullptr ||
      X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600) == nullptr ||
      X509_set_pubkey(cert.get(), key) != 1 ||
      X509_NAME_add_entry_by_txt(X509_get_subject_name(cert.get()), "CN", MBSTRING_ASC,
                                 reinterpret_cast<const unsigned char*>(cn), -1, -1, 0) != 1) {
    return SSLError("failed to build certificate");
  }
  return cert;
}

base::Result<std::string> ToPEM(X509* cert, EVP_PKEY* key) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio) return SSLError("failed to write PEM");
  // The certificate wins when there is one; the key is written only when `cert` is null, and
  // without a passphrase.
  const int ok = cert != nullptr ? PEM_write_bio_X509(bio.get(), cert)
                                 : PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0,
                                                            nullptr, nullptr);
  if (ok != 1) return SSLError("failed to write PEM");
  char* data = nullptr;
  // `data` points into the BIO's own buffer, so the string must be copied out before `bio` is
  // freed.
  const long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(n));
}

}  // namespace

base::Result<TestCertificates> MakeTestCertificates(const std::vector<std::string>& hosts) {
  KeyPtr ca_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  if (!ca_key || !key) return SSLError("failed to generate key");

  auto ca = NewCert(ca_key.get(), "plovet test CA");
  if (!ca.ok()) return ca.error();
  X509* ca_cert = ca.value().get();
  // Issuer and subject are the same name, which makes this certificate self-signed. Signing comes
  // last because the signature covers the name and all extensions.
  if (X509_set_issuer_name(ca_cert, X509_get_subject_name(ca_cert)) != 1 ||
      !AddExt(ca_cert, ca_cert, NID_basic_constraints, "critical,CA:TRUE") ||
      !AddExt(ca_cert, ca_cert, NID_key_usage, "critical,keyCertSign,cRLSign") ||
      !AddExt(ca_cert, ca_cert, NID_subject_key_identifier, "hash") ||
      X509_sign(ca_cert, ca_key.get(), EVP_sha256()) == 0) {
    return SSLError("failed to make CA certificate");
  }

  std::string san;
  for (const auto& h : hosts) {
    if (!san.empty()) san += ',';
    san += (IsIP(h) ? "IP:" : "DNS:") + h;
  }
  const std::string cn = hosts.empty() ? std::string("plovet test server") : hosts.front();
  auto leaf = NewCert(key.get(), cn.c_str());
  if (!leaf.ok()) return leaf.error();
  X509* cert = leaf.value().get();
  // "keyid:always" needs the CA's subject key identifier, which was added above.
  if (X509_set_issuer_name(cert, X509_get_subject_name(ca_cert)) != 1 ||
      !AddExt(cert, ca_cert, NID_basic_constraints, "critical,CA:FALSE") ||
      !AddExt(cert, ca_cert, NID_key_usage, "critical,digitalSignature,keyEncipherment") ||
      !AddExt(cert, ca_cert, NID_ext_key_usage, "serverAuth") ||
      !AddExt(cert, ca_cert, NID_subject_key_identifier, "hash") ||
      !AddExt(cert, ca_cert, NID_authority_key_identifier, "keyid:always") ||
      (!san.empty() && !AddExt(cert, ca_cert, NID_subject_alt_name, san)) ||
      X509_sign(cert, ca_key.get(), EVP_sha256()) == 0) {
    return SSLError("failed to make server certificate");
  }

  TestCertificates out;
  auto ca_pem = ToPEM(ca_cert, nullptr);
  auto cert_pem = ToPEM(cert, nullptr);
  auto key_pem = ToPEM(nullptr, key.get());
  if (!ca_pem.ok()) return ca_pem.error();
  if (!cert_pem.ok()) return cert_pem.error();
  if (!key_pem.ok()) return key_pem.error();
  out.ca_pem = std::move(ca_pem).value();
  out.cert_pem = std::move(cert_pem).value();
  out.key_pem = std::move(key_pem).value();
  return out;
}

}  // namespace plovet::fakeservice

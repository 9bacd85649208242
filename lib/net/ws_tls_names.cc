// The names a WebSocket dial checks a TLS certificate against, and the texts of a failed check.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <string>

#include <openssl/x509v3.h>

#include "lib/net/ws_conn_impl.h"

namespace plovet::net::ws_detail {

// The buffer fits the larger of the two address families, and only the parse result matters.
// inet_pton accepts no brackets, so "::1" counts as a literal and "[::1]" does not.
bool IsIpLiteral(const std::string& host) {
  unsigned char buf[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

// Joins the certificate's subject alternative names of one kind, IP addresses or DNS names, with
// ", ". The result is empty when the certificate has none of that kind; the subject's common name
// is not consulted.
std::string CertNames(X509* cert, bool want_ip) {
  auto* names =
      static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
  if (names == nullptr) return {};
  std::string out;
  for (int i = 0; i < sk_GENERAL_NAME_num(names); ++i) {
    const GENERAL_NAME* gn = sk_GENERAL_NAME_value(names, i);
    std::string name;
    if (!want_ip && gn->type == GEN_DNS) {
      // Copied by length, since an ASN1_STRING need not end in a NUL.
      name.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(gn->d.dNSName)),
                  static_cast<std::size_t>(ASN1_STRING_length(gn->d.dNSName)));
    } else if (want_ip && gn->type == GEN_IPADD) {
      char buf[INET6_ADDRSTRLEN] = {};
      const int len = ASN1_STRING_length(gn->d.iPAddress);
      const unsigned char* data = ASN1_STRING_get0_data(gn->d.iPAddress);
      if (len == 4 || len == 16) inet_ntop(len == 4 ? AF_INET : AF_INET6, data, buf, sizeof buf);
      name = buf;
    }
    if (name.empty()) continue;
    if (!out.empty()) out += ", ";
    out += name;
  }
  // X509_get_ext_d2i hands over a decoded copy that the caller must free; out already holds its
  // own copies of the names.
  GENERAL_NAMES_free(names);
  return out;
}

// Turns an OpenSSL verify result into an error text. dns and ips are lists ready for printing, and
// each is used only for its own kind of mismatch.
std::string VerifyText(std::int64_t result, const std::string& dns, const std::string& ips,
                       const std::string& host) {
  switch (result) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
      return "x509: certificate signed by unknown authority";
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return "x509: certificate has expired or is not yet valid";
    case X509_V_ERR_HOSTNAME_MISMATCH: {
      const std::string& names = dns;
      // An empty list gets its own wording, as "valid for , not host" would tell the reader
      // nothing.
      if (names.empty()) {
        return "x509: certificate is not valid for any names, but wanted to match " + host;
      }
      return "x509: certificate is valid for " + names + ", not " + host;
    }
    case X509_V_ERR_IP_ADDRESS_MISMATCH: {
      const std::string& names = ips;
      if (names.empty()) {
        return "x509: cannot validate certificate for " + host +
               " because it doesn't contain any IP SANs";
      }
      return "x509: certificate is valid for " + names + ", not " + host;
    }
    default:
      return std::string("x509: ") + X509_verify_cert_error_string(result);
  }
}

}  // namespace plovet::net::ws_detail

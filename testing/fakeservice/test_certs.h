// Throwaway certificates for TLS tests: a test CA and a server certificate it signed.
#pragma once

#include <string>
#include <vector>

#include "lib/base/error.h"

namespace plovet::fakeservice {

/// PEM texts of a CA certificate, and a server certificate with its private key.
struct TestCertificates {
  std::string ca_pem{};
  std::string cert_pem{};
  std::string key_pem{};
};

/// Makes a fresh CA (EC P-256, valid from an hour ago for a week) and a server certificate for
/// `hosts`: IP literals become IP subject-alternative names, other names DNS names. Fails with
/// the OpenSSL error text.
base::Result<TestCertificates> MakeTestCertificates(const std::vector<std::string>& hosts);

}  // namespace plovet::fakeservice

// What the curl transport knows about a failed transfer, and the error value made from it. Kept
// apart from the transport so that every mapping can be checked without a network.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/base/error.h"

namespace plovet::net::detail {

struct CurlFailure {
  int code = 0;           // CURLcode
  int os_errno = 0;       // CURLINFO_OS_ERRNO
  std::string message{};  // curl's error buffer
  std::string host{};     // of the request URL
  std::string port{};     // of the request URL, the scheme's default when it names none
  std::string unix_socket{};
  bool via_proxy = false;
  std::string proxy_host{};
  std::string proxy_port{};
  std::string primary_ip{};  // the address curl connected (or tried to connect) to
  std::int64_t primary_port = 0;
  std::string local_ip{};
  std::int64_t local_port = 0;
  bool tcp_connected = false;
  bool https = false;
  std::int64_t verify_result = 0;  // X509_V_* of the peer's chain
  std::string verify_text{};       // its description
  std::vector<std::string> cert_dns_names{};
  std::vector<std::string> cert_ip_names{};
  std::int64_t connect_code = 0;  // the proxy's answer to CONNECT
  bool dns_temporary = false;
  bool headers_done = false;
};

/// The error for `f`, worded as callers and retry rules expect ("dial tcp 127.0.0.1:1: connect:
/// connection refused", "dial tcp: lookup h: no such host", "tls: failed to verify certificate:
/// x509: ...", "EOF", "unexpected EOF"); errno values stay recognisable.
base::Error MapCurlFailure(const CurlFailure& f);

/// "net/http: TLS handshake timeout", a time-out.
base::Error TlsHandshakeTimeout();

}  // namespace plovet::net::detail

/*
 * Checks the mapping from CurlFailure to error values without any network, by filling the struct
 * by hand. Each case starts from Base(), a direct https request whose TCP connection is not yet
 * up, and changes only the fields that matter to it. The first test compares whole message texts
 * in a table; the second looks into the error chain for errno values, sentinels and flags, which
 * the text alone can't prove.
 */
#include "lib/net/http_curl_failure.h"

#include <cerrno>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "lib/net/http_error.h"

namespace plovet::net::detail {
namespace {

// `tcp_connected`, `headers_done`, `via_proxy` and both error numbers keep their defaults of false
// and 0. A case that needs a later stage of the transfer has to set them itself: a bare
// CURLE_OPERATION_TIMEDOUT is therefore a dial timeout.
CurlFailure Base(int code) {
  CurlFailure f;
  f.code = code;
  f.host = "api.example.com";
  f.port = "443";
  f.https = true;
  f.primary_ip = "10.0.0.7";
  f.primary_port = 443;
  f.local_ip = "10.0.0.1";
  f.local_port = 50000;
  return f;
}

TEST(MapCurlFailure, WordsFailuresAsCallersTestForThem) {
  struct Case {
    const char* name;
    CurlFailure f;
    std::string want;
  };
  // Takes the failure by value and returns the changed copy, so each table row can be written as
  // one expression and no change leaks into another row.
  auto with = [](CurlFailure f, auto change) {
    change(f);
    return f;
  };
  const std::vector<Case> cases = {
      {"refused", with(Base(CURLE_COULDNT_CONNECT), [](auto& f) { f.os_errno = ECONNREFUSED; }),
       "dial tcp 10.0.0.7:443: connect: connection refused"},
      {"refused before an address was known",
       with(Base(CURLE_COULDNT_CONNECT),
            [](auto& f) {
              // With no numeric address, the message has to fall back to the host and port of the
              // URL.
              f.primary_ip.clear();
              f.os_errno = ENETUNREACH;
            }),
       "dial tcp api.example.com:443: connect: network is unreachable"},
      {"v6 address bracketed",
       with(Base(CURLE_COULDNT_CONNECT),
            [](auto& f) {
              // The colons in the address call for brackets, or the port could not be told from
              // the address.
              f.primary_ip = "::1";
              f.os_errno = ECONNREFUSED;
            }),
       "dial tcp [::1]:443: connect: connection refused"},
      {"unix socket missing",
       with(Base(CURLE_COULDNT_CONNECT),
            [](auto& f) {
              // The socket path replaces the address even though Base() has filled in an IP and a
              // port.
              f.unix_socket = "/run/x.sock";
              f.os_errno = ENOENT;
            }),
       "dial unix /run/x.sock: connect: no such file or directory"},
      {"through a proxy",
       with(Base(CURLE_COULDNT_CONNECT),
            [](auto& f) {
              f.via_proxy = true;
              f.os_errno = ECONNREFUSED;
            }),
       "proxyconnect tcp: dial tcp 10.0.0.7:443: connect: connection refused"},
      {"proxy refused the tunnel",
       with(Base(CURLE_RECV_ERROR), [](auto& f) { f.connect_code = 403; }), "Forbidden"},
      {"no such host", Base(CURLE_COULDNT_RESOLVE_HOST),
       "dial tcp: lookup api.example.com: no such host"},
      {"resolver out of reach",
       with(Base(CURLE_COULDNT_RESOLVE_HOST), [](auto& f) { f.dns_temporary = true; }),
       "dial tcp: lookup api.example.com: Temporary failure in name resolution"},
      {"proxy name unknown",
       with(Base(CURLE_COULDNT_RESOLVE_PROXY), [](auto& f) { f.proxy_host = "proxy.corp"; }),
       "proxyconnect tcp: dial tcp: lookup proxy.corp: no such host"},
      {"dial timeout", Base(CURLE_OPERATION_TIMEDOUT), "dial tcp 10.0.0.7:443: i/o timeout"},
      {"tls handshake timeout",
       with(Base(CURLE_OPERATION_TIMEDOUT), [](auto& f) { f.tcp_connected = true; }),
       "net/http: TLS handshake timeout"},
      {"unknown authority",
       with(Base(CURLE_PEER_FAILED_VERIFICATION), [](auto& f) { f.verify_result = 20; }),
       "tls: failed to verify certificate: x509: certificate signed by unknown authority"},
      {"expired", with(Base(CURLE_PEER_FAILED_VERIFICATION), [](auto& f) { f.verify_result = 10; }),
       "tls: failed to verify certificate: x509: certificate has expired or is not yet valid"},
      {"wrong host name",
       with(Base(CURLE_PEER_FAILED_VERIFICATION),
            [](auto& f) {
              // `verify_result` stays 0, meaning the chain itself verified, so the failure is put
              // down to the name. The expected text lists the DNS names in their given order.
              f.cert_dns_names = {"localhost", "fake.test"};
            }),
       "tls: failed to verify certificate: x509: certificate is valid for localhost, fake.test, "
       "not api.example.com"},
      {"reset while reading",
       with(Base(CURLE_RECV_ERROR), [](auto& f) { f.os_errno = ECONNRESET; }),
       "read tcp 10.0.0.1:50000->10.0.0.7:443: read: connection reset by peer"},
      {"broken pipe while writing",
       with(Base(CURLE_SEND_ERROR), [](auto& f) { f.os_errno = EPIPE; }),
       "write tcp 10.0.0.1:50000->10.0.0.7:443: write: broken pipe"},
      {"closed before answering", Base(CURLE_GOT_NOTHING), "EOF"},
      {"body cut short", Base(CURLE_PARTIAL_FILE), "unexpected EOF"},
      {"plain http on a tls port",
       with(Base(CURLE_SSL_CONNECT_ERROR),
            [](auto& f) { f.message = "error:0A00010B:SSL routines::wrong version number"; }),
       "tls: first record does not look like a TLS handshake"},
  };
  for (const auto& c : cases) {
    // Adds the row's name to a failure report, since all rows share the one expectation below.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MapCurlFailure(c.f).Message(), c.want);
  }
}

// Guards what code that tests errors by value relies on: wrapping must not hide the cause.
TEST(MapCurlFailure, KeepsErrnoAndFlagsInTheChain) {
  CurlFailure f = Base(CURLE_COULDNT_CONNECT);
  f.os_errno = ECONNREFUSED;
  base::Error err = MapCurlFailure(f);
  // The errno has to be found through both the "dial" layer and the "connect" wrapper around it.
  EXPECT_TRUE(base::IsErrno(err, ECONNREFUSED));
  ASSERT_NE(base::As<OpError>(err), nullptr);
  EXPECT_EQ(base::As<OpError>(err)->fields().op, "dial");
  // A refused connection must not pass for a timeout, or rules that treat the two differently
  // would go wrong.
  EXPECT_FALSE(base::IsTimeout(err));

  base::Error timeout = MapCurlFailure(Base(CURLE_OPERATION_TIMEDOUT));
  EXPECT_TRUE(base::IsTimeout(timeout));
  EXPECT_TRUE(base::Is(timeout, kIOTimeout));
  // Asks the outer OpError itself, so the flag must show on the wrapper and not just on the
  // kIOTimeout inside it.
  EXPECT_TRUE(base::As<OpError>(timeout)->Temporary());

  f = Base(CURLE_COULDNT_RESOLVE_HOST);
  // The flag starts in DnsError, beneath a "dial" layer, and must still be seen from the top.
  f.dns_temporary = true;
  EXPECT_TRUE(base::IsTemporary(MapCurlFailure(f)));
  // Compares with the sentinel, not the text "EOF", so an error that merely reads the same would
  // fail.
  EXPECT_TRUE(base::Is(MapCurlFailure(Base(CURLE_GOT_NOTHING)), base::kEOF));
}

}  // namespace
}  // namespace plovet::net::detail

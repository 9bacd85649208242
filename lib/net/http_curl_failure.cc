// Turning curl's result codes into the client's error values.
#include "lib/net/http_curl_failure.h"

#include <cerrno>

#include <curl/curl.h>

#include "lib/base/hostport.h"
#include "lib/net/curl_api.h"
#include "lib/net/http_error.h"
#include "lib/net/http_header.h"

namespace plovet::net::detail {
namespace {

// An error with a fixed text that answers true to both Timeout() and Temporary(), so callers can
// sort it by flag rather than by wording. It holds no cause, so no errno can be found through it.
class TimeoutText final : public base::ErrorNode {
 public:
  explicit TimeoutText(std::string text) : text_(std::move(text)) {}
  [[nodiscard]] std::string Message() const override { return text_; }
  [[nodiscard]] bool Timeout() const override { return true; }
  [[nodiscard]] bool Temporary() const override { return true; }

 private:
  std::string text_;
};

std::string Remote(const CurlFailure& f) {
  if (!f.primary_ip.empty() && f.primary_port > 0) {
    return base::JoinHostPort(f.primary_ip, std::to_string(f.primary_port));
  }
  if (f.via_proxy) return base::JoinHostPort(f.proxy_host, f.proxy_port);
  return base::JoinHostPort(f.host, f.port);
}

// Empty when either half of the local end is unknown, so a half-filled address never reaches the
// error.
std::string Local(const CurlFailure& f) {
  if (f.local_ip.empty() || f.local_port <= 0) return {};
  return base::JoinHostPort(f.local_ip, std::to_string(f.local_port));
}

// Builds the error from the inside out: cause, then "dial", then "proxyconnect" when a proxy is
// used. The outer layer has no address because the dial layer already names it. For a unix socket
// the path is the address and Remote() is not asked.
base::Error Dial(const CurlFailure& f, base::Error cause) {
  OpError::Fields fields{.op = "dial", .net = f.unix_socket.empty() ? "tcp" : "unix"};
  fields.addr = f.unix_socket.empty() ? Remote(f) : f.unix_socket;
  base::Error err = base::Make<OpError>(std::move(fields), std::move(cause));
  if (f.via_proxy) {
    err = base::Make<OpError>(OpError::Fields{.op = "proxyconnect", .net = "tcp"}, err);
  }
  return err;
}

// Sets exactly one of `temporary` and `not_found`, in step with the text. The outer "dial" layer
// carries no address, since a failed lookup yields none, and so the message reads "dial tcp:
// lookup h: no such host".
base::Error Lookup(const std::string& name, bool temporary) {
  DnsError::Fields d{.name = name};
  if (temporary) {
    d.err = "Temporary failure in name resolution";
    d.temporary = true;
  } else {
    d.err = "no such host";
    d.not_found = true;
  }
  return base::Make<OpError>(OpError::Fields{.op = "dial", .net = "tcp"},
                             base::Make<DnsError>(std::move(d)));
}

base::Error Io(const CurlFailure& f, const char* op, base::Error cause) {
  OpError::Fields fields{.op = op, .net = f.unix_socket.empty() ? "tcp" : "unix"};
  if (f.unix_socket.empty()) {
    fields.source = Local(f);
    fields.addr = Remote(f);
  } else {
    fields.addr = f.unix_socket;
  }
  return base::Make<OpError>(std::move(fields), std::move(cause));
}

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

bool LooksLikeIp(const std::string& host) {
  if (host.find(':') != std::string::npos) return true;
  return !host.empty() && host.find_first_not_of("0123456789.") == std::string::npos;
}

bool Contains(const std::string& s, std::string_view what) {
  return s.find(what) != std::string::npos;
}

// A name mismatch overrides the verify code: it is mapped to 0, which shares its branch with a
// chain that verified. Without that, a mismatch reported as 62 or 64 would reach the default
// branch and lose the list of names the certificate does cover.
std::string X509Text(const CurlFailure& f) {
  // curl checks the name itself after OpenSSL trusted the chain.
  const bool name_mismatch = f.verify_result == 62 || f.verify_result == 64 ||
                             Contains(f.message, "subject name") ||
                             Contains(f.message, "target host name");
  switch (name_mismatch ? 0 : f.verify_result) {
    case 0: {
      // An IP host is held against the certificate's IP names only, and a DNS host against its DNS
      // names only, so the message lists the kind of name that could have matched.
      if (LooksLikeIp(f.host)) {
        if (f.cert_ip_names.empty()) {
          return "x509: cannot validate certificate for " + f.host +
                 " because it doesn't contain any IP SANs";
        }
        return "x509: certificate is valid for " + Join(f.cert_ip_names) + ", not " + f.host;
      }
      if (f.cert_dns_names.empty()) {
        return "x509: certificate is not valid for any names, but wanted to match " + f.host;
      }
      return "x509: certificate is valid for " + Join(f.cert_dns_names) + ", not " + f.host;
    }
    case 9:   // X509_V_ERR_CERT_NOT_YET_VALID
    case 10:  // X509_V_ERR_CERT_HAS_EXPIRED
      return "x509: certificate has expired or is not yet valid";
    case 2:   // X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT
    case 18:  // X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT
    case 19:  // X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN
    case 20:  // X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY
    case 21:  // X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE
      return "x509: certificate signed by unknown authority";
    default:
      return "x509: " + (f.verify_text.empty() ? std::string("certificate verification failed")
                                               : f.verify_text);
  }
}

// The status text alone becomes the error, so 403 reads "Forbidden". A code StatusText() has no
// words for gets a fixed text instead of an empty message.
base::Error ProxyRefused(std::int64_t code) {
  const std::string_view text = StatusText(static_cast<int>(code));
  if (text.empty()) return base::New("unknown status code");
  return base::New(std::string(text));
}

}  // namespace

base::Error TlsHandshakeTimeout() {
  return base::Make<TimeoutText>("net/http: TLS handshake timeout");
}

base::Error MapCurlFailure(const CurlFailure& f) {
  // Comes before the switch because a refused tunnel also arrives with a general code such as
  // CURLE_RECV_ERROR, and the proxy's status says more. 0 and 2xx answers go on to the switch.
  if (f.connect_code >= 300) return ProxyRefused(f.connect_code);
  const int e = f.os_errno;
  switch (f.code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return Lookup(f.host, f.dns_temporary);
    case CURLE_COULDNT_RESOLVE_PROXY:
      return base::Make<OpError>(OpError::Fields{.op = "proxyconnect", .net = "tcp"},
                                 Lookup(f.proxy_host, f.dns_temporary));
    case CURLE_COULDNT_CONNECT:
      // A missing errno counts as a refused connection, so the chain holds an errno either way.
      return Dial(f, base::Wrap(base::FromErrno(e != 0 ? e : ECONNREFUSED), "connect"));
    case CURLE_OPERATION_TIMEDOUT:
      // The order decides the wording. Connected over https without headers is a handshake
      // timeout, not connected is a dial timeout, and what remains is a read timeout. Tested last,
      // the handshake case would be reported as "read".
      if (f.https && f.tcp_connected && !f.headers_done) return TlsHandshakeTimeout();
      if (!f.tcp_connected) return Dial(f, kIOTimeout);
      return Io(f, "read", kIOTimeout);
    case CURLE_PEER_FAILED_VERIFICATION:
      return base::New("tls: failed to verify certificate: " + X509Text(f));
    case CURLE_SEND_ERROR:
      if (e != 0) return Io(f, "write", base::Wrap(base::FromErrno(e), "write"));
      // Without an errno the failure is treated as the end of the stream: unexpected once the
      // headers are in, a plain EOF before that. CURLE_RECV_ERROR follows the same rule.
      return f.headers_done ? base::Error(base::kUnexpectedEOF) : base::Error(base::kEOF);
    case CURLE_RECV_ERROR:
      if (e != 0) return Io(f, "read", base::Wrap(base::FromErrno(e), "read"));
      return f.headers_done ? base::Error(base::kUnexpectedEOF) : base::Error(base::kEOF);
    case CURLE_GOT_NOTHING:
      return base::kEOF;
    case CURLE_PARTIAL_FILE:
      return base::kUnexpectedEOF;
    case CURLE_SSL_CONNECT_ERROR:
      // The errno is looked at before the message text, so a reset during the handshake stays
      // recognisable by its errno.
      if (e == ECONNRESET || e == EPIPE) {
        return Io(f, "read", base::Wrap(base::FromErrno(e), "read"));
      }
      // One curl code covers many handshake failures, so the message has to tell them apart. Text
      // that matches none of these phrases ends as the general handshake failure below.
      if (Contains(f.message, "wrong version number") || Contains(f.message, "packet length")) {
        return base::New("tls: first record does not look like a TLS handshake");
      }
      if (Contains(f.message, "unexpected eof") || Contains(f.message, "SSL_ERROR_SYSCALL")) {
        return base::kEOF;
      }
      return base::New("remote error: tls: handshake failure");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return base::New("net/http: HTTP/1.x transport connection broken: malformed HTTP response");
    case CURLE_BAD_CONTENT_ENCODING:
      return base::New("gzip: invalid header");
    default:
      break;
  }
  std::string text = f.message;
  // Falls back from curl's error buffer to its text for the code, and to the bare number if the
  // library can't be loaded, as in "net/http: curl error 47".
  if (text.empty()) {
    auto api = curl::Load();
    text = api.ok() ? (*api)->easy_strerror(static_cast<CURLcode>(f.code))
                    : "curl error " + std::to_string(f.code);
  }
  // Trailing newlines and blanks go, so the text can be embedded in a longer message.
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  return base::New("net/http: " + text);
}

}  // namespace plovet::net::detail

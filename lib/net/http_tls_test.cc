// The client against the stand-in service: TLS verification and proxies.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "lib/net/http_client.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::net {
namespace {

using base::Context;

EnvLookup TlsFakeEnv(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

struct TlsService {
  explicit TlsService(std::vector<std::string> hosts) {
    EXPECT_FALSE(svc.Start({.tls = true, .tls_hosts = std::move(hosts)}));
    svc.SetPlovetVersion("1.2.3");
  }
  [[nodiscard]] std::string url(std::string_view host) const {
    return "https://" + std::string(host) + ":" + std::to_string(svc.Port());
  }
  fakeservice::FakeService svc;
};

base::Result<Response> Probe(const EnvLookup& env, const std::string& base_url) {
  HttpClient client(NewPooledTransport({.env = env}));
  Request req{.method = "HEAD", .url = base_url + "/v1/plovets/p1/exec"};
  req.headers.Add("Authorization", "Bearer t");
  return client.Do(Context::Background(), req);
}

TEST(HttpClientTls, TrustsTheCaNamedBySslCertFile) {
  TlsService tls({"127.0.0.1", "localhost"});
  for (const char* host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    auto resp = Probe(TlsFakeEnv({{"SSL_CERT_FILE", tls.svc.CACertPEMPath()}}), tls.url(host));
    ASSERT_TRUE(resp.ok()) << resp.error().Message();
    EXPECT_EQ(resp->status, 200);
    EXPECT_EQ(resp->headers.Get("Plovet-Version"), "1.2.3");
  }
  // Without it the test CA is unknown.
  auto resp = Probe(TlsFakeEnv({}), tls.url("127.0.0.1"));
  ASSERT_FALSE(resp.ok());
  EXPECT_EQ(resp.error().Message(),
            "Head \"" + tls.url("127.0.0.1") +
                "/v1/plovets/p1/exec\": tls: failed to verify certificate: x509: certificate "
                "signed by unknown authority");
}

// A CA directory in OpenSSL's hashed layout holding the service's CA.
std::string HashedCaDir(const std::string& ca_pem) {
  const std::string dir = ::testing::TempDir() + "plovet-ca-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  BIO* bio = BIO_new_mem_buf(ca_pem.data(), static_cast<int>(ca_pem.size()));
  X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  const std::string name = fmt::format("{:08x}.0", X509_subject_name_hash(cert));
  X509_free(cert);
  BIO_free(bio);
  std::ofstream(dir + "/" + name) << ca_pem;
  return dir;
}

TEST(HttpClientTls, TrustsTheCaDirectoryNamedBySslCertDir) {
  TlsService tls({"localhost"});
  const std::string dir = HashedCaDir(tls.svc.CACertPEM());
  auto resp = Probe(TlsFakeEnv({{"SSL_CERT_DIR", dir}}), tls.url("localhost"));
  ASSERT_TRUE(resp.ok()) << resp.error().Message();
  EXPECT_EQ(resp->status, 200);
  std::filesystem::remove_all(dir);
}

TEST(HttpClientTls, RefusesACertificateForAnotherHost) {
  TlsService tls({"other.test"});
  const auto env = TlsFakeEnv({{"SSL_CERT_FILE", tls.svc.CACertPEMPath()}});
  auto by_name = Probe(env, tls.url("localhost"));
  ASSERT_FALSE(by_name.ok());
  EXPECT_EQ(by_name.error().Message(),
            "Head \"" + tls.url("localhost") +
                "/v1/plovets/p1/exec\": tls: failed to verify certificate: x509: certificate is "
                "valid for other.test, not localhost");
  auto by_ip = Probe(env, tls.url("127.0.0.1"));
  ASSERT_FALSE(by_ip.ok());
  EXPECT_NE(by_ip.error().Message().find("x509: cannot validate certificate for 127.0.0.1 "
                                         "because it doesn't contain any IP SANs"),
            std::string::npos)
      << by_ip.error().Message();
  EXPECT_TRUE(tls.svc.Requests().empty());
}

TEST(HttpClientTls, TunnelsThroughTheHttpsProxy) {
  TlsService tls({"service.test"});
  fakeservice::ConnectProxy proxy;
  ASSERT_FALSE(proxy.Start());
  proxy.MapTarget("service.test:443", "127.0.0.1:" + std::to_string(tls.svc.Port()));
  const auto env = TlsFakeEnv({{"SSL_CERT_FILE", tls.svc.CACertPEMPath()},
                               {"HTTPS_PROXY", proxy.URL()},
                               {"NO_PROXY", "elsewhere.test"}});
  auto resp = Probe(env, "https://service.test");
  ASSERT_TRUE(resp.ok()) << resp.error().Message();
  EXPECT_EQ(resp->headers.Get("Plovet-Version"), "1.2.3");
  ASSERT_EQ(proxy.Entries().size(), 1U);
  EXPECT_EQ(proxy.Entries()[0].method, "CONNECT");
  EXPECT_EQ(proxy.Entries()[0].target, "service.test:443");
  // The token went inside the tunnel only.
  EXPECT_FALSE(fakeservice::FindHeader(proxy.Entries()[0].headers, "Authorization"));
  ASSERT_EQ(tls.svc.Requests().size(), 1U);
  EXPECT_EQ(tls.svc.Requests()[0].target, "/v1/plovets/p1/exec");

  // A loopback target is never proxied.
  auto direct = Probe(env, tls.url("localhost"));
  EXPECT_FALSE(direct.ok());  // the certificate is for service.test, but it got there directly
  EXPECT_EQ(proxy.Entries().size(), 1U);

  proxy.RequireAuthorization("Basic nope");
  auto refused = Probe(env, "https://service.test");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().Message(),
            "Head \"https://service.test/v1/plovets/p1/exec\": Proxy Authentication Required");
}

}  // namespace
}  // namespace plovet::net

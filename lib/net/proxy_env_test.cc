/*
 * Checks how proxy settings are read from an environment and how they turn into a proxy, or none,
 * for a given URL. The environments are in-memory maps, so the variables of the machine running
 * the tests play no part. One test covers reading the variables, a table of cases covers the
 * choice for ready-made settings, and the last test runs both steps together.
 */
#include "lib/net/proxy_env.h"

#include <memory>

#include <gtest/gtest.h>

namespace plovet::net {
namespace {

// The lambda shares ownership of the map, so the lookup stays usable after this function returns.
// LookupIn would only borrow the environment, and here that would leave a dangling reference.
EnvLookup FakeEnv(std::initializer_list<std::pair<const std::string, std::string>> vars) {
  auto env = std::make_shared<base::MapEnv>(vars);
  return [env](std::string_view name) {
    return env->Lookup(name);
  };
}

// HTTPS_PROXY is present but empty, so the lower-case value has to win there, while HTTP_PROXY
// wins over its lower-case twin.
TEST(ProxyConfigFromEnv, PrefersUpperCaseAndSkipsEmptyValues) {
  auto c = ProxyConfigFromEnv(FakeEnv({{"HTTP_PROXY", "http://upper:1"},
                                       {"http_proxy", "http://lower:1"},
                                       {"HTTPS_PROXY", ""},
                                       {"https_proxy", "http://lower:2"},
                                       {"no_proxy", "example.com"}}));
  EXPECT_EQ(c.http_proxy, "http://upper:1");
  EXPECT_EQ(c.https_proxy, "http://lower:2");
  EXPECT_EQ(c.no_proxy, "example.com");
  EXPECT_FALSE(c.cgi);
  // Any non-empty REQUEST_METHOD switches the flag on; the proxy variables are not needed for it.
  EXPECT_TRUE(ProxyConfigFromEnv(FakeEnv({{"REQUEST_METHOD", "GET"}})).cgi);
}

// Each row gives settings, a URL and the expected proxy, with nullopt for a direct connection.
TEST(ProxyForURL, FollowsTheSchemeAndTheBypassRules) {
  struct Case {
    const char* name;
    ProxyConfig config;
    const char* url;
    std::optional<std::string> want;
  };
  // The two proxies have different host names, so a result shows which setting was picked.
  const ProxyConfig both{.http_proxy = "http://hp:3128", .https_proxy = "http://sp:3128"};
  // Works on a copy, so one row's bypass list cannot leak into another row.
  auto with_no = [&](const char* no) {
    ProxyConfig c = both;
    c.no_proxy = no;
    return c;
  };
  const std::vector<Case> cases = {
      {"http uses the http proxy", both, "http://api.example.com/x", "http://hp:3128"},
      {"https uses the https proxy", both, "https://api.example.com/x", "http://sp:3128"},
      {"ws counts as http", both, "ws://api.example.com/x", "http://hp:3128"},
      {"wss counts as https", both, "wss://api.example.com/x", "http://sp:3128"},
      {"no https proxy set", {.http_proxy = "http://hp:3128"}, "https://h/", std::nullopt},
      {"value without scheme",
       {.https_proxy = "proxy.local:8080"},
       "https://h/",
       "http://proxy.local:8080"},
      {"socks5 resolves at the proxy",
       {.https_proxy = "socks5://s"},
       "https://h/",
       "socks5h://s:1080/"},
      {"default port written out",
       {.https_proxy = "http://u:p@proxy"},
       "https://h/",
       "http://u:p@proxy:80/"},
      {"localhost never", both, "http://localhost:8080/", std::nullopt},
      {"loopback v4 never", both, "https://127.0.0.2/", std::nullopt},
      {"loopback v6 never", both, "http://[::1]:80/", std::nullopt},
      {"cgi ignores the http proxy",
       {.http_proxy = "http://hp:1", .cgi = true},
       "http://h/",
       std::nullopt},
      {"cgi keeps the https proxy",
       {.https_proxy = "http://sp:1", .cgi = true},
       "https://h/",
       "http://sp:1"},
      {"star bypasses all", with_no("*"), "https://api.example.com/", std::nullopt},
      {"domain matches itself", with_no("example.com"), "https://example.com/", std::nullopt},
      {"domain matches subdomains", with_no("example.com"), "https://a.b.example.com/",
       std::nullopt},
      {"domain needs a dot boundary", with_no("example.com"), "https://badexample.com/",
       "http://sp:3128"},
      {"leading dot: subdomains only", with_no(".example.com"), "https://example.com/",
       "http://sp:3128"},
      {"leading dot matches a subdomain", with_no(".example.com"), "https://a.example.com/",
       std::nullopt},
      {"star dot like leading dot", with_no("*.example.com"), "https://a.example.com/",
       std::nullopt},
      {"case and blanks ignored", with_no(" other.org , EXAMPLE.com "), "https://Api.Example.com/",
       std::nullopt},
      {"port must match", with_no("example.com:8443"), "https://example.com/", "http://sp:3128"},
      {"port matches the default", with_no("example.com:443"), "https://example.com/",
       std::nullopt},
      {"ip entry", with_no("10.1.2.3"), "http://10.1.2.3:8080/", std::nullopt},
      {"ip with port entry", with_no("10.1.2.3:80"), "http://10.1.2.3:8080/", "http://hp:3128"},
      {"cidr entry", with_no("10.0.0.0/8"), "https://10.200.0.1/", std::nullopt},
      {"outside the cidr", with_no("10.0.0.0/8"), "https://11.0.0.1/", "http://sp:3128"},
      {"v6 cidr", with_no("fd00::/8"), "https://[fd12::1]/", std::nullopt},
      {"empty entries skipped", with_no(",,"), "https://h/", "http://sp:3128"},
      {"unparsable url", both, "not a url", std::nullopt},
  };
  for (const auto& c : cases) {
    // Adds the row's name to a failure message, since every row shares the same EXPECT_EQ line.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProxyForURL(c.config, c.url), c.want);
  }
}

// Only lower-case names are set, so both lookups have to fall back from the upper-case ones. The
// two URLs differ in host alone, which leaves no_proxy as the reason for the different results.
TEST(ProxyFromEnvironment, ReadsBothCasesOfNoProxy) {
  auto env = FakeEnv({{"https_proxy", "http://p:1"}, {"no_proxy", "internal.example"}});
  EXPECT_EQ(ProxyFromEnvironment(env, "https://internal.example/"), std::nullopt);
  EXPECT_EQ(ProxyFromEnvironment(env, "https://public.example/"), "http://p:1");
}

}  // namespace
}  // namespace plovet::net

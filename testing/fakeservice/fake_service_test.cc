// Tests of the stand-in's HTTP side: routes, scripts, the request log, auth, built-in routes,
// streaming and failure modes, TLS and the Unix-socket listener.
#include "testing/fakeservice/fake_service.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "lib/base/chan.h"
#include "testing/fakeservice/test_client.h"

namespace plovet::fakeservice {
namespace {

using testing::Curl;
using ::testing::HasSubstr;
using testing::RawConn;
using ::testing::StartsWith;

// The single quotes are part of the result: Curl takes its arguments as one string, where options
// are quoted in the same way.
std::string Url(const FakeService& s, const std::string& path) {
  return "'" + s.BaseURL() + path + "'";
}

TEST(MatchPattern, MatchesSegmentsAndWildcards) {
  struct Case {
    const char* pattern;
    const char* path;
    bool match;
    std::vector<std::string> captured;
  };
  const Case cases[] = {
      {"/v1/plovets/*/exec", "/v1/plovets/box/exec", true, {"box"}},
      {"/v1/plovets/*/exec", "/v1/plovets/a%2Fb/exec", true, {"a%2Fb"}},
      {"/v1/plovets/*/exec", "/v1/plovets/box/exec/", false, {}},
      {"/v1/plovets/*/exec", "/v1/plovets//exec", true, {""}},
      {"/v1/plovets/*/exec", "/v1/plovets/box", false, {}},
      {"/v1/plovets/*", "/v1/plovets/box/exec", false, {}},
      {"/v1/plovets/*/fs/**", "/v1/plovets/b/fs/list/x", true, {"b", "list/x"}},
      {"/v1/plovets/*/fs/**", "/v1/plovets/b/fs", true, {"b", ""}},
      {"/v1/plovets", "/v1/plovets", true, {}},
      {"/v1/plovets", "/v1/Plovets", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.path);
    const auto got = MatchPattern(c.pattern, c.path);
    // ASSERT leaves the whole test at the first wrong verdict, so the rows after it do not run. A
    // wrong capture list is an EXPECT and lets them go on.
    ASSERT_EQ(got.has_value(), c.match);
    if (got) {
      EXPECT_EQ(*got, c.captured);
    }
  }
}

class FakeServiceTest : public ::testing::Test {
 protected:
  // Start returns an error that tests false on success. Each test has a fixture of its own, so its
  // service starts with an empty log and no scripts.
  void SetUp() override { ASSERT_FALSE(svc_.Start()); }
  FakeService svc_;
};

// Written to a raw socket so that the exact bytes are known: escapes, query order, header case,
// header order and repeated headers must all come back from the log unchanged.
TEST_F(FakeServiceTest, RecordsRequestsExactlyAsReceived) {
  RawConn c(svc_.Port());
  ASSERT_TRUE(c.ok());
  ASSERT_TRUE(
      c.Send("POST /v1/plovets/a%2Fb/exec?z=1&a=%20 HTTP/1.1\r\nHost: h\r\n"
             "Authorization: Bearer tok\r\nX-MiXeD-case: one\r\nx-mixed-case: two\r\n"
             "Content-Length: 5\r\n\r\nhello"));
  c.ReadUntil("\r\n\r\n");
  // Sent on the same connection, which the HTTP/1.1 request before it left open. HTTP/1.0 makes
  // this the last exchange, so ReadAll can run to the end of the stream.
  ASSERT_TRUE(c.Send("GET /x HTTP/1.0\r\n\r\n"));
  c.ReadAll();
  ASSERT_TRUE(svc_.WaitForRequests(2));
  const auto log = svc_.Requests();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].method, "POST");
  EXPECT_EQ(log[0].target, "/v1/plovets/a%2Fb/exec?z=1&a=%20");
  EXPECT_EQ(log[0].Path(), "/v1/plovets/a%2Fb/exec");
  EXPECT_EQ(log[0].RawQuery(), "z=1&a=%20");
  EXPECT_EQ(log[0].body, "hello");
  // The version is major times ten plus minor: 11 for HTTP/1.1, and 10 below for HTTP/1.0.
  EXPECT_EQ(log[0].version, 11u);
  EXPECT_FALSE(log[0].close_requested);
  const Headers want = {{"Host", "h"},
                        {"Authorization", "Bearer tok"},
                        {"X-MiXeD-case", "one"},
                        {"x-mixed-case", "two"},
                        {"Content-Length", "5"}};
  EXPECT_EQ(log[0].headers, want);
  // Lookup by name ignores case and gives the first of several matches, so "one" wins over the
  // later "two".
  EXPECT_EQ(log[0].Header("x-mixed-CASE"), "one");
  EXPECT_EQ(log[1].version, 10u);
  // HTTP/1.0 closes by default, so this holds without a Connection header.
  EXPECT_TRUE(log[1].close_requested);

  svc_.ClearRequests();
  EXPECT_TRUE(svc_.Requests().empty());
}

TEST_F(FakeServiceTest, AnswersMalformedRequestsAndExpectContinue) {
  {
    RawConn c(svc_.Port());
    // The second line has no colon, so it cannot be parsed as a header.
    ASSERT_TRUE(c.Send("GET /x HTTP/1.1\r\nBad Header\r\n\r\n"));
    EXPECT_THAT(c.ReadAll(), StartsWith("HTTP/1.1 400"));
  }
  RawConn c(svc_.Port());
  ASSERT_TRUE(c.Send("PUT /x HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n"));
  // The body is held back until this interim answer arrives. A service that waited for the body
  // first would stall here.
  EXPECT_EQ(c.ReadUntil("\r\n\r\n"), "HTTP/1.1 100 Continue\r\n\r\n");
  // Drops the interim head from the client's buffer; otherwise ReadResponse would take it for the
  // final answer.
  c.Consume(c.buffered().size());
  ASSERT_TRUE(c.Send("ok"));
  // No route takes PUT /x, yet the body is still read and logged before the 404, as the checks
  // below show.
  EXPECT_THAT(c.ReadResponse(), StartsWith("HTTP/1.1 404"));
  ASSERT_TRUE(svc_.WaitForRequests(1));
  EXPECT_EQ(svc_.Requests().back().body, "ok");
  EXPECT_EQ(svc_.Requests().back().Header("expect"), "100-continue");
}

// A script is a queue used up one answer per matching request, and the handler serves whatever
// comes after it. Here a gets the 500, b gets the 200 with "{}", and c, with the queue empty,
// reaches the handler and gets "handler:c".
TEST_F(FakeServiceTest, ScriptedAnswersComeFirstInOrderThenTheHandler) {
  svc_.Handle("GET", "/items/*", [](const Request& r) {
    Response res;
    res.body = "handler:" + r.wildcards.at(0);
    return res;
  });
  svc_.Script("GET", "/items/*", {ErrorResponse(500, "boom", "first"), JSONResponse(200, "{}")});
  // A "*" as the method matches any method; the request that takes this answer is a DELETE.
  svc_.PushResponse("*", "/other", Response{.status = 204});

  // One keep-alive connection carries all four exchanges.
  RawConn c(svc_.Port());
  std::vector<std::string> answers;
  for (const char* req :
       {"GET /items/a HTTP/1.1\r\n\r\n", "GET /items/b HTTP/1.1\r\n\r\n",
        "GET /items/c HTTP/1.1\r\n\r\n", "DELETE /other HTTP/1.1\r\nConnection: close\r\n\r\n"}) {
    ASSERT_TRUE(c.Send(req));
    // Each answer is read whole before the next request goes out, so answers[i] belongs to request
    // i.
    answers.push_back(c.ReadResponse());
  }
  EXPECT_THAT(answers[0], StartsWith("HTTP/1.1 500"));
  EXPECT_THAT(answers[0], HasSubstr(R"({"error":"boom","message":"first"})"));
  EXPECT_THAT(answers[1], StartsWith("HTTP/1.1 200"));
  EXPECT_THAT(answers[1], HasSubstr("\r\n\r\n{}"));
  EXPECT_THAT(answers[2], HasSubstr("handler:c"));
  EXPECT_THAT(answers[3], StartsWith("HTTP/1.1 204"));
  EXPECT_THAT(answers[3], HasSubstr("Connection: close"));
  // Wildcards are logged for scripted answers too: this request got the scripted 500 and never
  // reached the handler.
  EXPECT_EQ(svc_.Requests().at(0).wildcards, std::vector<std::string>{"a"});
}

TEST_F(FakeServiceTest, UnknownRoutesAnswerJSON404) {
  // A token is sent so that the answer comes from routing and not from the authorization check.
  const auto r = Curl("-i -H 'Authorization: Bearer t' " + Url(svc_, "/v1/nothing/here"));
  EXPECT_THAT(r.out, StartsWith("HTTP/1.1 404"));
  EXPECT_THAT(r.out, HasSubstr(R"({"error":"not_found","message":)"));
}

// With no token required, a bearer token of any value passes, but a scheme with nothing after it
// does not. Once a token is required, only that one passes. The token route wants the ZamV1 scheme
// instead and refuses Bearer. Paths outside the API skip the check, so /healthz gives 404 and not
// 401.
TEST_F(FakeServiceTest, ChecksAuthorizationOnServiceRoutes) {
  struct Case {
    const char* name;
    const char* require;
    const char* method;
    const char* path;
    const char* auth;
    int status;
  };
  const Case cases[] = {
      {"no header", "", "HEAD", "/v1/plovets/p/exec", nullptr, 401},
      {"empty bearer", "", "HEAD", "/v1/plovets/p/exec", "Bearer ", 401},
      {"other scheme", "", "HEAD", "/v1/plovets/p/exec", "Basic abc", 401},
      {"any bearer", "", "HEAD", "/v1/plovets/p/exec", "Bearer anything", 200},
      {"wrong required", "sekrit", "HEAD", "/v1/plovets/p/exec", "Bearer anything", 401},
      {"right required", "sekrit", "HEAD", "/v1/plovets/p/exec", "Bearer sekrit", 200},
      {"token route platform", "", "POST", "/v1/organizations/o/tokens", "ZamV1 pt", 201},
      {"token route bearer", "", "POST", "/v1/organizations/o/tokens", "Bearer pt", 401},
      {"token route empty", "", "POST", "/v1/organizations/o/tokens", "ZamV1 ", 401},
      {"outside the API", "", "GET", "/healthz", nullptr, 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each row, since all rows share one service and a requirement would otherwise
    // carry over to the next.
    svc_.RequireToken(c.require);
    std::string args = "-o /dev/null -w '%{http_code}' -X " + std::string(c.method);
    // With "-X HEAD" curl would still wait for the body that Content-Length announces; "-I" makes
    // it expect none.
    if (std::string_view(c.method) == "HEAD") args = "-o /dev/null -w '%{http_code}' -I";
    if (c.auth != nullptr) args += " -H 'Authorization: " + std::string(c.auth) + "'";
    const auto r = Curl(args + " " + Url(svc_, c.path));
    EXPECT_EQ(r.out, std::to_string(c.status));
  }
}

TEST_F(FakeServiceTest, ExecProbeCarriesTheSettableVersionAndStatus) {
  svc_.SetPlovetVersion("0.0.1-rc30");
  svc_.SetExecProbeStatus(404);
  RawConn c(svc_.Port());
  // Both requests go out in one write, so the second is already waiting when the first is
  // answered. Its "Connection: close" is what lets ReadAll finish.
  ASSERT_TRUE(
      c.Send("HEAD /v1/plovets/box/exec HTTP/1.1\r\nAuthorization: Bearer t\r\n\r\n"
             "HEAD /v1/plovets/box/exec HTTP/1.1\r\nAuthorization: Bearer t\r\nConnection: "
             "close\r\n\r\n"));
  const std::string all = c.ReadAll();
  // Two bodiless answers back to back on one connection.
  EXPECT_THAT(all, StartsWith("HTTP/1.1 404 Not Found\r\n"));
  EXPECT_THAT(all, HasSubstr("Plovet-Version: 0.0.1-rc30\r\n"));
  // The second status line follows the first answer's blank line at once, so no body byte was sent
  // even though the status is 404.
  EXPECT_THAT(all, HasSubstr("\r\n\r\nHTTP/1.1 404"));
  EXPECT_EQ(all.substr(all.size() - 4), "\r\n\r\n");

  // Every answer carries the version unless it sets its own.
  svc_.PushResponse("GET", "/v1/x", Response{.headers = {{"Plovet-Version", "9.9.9"}}});
  const auto own = Curl("-i -H 'Authorization: Bearer t' " + Url(svc_, "/v1/x"));
  EXPECT_THAT(own.out, HasSubstr("Plovet-Version: 9.9.9"));
  // The answer's own header replaces the service-wide one; it is not sent beside it.
  EXPECT_THAT(own.out, Not(HasSubstr("rc30")));
  const auto miss = Curl("-i -H 'Authorization: Bearer t' " + Url(svc_, "/v1/missing"));
  EXPECT_THAT(miss.out, HasSubstr("Plovet-Version: 0.0.1-rc30"));
}

// The issued token is chosen in three steps: a fixed default, then the required token once there
// is one, then the value given to SetIssuedToken, which wins even while RequireToken is in force.
TEST_F(FakeServiceTest, TokenRouteIssuesTheSettableToken) {
  const std::string args =
      "-H 'Authorization: ZamV1 platform' -H 'Content-Type: application/json' "
      "-d '{\"description\":\"d\"}' ";
  EXPECT_EQ(Curl(args + Url(svc_, "/v1/organizations/acme/tokens")).out,
            R"({"token":"plovet-test-token"})");
  svc_.RequireToken("org-token");
  EXPECT_EQ(Curl(args + Url(svc_, "/v1/organizations/acme/tokens")).out,
            R"({"token":"org-token"})");
  // The quote inside the token shows that the body is escaped as JSON and not pasted together.
  svc_.SetIssuedToken("issued\"quoted");
  EXPECT_EQ(Curl(args + Url(svc_, "/v1/organizations/acme/tokens")).out,
            R"({"token":"issued\"quoted"})");
  const auto log = svc_.Requests();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].body, R"({"description":"d"})");
  EXPECT_EQ(log[0].wildcards, std::vector<std::string>{"acme"});
}

// Header and body figures are set apart from each other. A header given as nullopt is left out,
// and so is a body figure that was not given. The reset header is not set here, so its value is a
// default.
TEST(RateLimitResponse, CarriesHeadersAndNonZeroBodyFigures) {
  const Response r = RateLimitResponse({.error_code = "plovet_creation_rate_limited",
                                        .retry_after_header = "30",
                                        .limit_header = "5",
                                        .remaining_header = std::nullopt,
                                        .limit = 5,
                                        .window_seconds = 3600});
  EXPECT_EQ(r.status, 429);
  const Headers want = {{"Content-Type", "application/json"},
                        {"Retry-After", "30"},
                        {"X-RateLimit-Limit", "5"},
                        {"X-RateLimit-Reset", "1700000000"}};
  EXPECT_EQ(r.headers, want);
  EXPECT_EQ(r.body, R"({"error":"plovet_creation_rate_limited","limit":5,"window_seconds":3600})");
}

// Proves that a chunk reaches the client before the next one is produced. The second chunk's hook
// blocks the service until the client has read the first, so a service that gathered the chunks
// before sending would run into the hook's time-out.
TEST_F(FakeServiceTest, ChunkedAnswerIsFlushedChunkByChunk) {
  base::Event client_saw_first;
  // Atomic because the hook sets it while the service is sending and the test's own thread reads
  // it.
  std::atomic<bool> timed_out{false};
  Response res{.chunked = true};
  res.chunks.push_back({.data = "{\"line\":1}\n"});
  res.chunks.push_back({.data = "{\"line\":2}\n", .before = [&] {
                          // Holds the stream until the client has the first chunk.
                          if (!client_saw_first.WaitFor(std::chrono::seconds(10))) timed_out = true;
                        }});
  svc_.PushResponse("POST", "/stream", std::move(res));

  RawConn c(svc_.Port());
  ASSERT_TRUE(c.Send("POST /stream HTTP/1.1\r\nContent-Length: 0\r\n\r\n"));
  const std::string first = c.ReadUntil("{\"line\":1}\n");
  EXPECT_THAT(first, HasSubstr("Transfer-Encoding: chunked"));
  // The hook still holds the second chunk here, so seeing it would mean it was sent before its
  // hook had finished.
  EXPECT_THAT(first, Not(HasSubstr("line\":2")));
  // Must come after the check above, since from here on the second chunk may arrive at any moment.
  client_saw_first.Fire();
  const std::string all = c.ReadUntil("0\r\n\r\n");
  // Chunk sizes are in hexadecimal: the line has ten characters and a newline, 11 bytes, so "b".
  // The zero-sized chunk ends the body.
  EXPECT_THAT(all, HasSubstr("b\r\n{\"line\":2}\n\r\n0\r\n\r\n"));
  EXPECT_FALSE(timed_out);
}

TEST_F(FakeServiceTest, FailureModesEndTheConnection) {
  svc_.PushResponse("GET", "/drop", Response{.drop = true});
  // Half of the ten bytes are sent, "01234", while Content-Length still says 10, so a client can
  // tell that the body was cut.
  svc_.PushResponse("GET", "/half", Response{.body = "0123456789", .abort_mid_body = true});
  // A chunked body has no announced length; here the missing zero-sized chunk is the sign that it
  // was cut.
  Response chunks{.chunked = true, .abort_mid_body = true};
  chunks.chunks.push_back({.data = "partial"});
  svc_.PushResponse("GET", "/chunks", std::move(chunks));
  {
    RawConn c(svc_.Port());
    ASSERT_TRUE(c.Send("GET /drop HTTP/1.1\r\n\r\n"));
    // A dropped request gets no status line at all, only the end of the connection.
    EXPECT_EQ(c.ReadAll(), "");
  }
  {
    RawConn c(svc_.Port());
    ASSERT_TRUE(c.Send("GET /half HTTP/1.1\r\n\r\n"));
    const std::string all = c.ReadAll();
    EXPECT_THAT(all, HasSubstr("Content-Length: 10\r\n"));
    EXPECT_EQ(all.substr(all.find("\r\n\r\n") + 4), "01234");
  }
  // curl reports the cut-off chunked body as a transfer error.
  const auto r = Curl("-o /dev/null " + Url(svc_, "/chunks"));
  // 18 is curl's code for a partial transfer.
  EXPECT_EQ(r.exit_code, 18) << r.out;
}

TEST(FakeService, StopEndsIdleAndWaitingConnections) {
  FakeService svc;
  ASSERT_FALSE(svc.Start());
  // With an hour's delay the test ends in reasonable time only if Stop interrupts the wait.
  svc.PushResponse("GET", "/slow", Response{.delay = std::chrono::hours(1)});
  // Sends nothing, so the service has a connection with no request on it when Stop comes.
  RawConn idle(svc.Port());
  RawConn waiting(svc.Port());
  ASSERT_TRUE(waiting.Send("GET /slow HTTP/1.1\r\n\r\n"));
  // Makes sure the request has been taken up before Stop. It also shows that a request is logged
  // before its delay runs out.
  ASSERT_TRUE(svc.WaitForRequests(1));
  svc.Stop();
  EXPECT_EQ(waiting.ReadAll(), "");
  EXPECT_EQ(idle.ReadAll(), "");
  // A second Stop has to return without doing harm.
  svc.Stop();
}

TEST(FakeService, ServesHTTPSWithItsTestCA) {
  FakeService svc;
  ASSERT_FALSE(svc.Start({.tls = true}));
  ASSERT_THAT(svc.BaseURL(), StartsWith("https://127.0.0.1:"));
  const std::string ca = svc.CACertPEMPath();
  ASSERT_FALSE(ca.empty());
  EXPECT_THAT(svc.CACertPEM(), StartsWith("-----BEGIN CERTIFICATE-----"));
  const std::string probe = "-o /dev/null -w '%{http_code}' -I -H 'Authorization: Bearer t' ";
  // Trusted through the CA file, by IP and by name.
  EXPECT_EQ(Curl(probe + "--cacert " + ca + " " + Url(svc, "/v1/plovets/p/exec")).out, "200");
  const std::string port = std::to_string(svc.Port());
  EXPECT_EQ(
      Curl(probe + "--cacert " + ca + " 'https://localhost:" + port + "/v1/plovets/p/exec'").out,
      "200");
  // Unknown CA: refused.
  const auto untrusted = Curl(probe + "--cacert /dev/null " + Url(svc, "/v1/plovets/p/exec"));
  // Only a non-zero code is asked for, as the code for a CA file without certificates depends on
  // curl's TLS library.
  EXPECT_NE(untrusted.exit_code, 0);
}

// The CA is trusted in both calls, so the host name alone decides the outcome. BaseURL uses the
// loopback address, which a certificate made only for api.plovet.test does not cover.
TEST(FakeService, CertificateForAnotherHostFailsVerification) {
  FakeService svc;
  ASSERT_FALSE(svc.Start({.tls = true, .tls_hosts = {"api.plovet.test"}}));
  const std::string ca = svc.CACertPEMPath();
  const std::string port = std::to_string(svc.Port());
  const auto wrong = Curl("-o /dev/null --cacert " + ca + " " + Url(svc, "/healthz"));
  // 60 is curl's code for a server certificate that fails verification.
  EXPECT_EQ(wrong.exit_code, 60) << wrong.out;
  // The same certificate is accepted under the name it was made for.
  const auto right =
      Curl("-o /dev/null -w '%{http_code}' --cacert " + ca + " --resolve api.plovet.test:" + port +
           ":127.0.0.1 'https://api.plovet.test:" + port + "/healthz'");
  // A 404 is the pass here: the TLS handshake succeeded and the request got as far as routing,
  // where /healthz has no route.
  EXPECT_EQ(right.out, "404");
}

TEST(FakeService, ServesTheSameRoutesOnAUnixSocket) {
  // mkdtemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char dir[] = "/tmp/plovet-fake-unix-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/api.sock";
  {
    // The inner scope destroys the service before the check below that its socket file is gone.
    FakeService svc;
    ASSERT_FALSE(svc.StartUnix(path));
    svc.SetPlovetVersion("1.2.3");
    // The local socket carries no token.
    const auto r = Curl("-I --unix-socket " + path + " http://localhost/v1/plovets/box/exec");
    EXPECT_THAT(r.out, StartsWith("HTTP/1.1 200"));
    EXPECT_THAT(r.out, HasSubstr("Plovet-Version: 1.2.3"));
    ASSERT_EQ(svc.Requests().size(), 1u);
    EXPECT_EQ(svc.Requests()[0].listener, "unix");
    // There is no TCP listener, so there is no URL to give.
    EXPECT_TRUE(svc.BaseURL().empty());
  }
  struct stat st {};
  // lstat must fail, which shows that the service removed its socket. The rmdir after it also
  // needs the directory to be empty.
  EXPECT_NE(::lstat(path.c_str(), &st), 0);
  ::rmdir(dir);
}

// Two services stand behind one proxy: svc_ speaks TLS under the name api.plovet.test and is
// reached through a CONNECT tunnel, while plain_ speaks HTTP and gets forwarded requests.
class ConnectProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(svc_.Start({.tls = true, .tls_hosts = {"api.plovet.test"}}));
    ASSERT_FALSE(plain_.Start());
    ASSERT_FALSE(proxy_.Start());
  }
  FakeService svc_;
  FakeService plain_;
  ConnectProxy proxy_;
};

TEST_F(ConnectProxyTest, TunnelsConnectAndRecordsTheTargetAndCredentials) {
  // Sends the public name and port to the local service. curl passes the name to the proxy and
  // does not look it up, and it still checks the certificate against that name.
  proxy_.MapTarget("api.plovet.test:443", "127.0.0.1:" + std::to_string(svc_.Port()));
  const auto r =
      testing::CurlVia(proxy_.URL(),
                       "-o /dev/null -w '%{http_code}' -I "
                       "-H 'Authorization: Bearer t' --proxy-user u:p --cacert " +
                           svc_.CACertPEMPath() + " https://api.plovet.test/v1/plovets/box/exec");
  EXPECT_EQ(r.out, "200");
  // Just the CONNECT is logged; the HEAD request inside the tunnel is encrypted end to end and
  // shows up in the log of svc_ only.
  ASSERT_EQ(proxy_.Entries().size(), 1u);
  const auto e = proxy_.Entries()[0];
  EXPECT_EQ(e.method, "CONNECT");
  EXPECT_EQ(e.target, "api.plovet.test:443");
  // The Basic form of the "u:p" given with --proxy-user.
  EXPECT_EQ(e.proxy_authorization, "Basic dTpw");
  ASSERT_EQ(svc_.Requests().size(), 1u);
  EXPECT_EQ(svc_.Requests()[0].target, "/v1/plovets/box/exec");
}

TEST_F(ConnectProxyTest, ForwardsAbsoluteFormRequests) {
  // The URL below names no port, so the mapping has to use 80, the default for http.
  proxy_.MapTarget("svc.plovet.test:80", "127.0.0.1:" + std::to_string(plain_.Port()));
  const auto r = testing::CurlVia(
      proxy_.URL(),
      "-i -H 'Authorization: Bearer t' 'http://svc.plovet.test/v1/plovets/box/exec?x=1'");
  EXPECT_THAT(r.out, StartsWith("HTTP/1.1 404"));
  ASSERT_EQ(proxy_.Entries().size(), 1u);
  EXPECT_EQ(proxy_.Entries()[0].method, "GET");
  // For plain http, curl sends the proxy the whole URL as the target. The proxy logs it like that
  // and passes on only the path and query, as the service's log shows.
  EXPECT_EQ(proxy_.Entries()[0].target, "http://svc.plovet.test/v1/plovets/box/exec?x=1");
  ASSERT_EQ(plain_.Requests().size(), 1u);
  EXPECT_EQ(plain_.Requests()[0].target, "/v1/plovets/box/exec?x=1");
  EXPECT_FALSE(plain_.Requests()[0].Header("Proxy-Authorization").has_value());
}

TEST_F(ConnectProxyTest, RefusesOutsideTargetsAndMissingCredentials) {
  {
    RawConn c(proxy_.Port());
    ASSERT_TRUE(c.Send("CONNECT 192.0.2.1:443 HTTP/1.1\r\nHost: 192.0.2.1:443\r\n\r\n"));
    EXPECT_THAT(c.ReadAll(), StartsWith("HTTP/1.1 502"));
  }
  // Set only now, so that the 502 above is about the target and not about credentials.
  proxy_.RequireAuthorization("Basic dTpw");
  {
    RawConn c(proxy_.Port());
    const std::string target = "127.0.0.1:" + std::to_string(plain_.Port());
    ASSERT_TRUE(c.Send("CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n\r\n"));
    EXPECT_THAT(c.ReadAll(), StartsWith("HTTP/1.1 407"));
  }
  // Refused requests are logged as well: one for the 502 and one for the 407.
  EXPECT_EQ(proxy_.Entries().size(), 2u);
}

}  // namespace
}  // namespace plovet::fakeservice

#include "lib/net/http_client.h"

#include <cerrno>
#include <map>

#include <gtest/gtest.h>

#include "lib/base/chan.h"
#include "lib/net/http_error.h"
#include "lib/net/http_test_server.h"

namespace plovet::net {
namespace {

using base::Context;
using testing::SeenRequest;
using testing::ServerConn;
using testing::TestServer;

EnvLookup NoEnv() {
  return [](std::string_view) -> std::optional<std::string> {
    return std::nullopt;
  };
}

EnvLookup FakeEnv(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

HttpClient NewClient(PooledTransportOptions opts = {}) {
  opts.env = opts.env ? opts.env : NoEnv();
  return HttpClient(NewPooledTransport(std::move(opts)));
}

// A port on loopback that nothing listens on.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

TEST(HttpClient, SendsTheRequestExactlyAsGiven) {
  TestServer srv([](const SeenRequest&, ServerConn& c) {
    c.Reply(201, "made", {{"Set-Thing", "a"}, {"set-thing", "b"}, {"X-Empty", ""}});
  });
  HttpClient client = NewClient();
  Request req{.method = "POST", .url = srv.url() + "/v1/a/../b%2Fc?x=1&y=%20"};
  req.headers.Add("authorization", "Bearer tok");
  req.headers.Add("content-type", "application/json");
  req.headers.Add("zam-client-ci", "true");
  req.headers.Add("Host", "ignored.example");
  req.body = std::string(2 << 20, 'x');  // large enough that curl would ask to continue
  auto resp = client.Do(Context::Background(), req);
  ASSERT_TRUE(resp.ok()) << resp.error().Message();

  EXPECT_EQ(resp->status, 201);
  EXPECT_EQ(resp->Status(), "201 Created");
  EXPECT_EQ(resp->proto, "HTTP/1.1");
  EXPECT_EQ(resp->body, "made");
  EXPECT_EQ(resp->headers.Values("Set-Thing"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(resp->headers.Has("X-Empty"));
  EXPECT_EQ(resp->url, req.url);

  auto seen = srv.seen();
  ASSERT_EQ(seen.size(), 1U);
  const SeenRequest& s = seen[0];
  EXPECT_EQ(s.method, "POST");
  EXPECT_EQ(s.target, "/v1/a/../b%2Fc?x=1&y=%20");
  EXPECT_EQ(s.Get("Authorization"), "Bearer tok");
  EXPECT_EQ(s.Get("Content-Type"), "application/json");
  EXPECT_EQ(s.Get("Zam-Client-Ci"), "true");
  EXPECT_EQ(s.Get("Host"), "127.0.0.1:" + std::to_string(srv.port()));
  EXPECT_EQ(s.Get("Content-Length"), std::to_string(2 << 20));
  EXPECT_FALSE(s.Has("Expect"));
  EXPECT_FALSE(s.Has("Accept"));
  EXPECT_FALSE(s.Has("User-Agent"));
  EXPECT_EQ(s.body, req.body);
}

TEST(HttpClient, SendsContentLengthOnlyWhereExpected) {
  TestServer srv([](const SeenRequest& r, ServerConn& c) {
    if (r.method == "HEAD") {
      c.Write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nPlovet-Version: 1.2.3\r\n\r\n");
      return;
    }
    c.Reply(200, "hello");
  });
  HttpClient client = NewClient();
  struct Case {
    const char* method;
    const char* want_length;  // nullptr: no Content-Length header
  };
  for (const Case& c : {Case{"POST", "0"}, Case{"PUT", "0"}, Case{"PATCH", "0"},
                        Case{"DELETE", nullptr}, Case{"GET", nullptr}, Case{"HEAD", nullptr}}) {
    SCOPED_TRACE(c.method);
    auto resp = client.Do(Context::Background(), Request{.method = c.method, .url = srv.url()});
    ASSERT_TRUE(resp.ok()) << resp.error().Message();
    const SeenRequest s = srv.seen().back();
    EXPECT_EQ(s.method, c.method);
    if (c.want_length != nullptr) {
      EXPECT_EQ(s.Get("Content-Length"), c.want_length);
      EXPECT_FALSE(s.Has("Content-Type"));
    } else {
      EXPECT_FALSE(s.Has("Content-Length"));
    }
    if (std::string_view(c.method) == "HEAD") {
      EXPECT_EQ(resp->body, "");
      EXPECT_EQ(resp->headers.Get("Plovet-Version"), "1.2.3");
    }
  }
  // All of them went over one connection.
  EXPECT_EQ(srv.connections(), 1);
}

TEST(HttpClient, AsksForGzipAndUndoesItUnlessTheCallerChoseAnEncoding) {
  static constexpr char kGzip[] =
      "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xcb\x48\xcd\xc9\xc9\xd7\x51\x48\xaf\xca"
      "\x2c\x00\x00\x4a\x9b\xb1\x5c\x0b\x00\x00\x00";
  TestServer srv([](const SeenRequest& r, ServerConn& c) {
    if (r.Get("Accept-Encoding") != "gzip") return c.Reply(200, "plain");
    c.Reply(200, std::string_view(kGzip, sizeof kGzip - 1), {{"Content-Encoding", "gzip"}});
  });
  HttpClient client = NewClient();
  auto resp = client.Do(Context::Background(), Request{.url = srv.url()});
  ASSERT_TRUE(resp.ok()) << resp.error().Message();
  EXPECT_EQ(resp->body, "hello, gzip");
  EXPECT_FALSE(resp->headers.Has("Content-Encoding"));
  EXPECT_FALSE(resp->headers.Has("Content-Length"));

  Request own{.url = srv.url()};
  own.headers.Add("Accept-Encoding", "identity");
  auto plain = client.Do(Context::Background(), own);
  ASSERT_TRUE(plain.ok()) << plain.error().Message();
  EXPECT_EQ(plain->body, "plain");
}

TEST(HttpClient, KeepAliveOffUsesAFreshConnectionEachTime) {
  TestServer srv([](const SeenRequest&, ServerConn& c) { c.Reply(200, "ok"); });
  HttpClient client = NewClient({.disable_keep_alives = true, .http1_only = true});
  for (int i = 0; i < 2; ++i) {
    auto resp = client.Do(Context::Background(), Request{.url = srv.url() + "/t"});
    ASSERT_TRUE(resp.ok()) << resp.error().Message();
  }
  EXPECT_EQ(srv.connections(), 2);
  EXPECT_EQ(srv.seen().back().Get("Connection"), "close");
}

TEST(HttpClient, RefusesControlBytesInHeadersBeforeSending) {
  TestServer srv([](const SeenRequest&, ServerConn& c) { c.Reply(200); });
  HttpClient client = NewClient();
  struct Case {
    const char* name;
    const char* value;
    std::string want_suffix;
  };
  const std::string url = srv.url() + "/v1/x";
  for (const Case& c : {
           Case{"authorization", "Bearer secret\r\nX-Evil: 1",
                R"(net/http: invalid header field value for "Authorization")"},
           Case{"X-Token", "secret\x01", R"(net/http: invalid header field value for "X-Token")"},
           Case{"Bad Name", "v", R"(net/http: invalid header field name "Bad Name")"},
       }) {
    SCOPED_TRACE(c.name);
    Request req{.method = "DELETE", .url = url};
    req.headers.Add(c.name, c.value);
    auto resp = client.Do(Context::Background(), req);
    ASSERT_FALSE(resp.ok());
    EXPECT_EQ(resp.error().Message(), "Delete \"" + url + "\": " + c.want_suffix);
    EXPECT_EQ(resp.error().Message().find("secret"), std::string::npos);
  }
  EXPECT_EQ(srv.connections(), 0);
}

TEST(HttpClient, ReportsTransportFailuresInTheUsualWords) {
  HttpClient client = NewClient();
  const int port = ClosedPort();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/x";
  auto resp = client.Do(Context::Background(), Request{.url = url});
  ASSERT_FALSE(resp.ok());
  EXPECT_EQ(resp.error().Message(), "Get \"" + url + "\": dial tcp 127.0.0.1:" +
                                        std::to_string(port) + ": connect: connection refused");
  EXPECT_TRUE(base::IsErrno(resp.error(), ECONNREFUSED));
  const auto* ue = base::AsTop<UrlError>(resp.error());
  ASSERT_NE(ue, nullptr);
  EXPECT_EQ(ue->op(), "Get");
  EXPECT_FALSE(ue->Timeout());

  auto bad = client.Do(Context::Background(), Request{.url = "ftp://127.0.0.1/x"});
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Message(), R"(Get "ftp://127.0.0.1/x": unsupported protocol scheme "ftp")");

  TestServer hangup([](const SeenRequest&, ServerConn& c) { c.Close(); });
  auto eof = client.Do(Context::Background(), Request{.method = "PUT", .url = hangup.url()});
  ASSERT_FALSE(eof.ok());
  EXPECT_EQ(eof.error().Message(), "Put \"" + hangup.url() + "\": EOF");
  EXPECT_TRUE(base::Is(eof.error(), base::kEOF));
}

TEST(HttpClient, KeepsWhatArrivedWhenTheBodyIsCutShort) {
  TestServer srv([](const SeenRequest&, ServerConn& c) {
    c.Write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
    c.Close();
  });
  auto resp = NewClient().Do(Context::Background(), Request{.url = srv.url()});
  ASSERT_TRUE(resp.ok()) << resp.error().Message();
  EXPECT_EQ(resp->body, "abc");
  EXPECT_TRUE(base::Is(resp->body_error, base::kUnexpectedEOF));
}

// A whole body is bounded: an endless one, a longer one and one whose announced length is too
// much all end with the limit's error, and a body of exactly the limit is whole.
TEST(HttpClient, RefusesAWholeBodyPastItsLimit) {
  TestServer srv([](const SeenRequest& r, ServerConn& c) {
    if (r.target == "/endless") return c.ReplyEndlessly();
    if (r.target == "/announced") {
      c.Write("HTTP/1.1 200 OK\r\nContent-Length: 100000000000\r\n\r\n");
      return c.Close();
    }
    // No length given: the bound applies to the bytes as they come.
    c.Write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" +
            std::string(r.target == "/over" ? 4097 : 4096, 'x'));
    c.Close();
  });
  HttpClient client = NewClient();
  for (const char* path : {"/endless", "/over", "/announced"}) {
    SCOPED_TRACE(path);
    auto resp = client.Do(Context::Background(),
                          Request{.url = srv.url() + path, .max_body = std::size_t{4} << 10});
    ASSERT_TRUE(resp.ok()) << resp.error().Message();
    EXPECT_EQ(resp->status, 200);
    EXPECT_TRUE(base::Is(resp->body_error, kBodyTooLarge));
    EXPECT_EQ(resp->body_error.Message(), "response body too large: more than 4 KiB");
    EXPECT_LE(resp->body.size(), std::size_t{4} << 10);
  }
  auto exact = client.Do(Context::Background(),
                         Request{.url = srv.url() + "/exact", .max_body = std::size_t{4} << 10});
  ASSERT_TRUE(exact.ok()) << exact.error().Message();
  EXPECT_FALSE(exact->body_error) << exact->body_error.Message();
  EXPECT_EQ(exact->body.size(), 4096u);

  // A stream is read by its caller; ReadAll holds it to a bound of its own.
  auto stream = client.Do(Context::Background(),
                          Request{.url = srv.url() + "/endless", .stream = true, .max_body = 1});
  ASSERT_TRUE(stream.ok()) << stream.error().Message();
  auto text = ReadAll(Context::Background(), *stream->stream, 100000);
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error().Message(), "response body too large: more than 100000 bytes");
}

TEST(HttpClient, ClientTimeoutEndsARequestAwaitingHeaders) {
  base::Event release;
  TestServer srv([&](const SeenRequest&, ServerConn& c) {
    release.WaitFor(std::chrono::seconds(10));
    c.Close();
  });
  const std::string url = srv.url() + "/slow";
  HttpClient client = NewClient();
  client.SetTimeout(std::chrono::milliseconds(100));
  auto resp = client.Do(Context::Background(), Request{.url = url});
  ASSERT_FALSE(resp.ok());
  EXPECT_EQ(resp.error().Message(),
            "Get \"" + url +
                "\": context deadline exceeded (Client.Timeout exceeded while awaiting headers)");
  EXPECT_TRUE(base::IsTimeout(resp.error()));
  EXPECT_TRUE(base::AsTop<UrlError>(resp.error())->Timeout());
  EXPECT_TRUE(base::Is(resp.error(), base::kDeadlineExceeded));

  // A request's own time-out wins over the client's (none here).
  client.SetTimeout({});
  auto own = client.Do(Context::Background(),
                       Request{.url = url, .timeout = std::chrono::milliseconds(100)});
  ASSERT_FALSE(own.ok());
  EXPECT_TRUE(base::Is(own.error(), base::kDeadlineExceeded));

  // The caller's deadline is the caller's: no client wording.
  base::CancelScope scope(Context::Background(), std::chrono::milliseconds(100));
  auto caller = client.Do(scope.ctx(), Request{.url = url});
  ASSERT_FALSE(caller.ok());
  EXPECT_EQ(caller.error().Message(), "Get \"" + url + "\": context deadline exceeded");
  release.Fire();
}

TEST(HttpClient, ClientTimeoutCutsTheBodyShort) {
  base::Event release;
  TestServer srv([&](const SeenRequest&, ServerConn& c) {
    c.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npart");
    release.WaitFor(std::chrono::seconds(10));
    c.Close();
  });
  HttpClient client = NewClient();
  // Long enough for the headers to arrive on a loaded machine; the body never completes.
  client.SetTimeout(std::chrono::milliseconds(1000));
  auto resp = client.Do(Context::Background(), Request{.url = srv.url()});
  release.Fire();
  ASSERT_TRUE(resp.ok()) << resp.error().Message();
  EXPECT_EQ(resp->body, "part");
  EXPECT_EQ(
      resp->body_error.Message(),
      "context deadline exceeded (Client.Timeout or context cancellation while reading body)");
  EXPECT_TRUE(base::Is(resp->body_error, base::kDeadlineExceeded));
}

TEST(HttpClient, GivesUpOnAStalledTlsHandshake) {
  // A plain TCP listener that never answers the client's hello.
  TestServer srv([](const SeenRequest&, ServerConn&) {});
  HttpClient client = NewClient({.tls_handshake_timeout = std::chrono::milliseconds(100)});
  const std::string url = "https://127.0.0.1:" + std::to_string(srv.port()) + "/";
  auto resp = client.Do(Context::Background(), Request{.url = url});
  ASSERT_FALSE(resp.ok());
  EXPECT_EQ(resp.error().Message(), "Get \"" + url + "\": net/http: TLS handshake timeout");
  EXPECT_TRUE(base::IsTimeout(resp.error()));
  EXPECT_TRUE(base::IsTemporary(resp.error()));
}

TEST(HttpClient, CancellingTheContextAbortsTheRequest) {
  base::Event arrived;
  base::Event release;
  TestServer srv([&](const SeenRequest&, ServerConn& c) {
    arrived.Fire();
    release.WaitFor(std::chrono::seconds(10));
    c.Close();
  });
  HttpClient client = NewClient();
  base::CancelScope scope(Context::Background());
  std::thread canceller([&] {
    arrived.WaitFor(std::chrono::seconds(10));
    scope.Cancel();
  });
  auto resp = client.Do(scope.ctx(), Request{.method = "POST", .url = srv.url() + "/x"});
  canceller.join();
  release.Fire();
  ASSERT_FALSE(resp.ok());
  EXPECT_EQ(resp.error().Message(), "Post \"" + srv.url() + "/x\": context canceled");
  EXPECT_TRUE(base::Is(resp.error(), base::kCanceled));
}

// Writes a chunked answer whose second line only comes when the test says so.
struct TwoPartStream {
  base::Event first_read;
  base::Event finished;
  TestServer srv{[this](const SeenRequest&, ServerConn& c) {
    c.Write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    c.Write("6\r\nline1\n\r\n");
    first_read.WaitFor(std::chrono::seconds(10));
    c.Write("b\r\nline2\r\ntail\r\n0\r\n\r\n");
    finished.Fire();
    c.Close();
  }};
};

TEST(HttpClient, StreamsTheBodyLineByLineWhileItArrives) {
  TwoPartStream s;
  HttpClient client = NewClient();
  client.SetTimeout(std::chrono::milliseconds(1));  // streams do not use the client's time-out
  auto resp = client.Do(Context::Background(), Request{.url = s.srv.url(), .stream = true});
  ASSERT_TRUE(resp.ok()) << resp.error().Message();
  ASSERT_NE(resp->stream, nullptr);
  LineReader lines(*resp->stream);
  auto l1 = lines.ReadLine(Context::Background());
  ASSERT_TRUE(l1.ok()) << l1.error().Message();
  EXPECT_EQ(*l1, "line1");
  EXPECT_FALSE(s.finished.IsSet());  // the rest had not been sent yet
  s.first_read.Fire();
  auto l2 = lines.ReadLine(Context::Background());
  ASSERT_TRUE(l2.ok()) << l2.error().Message();
  EXPECT_EQ(*l2, "line2");
  auto l3 = lines.ReadLine(Context::Background());
  ASSERT_TRUE(l3.ok());
  EXPECT_EQ(*l3, "tail");
  EXPECT_TRUE(base::Is(lines.ReadLine(Context::Background()).error(), base::kEOF));
}

TEST(HttpClient, StreamReadsEndWithTheirContextAndCloseEarly) {
  TwoPartStream s;
  HttpClient client = NewClient();
  base::CancelScope request_scope(Context::Background());
  auto resp = client.Do(request_scope.ctx(), Request{.url = s.srv.url(), .stream = true});
  ASSERT_TRUE(resp.ok()) << resp.error().Message();
  char buf[64];
  auto n = resp->stream->Read(Context::Background(), buf);
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(std::string(buf, *n), "line1\n");

  // A read's own deadline ends that read.
  base::CancelScope read_scope(Context::Background(), std::chrono::milliseconds(50));
  auto timed = resp->stream->Read(read_scope.ctx(), buf);
  EXPECT_TRUE(base::Is(timed.error(), base::kDeadlineExceeded));

  // Ending the request's context ends reads too.
  request_scope.Cancel();
  EXPECT_TRUE(base::Is(resp->stream->Read(Context::Background(), buf).error(), base::kCanceled));

  // Closing aborts the transfer; the server's connection ends.
  resp->stream->Close();
  EXPECT_TRUE(base::Is(resp->stream->Read(Context::Background(), buf).error(), base::kClosed));
  s.first_read.Fire();
  EXPECT_TRUE(s.finished.WaitFor(std::chrono::seconds(10)));
}

TEST(HttpClient, DroppingAStreamMidBodyReleasesIt) {
  TestServer srv([](const SeenRequest&, ServerConn& c) {
    c.Write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    const std::string chunk(8192, 'z');
    // Keeps sending until the client goes away.
    while (c.Write("2000\r\n" + chunk + "\r\n")) {
    }
    c.Close();
  });
  HttpClient client = NewClient();
  for (int i = 0; i < 3; ++i) {
    auto resp = client.Do(Context::Background(), Request{.url = srv.url(), .stream = true});
    ASSERT_TRUE(resp.ok()) << resp.error().Message();
    char buf[1000];
    ASSERT_TRUE(resp->stream->Read(Context::Background(), buf).ok());
  }  // each response is dropped unread with megabytes still coming
  EXPECT_EQ(srv.connections(), 3);
}

TEST(HttpClient, FollowsRedirectsLikeTheStandardClient) {
  TestServer other([](const SeenRequest&, ServerConn& c) { c.Reply(200, "other"); });
  const std::string other_url = "http://localhost:" + std::to_string(other.port());
  TestServer srv([&](const SeenRequest& r, ServerConn& c) {
    if (r.target == "/see-other") return c.Reply(303, "", {{"Location", "/final"}});
    if (r.target == "/temporary") return c.Reply(307, "", {{"Location", "final?kept=1"}});
    if (r.target == "/away") return c.Reply(302, "", {{"Location", other_url + "/there"}});
    if (r.target.starts_with("/loop")) {
      const std::string n = r.target.substr(5);
      return c.Reply(302, "",
                     {{"Location", "/loop" + std::to_string(n.empty() ? 1 : std::stoi(n) + 1)}});
    }
    c.Reply(200, "done");
  });
  HttpClient client = NewClient();
  auto with_auth = [](Request r) {
    r.headers.Add("Authorization", "Bearer tok");
    return r;
  };

  auto r303 =
      client.Do(Context::Background(),
                with_auth({.method = "POST", .url = srv.url() + "/see-other", .body = "b"}));
  ASSERT_TRUE(r303.ok()) << r303.error().Message();
  EXPECT_EQ(r303->body, "done");
  EXPECT_EQ(r303->url, srv.url() + "/final");
  auto seen = srv.seen();
  EXPECT_EQ(seen.back().method, "GET");
  EXPECT_EQ(seen.back().body, "");
  EXPECT_EQ(seen.back().Get("Authorization"), "Bearer tok");

  auto r307 = client.Do(Context::Background(),
                        with_auth({.method = "PUT", .url = srv.url() + "/temporary", .body = "b"}));
  ASSERT_TRUE(r307.ok()) << r307.error().Message();
  seen = srv.seen();
  EXPECT_EQ(seen.back().method, "PUT");
  EXPECT_EQ(seen.back().target, "/final?kept=1");
  EXPECT_EQ(seen.back().body, "b");

  auto away = client.Do(Context::Background(), with_auth({.url = srv.url() + "/away"}));
  ASSERT_TRUE(away.ok()) << away.error().Message();
  EXPECT_EQ(away->body, "other");
  ASSERT_EQ(other.seen().size(), 1U);
  EXPECT_FALSE(other.seen()[0].Has("Authorization"));

  const std::size_t before = srv.seen().size();
  auto loop = client.Do(Context::Background(), Request{.url = srv.url() + "/loop"});
  ASSERT_FALSE(loop.ok());
  EXPECT_EQ(srv.seen().size() - before, 10U);
  EXPECT_EQ(loop.error().Message(), "Get \"/loop10\": stopped after 10 redirects");
}

TEST(HttpClient, DropsCredentialsWhenARedirectChangesHostPortOrScheme) {
  // The same host on another port is another service: it must not see the token.
  TestServer other([](const SeenRequest&, ServerConn& c) { c.Reply(200, "other"); });
  TestServer srv([&](const SeenRequest& r, ServerConn& c) {
    if (r.target == "/same") return c.Reply(307, "", {{"Location", "/final"}});
    if (r.target == "/port") {
      return c.Reply(307, "",
                     {{"Location", "http://127.0.0.1:" + std::to_string(other.port()) + "/x"}});
    }
    if (r.target == "/back") return c.Reply(302, "", {{"Location", "/final"}});
    c.Reply(200, "done");
  });
  HttpClient client = NewClient();
  auto get = [&](const std::string& target) {
    Request r{.url = srv.url() + target};
    r.headers.Add("Authorization", "Bearer tok");
    r.headers.Add("Cookie", "c=1");
    return client.Do(Context::Background(), r);
  };
  ASSERT_TRUE(get("/same").ok());
  EXPECT_EQ(srv.seen().back().Get("Authorization"), "Bearer tok");
  ASSERT_TRUE(get("/port").ok());
  ASSERT_EQ(other.seen().size(), 1U);
  EXPECT_FALSE(other.seen()[0].Has("Authorization"));
  EXPECT_FALSE(other.seen()[0].Has("Cookie"));

  // https to http on the same host and port is a downgrade: credentials stay behind too.
  EXPECT_TRUE(RedirectDropsCredentials("https://h:8443/a", "http://h:8443/b"));
  EXPECT_TRUE(RedirectDropsCredentials("https://h/a", "https://h:8443/b"));
  EXPECT_TRUE(RedirectDropsCredentials("http://h/a", "http://sub.h/b"));
  EXPECT_FALSE(RedirectDropsCredentials("https://H:443/a", "https://h/b"));
  EXPECT_FALSE(RedirectDropsCredentials("http://h/a", "https://h:443/b"));
  EXPECT_FALSE(RedirectDropsCredentials("http://h:80/a", "http://h/b?q"));
}

// Adds a header to every hop and counts the hops.
class CountingTransport final : public Transport {
 public:
  explicit CountingTransport(std::shared_ptr<Transport> inner) : inner_(std::move(inner)) {}
  base::Result<Response> RoundTrip(const Context& ctx, Request& req) override {
    ++hops;
    req.headers.Set("X-Hop", std::to_string(hops.load()));
    return inner_->RoundTrip(ctx, req);
  }
  std::atomic<int> hops{0};

 private:
  std::shared_ptr<Transport> inner_;
};

TEST(HttpClient, RunsEveryHopThroughTheReplaceableTransport) {
  TestServer srv([](const SeenRequest& r, ServerConn& c) {
    if (r.target == "/a") return c.Reply(301, "", {{"Location", "/b"}});
    c.Reply(200, "ok");
  });
  HttpClient client;  // no transport of its own
  EXPECT_EQ(client.GetTransport(), nullptr);
  auto counting = std::make_shared<CountingTransport>(NewPooledTransport({.env = NoEnv()}));
  client.SetTransport(counting);
  auto resp = client.Do(Context::Background(), Request{.url = srv.url() + "/a"});
  ASSERT_TRUE(resp.ok()) << resp.error().Message();
  EXPECT_EQ(counting->hops, 2);
  EXPECT_EQ(srv.seen()[1].Get("X-Hop"), "2");
  EXPECT_EQ(client.GetTransport(), counting);
}

TEST(HttpClient, DialsAUnixSocket) {
  const std::string path = ::testing::TempDir() + "plovet-http-" + std::to_string(::getpid());
  TestServer srv([](const SeenRequest&, ServerConn& c) { c.Reply(200, "local"); }, path);
  HttpClient client = NewClient({.unix_socket_path = path});
  auto resp = client.Do(Context::Background(), Request{.url = "http://localhost/v1/info"});
  ASSERT_TRUE(resp.ok()) << resp.error().Message();
  EXPECT_EQ(resp->body, "local");
  EXPECT_EQ(srv.seen()[0].target, "/v1/info");

  HttpClient missing = NewClient({.unix_socket_path = path + ".none"});
  auto err = missing.Do(Context::Background(), Request{.url = "http://localhost/v1/info"});
  ASSERT_FALSE(err.ok());
  EXPECT_EQ(err.error().Message(), "Get \"http://localhost/v1/info\": dial unix " + path +
                                       ".none: connect: no such file or directory");
}

TEST(HttpClient, UsesTheEnvironmentsProxyExceptForLoopback) {
  TestServer proxy([](const SeenRequest&, ServerConn& c) { c.Reply(200, "via proxy"); });
  TestServer direct([](const SeenRequest&, ServerConn& c) { c.Reply(200, "direct"); });
  HttpClient client = NewClient({.env = FakeEnv({{"http_proxy", proxy.url()}})});

  auto via = client.Do(Context::Background(), Request{.url = "http://service.invalid/v1/x?y=1"});
  ASSERT_TRUE(via.ok()) << via.error().Message();
  EXPECT_EQ(via->body, "via proxy");
  ASSERT_EQ(proxy.seen().size(), 1U);
  EXPECT_EQ(proxy.seen()[0].target, "http://service.invalid/v1/x?y=1");

  auto loop = client.Do(Context::Background(), Request{.url = direct.url() + "/x"});
  ASSERT_TRUE(loop.ok()) << loop.error().Message();
  EXPECT_EQ(loop->body, "direct");
  EXPECT_EQ(proxy.seen().size(), 1U);

  // A dead proxy shows as such.
  const int port = ClosedPort();
  HttpClient dead =
      NewClient({.env = FakeEnv({{"HTTP_PROXY", "127.0.0.1:" + std::to_string(port)}})});
  auto err = dead.Do(Context::Background(), Request{.url = "http://service.invalid/"});
  ASSERT_FALSE(err.ok());
  EXPECT_EQ(err.error().Message(),
            "Get \"http://service.invalid/\": proxyconnect tcp: dial tcp "
            "127.0.0.1:" +
                std::to_string(port) + ": connect: connection refused");
}

TEST(HttpClient, ServesConcurrentRequestsFromOneClient) {
  TestServer srv([](const SeenRequest& r, ServerConn& c) { c.Reply(200, r.target); });
  HttpClient client = NewClient();
  std::vector<std::thread> threads;
  threads.reserve(4);
  std::atomic<int> ok{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        const std::string path = "/t" + std::to_string(t) + "/" + std::to_string(i);
        auto resp = client.Do(Context::Background(), Request{.url = srv.url() + path});
        if (resp.ok() && resp->body == path) ++ok;
      }
    });
  }
  for (auto& th : threads) {
    th.join();
  }
  EXPECT_EQ(ok, 40);
  EXPECT_LE(srv.connections(), 8);  // connections are reused
}

}  // namespace
}  // namespace plovet::net

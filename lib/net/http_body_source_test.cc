#include "lib/net/http_body_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "lib/net/http_client.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::net {
namespace {

std::string Hex(std::size_t n) {
  return fmt::format("{:x}", n);
}

// A body of unknown length fed from a pipe goes out chunked, and with the raw coding the answer
// keeps its chunk framing while the client still finds its end.
TEST(BodySource, StreamsAPipeAndKeepsTheRawChunksOfTheAnswer) {
  fakeservice::FakeService svc;
  ASSERT_FALSE(svc.Start());
  svc.Handle("POST", "/echo", [](const fakeservice::Request& r) {
    fakeservice::Response res{.status = 200, .chunked = true};
    res.chunks.push_back({.data = r.body.substr(0, 3)});
    res.chunks.push_back({.data = r.body.substr(3)});
    return res;
  });
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  std::string input;
  for (int i = 0; i < 20000; ++i)
    input += fmt::format("{:05d}\n", i);
  std::thread writer([&] {
    std::string_view rest = input;
    while (!rest.empty()) {
      const ssize_t n = ::write(fds[1], rest.data(), std::min<std::size_t>(rest.size(), 7000));
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fds[1]);
  });
  HttpClient client(NewPooledTransport({.env = [](std::string_view) {
    return std::optional<std::string>();
  }}));
  Request req{.method = "POST", .url = svc.BaseURL() + "/echo", .stream = true};
  req.headers.Add("Authorization", "Bearer t");
  req.body_source = NewFdBodySource(fds[0]);
  req.raw_transfer_coding = true;
  auto res = client.Do(base::Context::Background(), std::move(req));
  writer.join();
  ASSERT_TRUE(res.ok()) << res.error().Message();
  ASSERT_EQ(res->status, 200);
  auto raw = ReadAll(base::Context::Background(), *res->stream);
  ::close(fds[0]);
  ASSERT_TRUE(raw.ok()) << raw.error().Message();
  const std::string rest = input.substr(3);
  EXPECT_EQ(*raw, "3\r\n" + input.substr(0, 3) + "\r\n" + Hex(rest.size()) + "\r\n" + rest +
                      "\r\n0\r\n\r\n");
  const auto seen = svc.Requests();
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(seen[0].body, input);
  EXPECT_EQ(seen[0].Header("Transfer-Encoding").value_or(""), "chunked");
}

// A 307 or 308 repeats the request with its body: a regular file is sent again from where it
// started, while a pipe that was already read from fails the request rather than sending an
// empty or partial body under the same method.
TEST(BodySource, RedirectSendsTheWholeFileAgainOrFails) {
  fakeservice::FakeService svc;
  ASSERT_FALSE(svc.Start());
  for (const char* status : {"307", "308"}) {
    svc.Handle("PUT", std::string("/moved") + status, [status](const fakeservice::Request&) {
      return fakeservice::Response{.status = std::stoi(status),
                                   .headers = {{"Location", "/final"}}};
    });
  }
  svc.Handle("PUT", "/final",
             [](const fakeservice::Request&) { return fakeservice::Response{.status = 201}; });
  HttpClient client(NewPooledTransport({.env = [](std::string_view) {
    return std::optional<std::string>();
  }}));
  std::string content;
  for (int i = 0; i < 100000; ++i)
    content += static_cast<char>('a' + i % 26);
  char path[] = "/tmp/plovet-redirect-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::unlink(path);
  ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  // The source starts at the descriptor's offset: the first 10 bytes are not part of the body.
  ASSERT_EQ(::lseek(fd, 10, SEEK_SET), 10);
  const std::string body = content.substr(10);

  for (const char* status : {"307", "308"}) {
    SCOPED_TRACE(status);
    svc.ClearRequests();
    Request req{.method = "PUT", .url = svc.BaseURL() + "/moved" + status};
    req.body_source = NewFileBodySource(fd, body.size());
    // The bound: a body that does not start over leaves both sides waiting for its bytes.
    auto [ctx, cancel] = base::WithTimeout(base::Context::Background(), std::chrono::seconds(30));
    auto res = client.Do(ctx, std::move(req));
    ASSERT_TRUE(res.ok()) << res.error().Message();
    EXPECT_EQ(res->status, 201);
    const auto seen = svc.Requests();
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[0].body.size(), body.size());
    EXPECT_EQ(seen[1].Path(), "/final");
    EXPECT_EQ(seen[1].body.size(), body.size());
    EXPECT_TRUE(seen[1].body == body);
  }
  ::close(fd);

  svc.ClearRequests();
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  ASSERT_EQ(::write(fds[1], "piped", 5), 5);
  ::close(fds[1]);
  Request req{.method = "PUT", .url = svc.BaseURL() + "/moved307"};
  req.body_source = NewFdBodySource(fds[0]);
  auto res = client.Do(base::Context::Background(), std::move(req));
  ::close(fds[0]);
  ASSERT_FALSE(res.ok());
  EXPECT_EQ(res.error().Message(),
            "Put \"" + svc.BaseURL() +
                "/moved307\": redirected with status 307: the request body cannot be read again");
  const auto seen = svc.Requests();
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(seen[0].body, "piped");
}

// A request that curl sends once more, because the reused connection it went on was closed
// under it, starts its file body over.
TEST(BodySource, ARequestSentAgainOnANewConnectionSendsTheWholeFile) {
  fakeservice::FakeService svc;
  ASSERT_FALSE(svc.Start());
  svc.Handle("GET", "/warm",
             [](const fakeservice::Request&) { return fakeservice::Response{.status = 200}; });
  svc.Handle("PUT", "/put",
             [](const fakeservice::Request&) { return fakeservice::Response{.status = 201}; });
  HttpClient client(NewPooledTransport({.env = [](std::string_view) {
    return std::optional<std::string>();
  }}));
  const std::string content(200000, 'q');
  char path[] = "/tmp/plovet-resend-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::unlink(path);
  ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);

  ASSERT_TRUE(client.Do(base::Context::Background(), {.url = svc.BaseURL() + "/warm"}).ok());
  svc.PushResponse("PUT", "/put", fakeservice::Response{.drop = true});
  Request req{.method = "PUT", .url = svc.BaseURL() + "/put"};
  req.body_source = NewFileBodySource(fd, content.size());
  // The bound: a body that does not start over leaves both sides waiting for its bytes.
  auto [ctx, cancel] = base::WithTimeout(base::Context::Background(), std::chrono::seconds(30));
  auto res = client.Do(ctx, std::move(req));
  ::close(fd);
  ASSERT_TRUE(res.ok()) << res.error().Message();
  EXPECT_EQ(res->status, 201);
  const auto seen = svc.Requests();
  ASSERT_EQ(seen.size(), 3U);
  EXPECT_EQ(seen[2].body.size(), content.size());
  EXPECT_TRUE(seen[2].body == content);
}

}  // namespace
}  // namespace plovet::net

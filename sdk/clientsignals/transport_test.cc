// The client-signals transport: headers and User-Agent on each request, over a recording inner
// transport and over real loopback HTTP.
#include <mutex>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sdk/clientsignals/clientsignals.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::clientsignals {
namespace {

// Checks what the client-signals transport puts on requests. The first test forwards to this
// in-memory transport, which stores the headers it is given under a lock and answers 200, so each
// send can be looked at afterwards. Another applies the headers to a plain header set, without a
// transport. The last sends a real request to a fake service and checks what arrived there.
class RecordingTransport final : public net::Transport {
 public:
  base::Result<net::Response> RoundTrip(const base::Context& /*ctx*/, net::Request& req) override {
    const std::lock_guard lock(mu_);
    // Stores a copy, because a request sent again has its own header set changed in place.
    seen_.push_back(req.headers);
    return net::Response{.status = 200};
  }
  std::vector<net::Headers> Seen() {
    const std::lock_guard lock(mu_);
    return seen_;
  }

 private:
  std::mutex mu_;
  std::vector<net::Headers> seen_;
};

const Signals kAgentSignals{
    .Interactive = false, .Parent = "python", .Agent = "codex", .AgentSource = "env:CODEX_SANDBOX"};

TEST(ClientSignalsTransport, SetsHeadersAndAppendsTheSuffixOnce) {
  auto inner = std::make_shared<RecordingTransport>();
  const auto transport = kAgentSignals.WrapTransport(inner);
  EXPECT_EQ(transport->InnerTransport, inner);

  net::Request bare;
  // The forged header is spelled in lower case, so replacing it also shows that names match
  // whatever their case.
  net::Request with_ua{.headers = {{"User-Agent", "tool/2.0"}, {"zam-client-parent", "forged"}}};
  ASSERT_TRUE(transport->RoundTrip({}, bare).ok());
  ASSERT_TRUE(transport->RoundTrip({}, with_ua).ok());
  // The same request object again, as a retry sends it.
  ASSERT_TRUE(transport->RoundTrip({}, with_ua).ok());

  const auto seen = inner->Seen();
  ASSERT_EQ(seen.size(), 3U);
  const std::string suffix = "(interactive=false; parent=python; agent=codex)";
  EXPECT_EQ(seen[0].Get("User-Agent"), suffix);
  EXPECT_EQ(seen[1].Get("User-Agent"), "tool/2.0 " + suffix);
  // Values gives every entry of that name, so this also rules out a second User-Agent header
  // beside the right one.
  EXPECT_EQ(seen[2].Values("User-Agent"), std::vector<std::string>{"tool/2.0 " + suffix});
  for (const auto& h : seen) {
    EXPECT_EQ(h.Values("Zam-Client-Parent"), std::vector<std::string>{"python"});
    EXPECT_EQ(h.Get("Zam-Client-Interactive"), "false");
    EXPECT_EQ(h.Get("Zam-Client-Agent"), "codex");
    EXPECT_EQ(h.Get("Zam-Client-Agent-Source"), "env:CODEX_SANDBOX");
    EXPECT_FALSE(h.Has("Zam-Client-Ci"));
  }
}

TEST(Signals, ApplyHeadersReplacesWithoutUserAgent) {
  net::Headers h{{"Zam-Client-Interactive", "maybe"}, {"User-Agent", "ws/1"}};
  const Signals ci{.Interactive = true, .Parent = "shell", .CI = true};
  // ApplyHeaders sets only the signal headers; the suffix is added by the transport, so "ws/1"
  // must stay as it is.
  ci.ApplyHeaders(h);
  EXPECT_EQ(h.Values("Zam-Client-Interactive"), std::vector<std::string>{"true"});
  EXPECT_EQ(h.Get("Zam-Client-Parent"), "shell");
  EXPECT_EQ(h.Get("Zam-Client-Ci"), "true");
  EXPECT_FALSE(h.Has("Zam-Client-Agent"));
  EXPECT_EQ(h.Get("User-Agent"), "ws/1");
}

TEST(ClientSignalsTransport, HeadersReachTheServiceOnTheWire) {
  fakeservice::FakeService service;
  // Start gives an error value, which tests false on success.
  ASSERT_FALSE(service.Start());
  const Signals ci{.Interactive = true, .Parent = "shell", .CI = true};
  net::HttpClient client(ci.WrapTransport(net::NewPooledTransport()));
  const auto resp = client.Do({}, {.url = service.BaseURL() + "/healthz"});
  ASSERT_TRUE(resp.ok()) << resp.error().Message();

  const auto requests = service.Requests();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].Header("User-Agent"), "(interactive=true; parent=shell)");
  EXPECT_EQ(requests[0].Header("Zam-Client-Interactive"), "true");
  EXPECT_EQ(requests[0].Header("Zam-Client-Parent"), "shell");
  EXPECT_EQ(requests[0].Header("Zam-Client-Ci"), "true");
  // nullopt means that the header was not sent at all, as opposed to sent without a value.
  EXPECT_EQ(requests[0].Header("Zam-Client-Agent"), std::nullopt);
  // Sent in the usual capitalisation.
  bool ci_spelled = false;
  for (const auto& h : requests[0].headers)
    ci_spelled = ci_spelled || h.name == "Zam-Client-Ci";
  EXPECT_TRUE(ci_spelled);
}

}  // namespace
}  // namespace plovet::clientsignals

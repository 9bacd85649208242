// The service client over real loopback HTTP against the stand-in: options, the transport
// chain, version capture and the handle constructors.
#include "sdk/client.h"

#include <mutex>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sdk/debug.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::plovets {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Drives clients against a fake service on loopback and checks what they send and what they
// remember from the answers. The fixture starts a service per test and builds clients pointed at
// it, and its two aliases only give the tests separate suite names. Tests script the fake's
// version header and statuses, make calls, then compare the recorded requests with the client's
// state. The plain tests need no service: they check option handling, or use an address where
// nothing listens and read the outcome from captured log text.
class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(service_.Start()) << "stand-in did not start"; }
  std::shared_ptr<Client> NewClient(std::vector<Option> options = {}) {
    // Put in front of the test's own options, so that a test passing its own WithBaseURL would
    // still win.
    options.insert(options.begin(), WithBaseURL(service_.BaseURL()));
    return New("svc-token", options);
  }
  fakeservice::FakeService service_;
};
using FetchVersion = ServiceTest;
using ClientTransportChain = ServiceTest;

TEST(New, SetsTheBaseURLAfterAllOptions) {
  struct Case {
    const char* name;
    std::vector<Option> options;
    std::string want;
  };
  // The second row ends in two slashes and the third in one after a path: trimming removes the
  // whole trailing run but keeps "/p". The last row shows that trimming applies to the option that
  // won.
  const Case cases[] = {
      {"default", {}, DefaultBaseURL()},
      {"trailing slashes trimmed", {WithBaseURL("https://h.test//")}, "https://h.test"},
      {"path kept", {WithBaseURL("https://h.test/p/")}, "https://h.test/p"},
      {"later option wins",
       {WithBaseURL("https://first.test"), WithBaseURL("https://second.test/")},
       "https://second.test"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(New("t", c.options)->BaseURL(), c.want);
  }
  EXPECT_EQ(DefaultBaseURL(), std::string("https://") + PLOVET_DEFAULT_API_HOST);
  // Building a client sends nothing, so no version is known yet.
  EXPECT_EQ(New("t")->PlovetVersion(), "");
}

TEST_F(FetchVersion, CapturesTheHeaderWhateverTheStatus) {
  struct Case {
    const char* name;
    int probe_status;
    std::string required_token;  // a token other than the client's gives 401
  };
  const Case cases[] = {
      {"ok", 200, ""},
      {"not found", 404, ""},
      {"unauthorised", 200, "another-token"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own version, 1.4.0 to 1.4.2, so a match can only come from that case's
    // answer.
    const std::string version = "1.4." + std::to_string(n++);
    service_.SetPlovetVersion(version);
    service_.SetExecProbeStatus(c.probe_status);
    // The last case demands a token the client does not send, so its probe status of 200 gives way
    // to a 401. The version must be captured from that refusal as well.
    service_.RequireToken(c.required_token);
    const auto client = NewClient();
    EXPECT_FALSE(client->FetchVersion({}, "box"));
    EXPECT_EQ(client->PlovetVersion(), version);
  }
  const auto requests = service_.Requests();
  // One request per case and no retry, even after the 404 and the 401.
  ASSERT_EQ(requests.size(), 3U);
  EXPECT_EQ(requests[2].method, "HEAD");
  EXPECT_EQ(requests[2].target, "/v1/plovets/box/exec");
  EXPECT_EQ(requests[2].Header("Authorization"), "Bearer svc-token");
}

TEST_F(FetchVersion, EscapesTheNameAsOneSegment) {
  const auto client = NewClient();
  // The slash, space and question mark would otherwise split the path or start a query. Escaped,
  // the name stays one segment: "a/b c?" becomes "a%2Fb%20c%3F".
  EXPECT_FALSE(client->FetchVersion({}, "a/b c?"));
  ASSERT_EQ(service_.Requests().size(), 1U);
  EXPECT_EQ(service_.Requests()[0].target, "/v1/plovets/a%2Fb%20c%3F/exec");
}

TEST_F(FetchVersion, VersionKeptWhenALaterAnswerLacksIt) {
  const auto client = NewClient();
  service_.SetPlovetVersion("0.0.1-rc30");
  ASSERT_FALSE(client->FetchVersion({}, "box"));
  // Together with the check at the end this pins the boundary: rc30 supports path attach and rc29
  // does not.
  EXPECT_TRUE(client->SupportsPathAttach());

  // Two answers without a usable version follow: one while the fake's version is empty, and one
  // queued with the header present but blank. Neither may erase rc30.
  service_.SetPlovetVersion("");
  ASSERT_FALSE(client->FetchVersion({}, "box"));
  service_.PushResponse("HEAD", "/v1/plovets/*/exec",
                        {.status = 200, .headers = {{"Plovet-Version", ""}}});
  ASSERT_FALSE(client->FetchVersion({}, "box"));
  EXPECT_EQ(client->PlovetVersion(), "0.0.1-rc30");

  // The latest version wins, not the highest, so going back from rc30 to rc29 must show.
  service_.SetPlovetVersion("0.0.1-rc29");
  ASSERT_FALSE(client->FetchVersion({}, "box"));
  EXPECT_EQ(client->PlovetVersion(), "0.0.1-rc29");
  EXPECT_FALSE(client->SupportsPathAttach());
}

TEST_F(FetchVersion, ReportsRequestAndTransportFailures) {
  // New accepts the bad URL because it never fails; the error appears only when FetchVersion
  // parses the full request URL.
  const auto bad_url = New("t", {WithBaseURL("::not a url")});
  const base::Error build_err = bad_url->FetchVersion({}, "box");
  EXPECT_THAT(build_err.Message(), StartsWith("failed to create request: "));

  // A port nobody listens on: take the stand-in's, then stop it.
  const auto client = NewClient();
  // Stopped only after the client was built, since NewClient reads the service's address.
  service_.Stop();
  const base::Error send_err = client->FetchVersion({}, "box");
  EXPECT_THAT(send_err.Message(), StartsWith("failed to fetch version: Head \"http://127.0.0.1:"));
  EXPECT_THAT(send_err.Message(), HasSubstr("connection refused"));
  // The message quotes the method and URL, so this guards against the bearer token reaching an
  // error text.
  EXPECT_THAT(send_err.Message(), ::testing::Not(HasSubstr("svc-token")));
}

TEST_F(ClientTransportChain, SignalHeadersAndUserAgentGoOnRESTRequests) {
  const auto signals = std::make_shared<const clientsignals::Signals>(
      clientsignals::Signals{.Interactive = false,
                             .Parent = "node",
                             .Agent = "cursor",
                             .AgentSource = "env:CURSOR_AGENT"});
  const auto with_signals = NewClient({WithClientSignals(signals)});
  // Both clients talk to the same service, so the second request shows that signals belong to one
  // client and do not leak into another.
  const auto without = NewClient();
  ASSERT_FALSE(with_signals->FetchVersion({}, "box"));
  ASSERT_FALSE(without->FetchVersion({}, "box"));

  const auto requests = service_.Requests();
  ASSERT_EQ(requests.size(), 2U);
  // The suffix leaves out both the source of the agent and the unset CI signal, though the source
  // still travels in a header of its own below.
  EXPECT_EQ(requests[0].Header("User-Agent"), "(interactive=false; parent=node; agent=cursor)");
  EXPECT_EQ(requests[0].Header("Zam-Client-Interactive"), "false");
  EXPECT_EQ(requests[0].Header("Zam-Client-Parent"), "node");
  EXPECT_EQ(requests[0].Header("Zam-Client-Agent"), "cursor");
  EXPECT_EQ(requests[0].Header("Zam-Client-Agent-Source"), "env:CURSOR_AGENT");
  EXPECT_EQ(requests[0].Header("Zam-Client-Ci"), std::nullopt);
  // Without signals nothing of them is sent.
  EXPECT_EQ(requests[1].Header("Zam-Client-Interactive"), std::nullopt);

  // WebSocket handshakes get the headers but keep their own User-Agent.
  net::Headers handshake{{"User-Agent", "plovets-ws/1.0"}};
  ApplyClientSignalHeaders(handshake, *with_signals);
  EXPECT_EQ(handshake.Get("Zam-Client-Agent"), "cursor");
  EXPECT_EQ(handshake.Get("User-Agent"), "plovets-ws/1.0");
  net::Headers untouched;
  ApplyClientSignalHeaders(untouched, *without);
  EXPECT_TRUE(untouched.empty());
}

TEST_F(ClientTransportChain, CallersHTTPClientCarriesTheChain) {
  auto http = std::make_shared<net::HttpClient>();
  // A caller's client may come without a transport; New must then supply a pooled one beneath the
  // capture.
  ASSERT_EQ(http->GetTransport(), nullptr);
  const auto client = NewClient({WithHTTPClient(http)});
  EXPECT_EQ(client->HTTPClient(), http);
  // The cast succeeds only if the version capture is the outermost transport, and Wrapped() then
  // shows that something lies under it.
  const auto capturing = std::dynamic_pointer_cast<VersionCapturingTransport>(http->GetTransport());
  ASSERT_NE(capturing, nullptr);
  EXPECT_NE(capturing->Wrapped(), nullptr);

  // A request made by the caller through its own object refreshes the client's version.
  service_.SetPlovetVersion("2.0.0");
  const auto resp = http->Do({}, {.url = service_.BaseURL() + "/anything"});
  ASSERT_TRUE(resp.ok()) << resp.error().Message();
  // The path is unknown to the service, so the version below comes from a 404 on a request that
  // FetchVersion did not make.
  EXPECT_EQ(resp->status, 404);
  EXPECT_EQ(client->PlovetVersion(), "2.0.0");
}

// Four threads make five requests each through one client, so stores and loads of the version
// overlap.
TEST_F(ClientTransportChain, ConcurrentAnswersRefreshTheVersion) {
  service_.SetPlovetVersion("3.1.4");
  const auto client = NewClient();
  std::vector<std::jthread> tasks;
  std::mutex mu;
  std::vector<std::string> errors;
  for (int i = 0; i < 4; ++i) {
    tasks.emplace_back([&] {
      for (int j = 0; j < 5; ++j) {
        if (base::Error err = client->FetchVersion({}, "box")) {
          const std::lock_guard lock(mu);
          errors.push_back(err.Message());
        }
        const std::string seen = client->PlovetVersion();
        // Only the complete version is valid once something was stored. Empty is let through
        // because a failed first fetch is already recorded as an error.
        if (!seen.empty() && seen != "3.1.4") {
          const std::lock_guard lock(mu);
          errors.push_back("torn version " + seen);
        }
      }
    });
  }
  // Destroying the jthreads joins them, which is why the errors can be read below without the
  // lock.
  tasks.clear();
  EXPECT_THAT(errors, ::testing::IsEmpty());
  EXPECT_EQ(client->PlovetVersion(), "3.1.4");
}

// Collects log lines in memory for the test to search. Both methods lock, and Text returns a copy,
// so a snapshot does not change when more lines are written.
class CaptureSink final : public base::LogSink {
 public:
  void Write(std::string_view line) override {
    const std::lock_guard lock(mu_);
    text_ += line;
  }
  std::string Text() {
    const std::lock_guard lock(mu_);
    return text_;
  }

 private:
  std::mutex mu_;
  std::string text_;
};

TEST(ClientPlovet, HandlesRunTheControlProbeOnce) {
  // The debug switch and the log sink are process-wide, so the old setting is kept and put back
  // before the log checks.
  const bool was = DebugEnabled();
  SetDebug(true);
  auto sink = std::make_shared<CaptureSink>();
  base::SetLogSink(sink, base::LogLevel::kDebug);

  // Nothing is expected to listen on port 1, so a dial fails fast. This client must not even try,
  // because control is disabled.
  const auto disabled = New("t", {WithBaseURL("http://127.0.0.1:1"), WithDisableControl()});
  const auto org = std::make_shared<const OrganizationInfo>(
      OrganizationInfo{.Name = "acme", .URL = "https://acme.test"});
  const auto handle = disabled->PlovetWithOrg("box", org);
  EXPECT_EQ(handle->Name(), "box");
  EXPECT_EQ(handle->Client(), disabled);
  EXPECT_EQ(handle->Org(), org);
  // Skipping the probe still marks the handle as probed, so it is not attempted later.
  EXPECT_TRUE(handle->ControlProbed());
  EXPECT_FALSE(handle->ControlAvailable());
  // Taken before the second client exists, to split the log into the lines of each client.
  const std::string after_disabled = sink->Text();

  // Control enabled: the probe dials, finds nothing listening and leaves the handle direct.
  const auto enabled = New("t", {WithBaseURL("http://127.0.0.1:1")});
  const auto plain = enabled->Plovet("other");
  EXPECT_EQ(plain->Name(), "other");
  EXPECT_EQ(plain->Org(), nullptr);
  EXPECT_TRUE(plain->ControlProbed());
  EXPECT_FALSE(plain->ControlAvailable());
  plain->EnsureControlSupport({});  // already probed: nothing more happens

  base::SetLogSink(nullptr);
  SetDebug(was);
  EXPECT_THAT(after_disabled, HasSubstr("plovets: control disabled by client option"));
  EXPECT_THAT(after_disabled, HasSubstr("plovet=box"));
  // The sink only appends, so cutting off the length of the first snapshot leaves just what the
  // second client logged.
  const std::string later = sink->Text().substr(after_disabled.size());
  EXPECT_THAT(later, Not(HasSubstr("control disabled by client option")));
  EXPECT_THAT(later, HasSubstr("plovets: attempting control connect"));
  // The control URL is built from the base URL, with http turned into ws.
  EXPECT_THAT(later, HasSubstr("url=ws://127.0.0.1:1/v1/plovets/other/control"));
  EXPECT_THAT(later, HasSubstr("plovets: control not available"));
  // The first and last match are at the same position only if the text occurs once, so the
  // explicit second call did not dial again. Were it missing, both would be npos and equal, which
  // the earlier check for the same text rules out.
  EXPECT_EQ(later.find("attempting control connect"), later.rfind("attempting control connect"));
}

}  // namespace
}  // namespace plovet::plovets

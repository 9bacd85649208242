// The third-party discharge client.
#include "macaroon/tp/client.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <thread>

#include "lib/base/json_scan.h"
#include "lib/base/url.h"
#include "lib/net/http_url.h"
#include "macaroon/base64.h"
#include "macaroon/bundle/bundle.h"
#include "macaroon/macaroon.h"
#include "macaroon/tp/answer.h"

namespace plovet::macaroon::tp {

using base::Result;

namespace {

constexpr std::string_view kWellKnown = ".well-known/tovrin/3p";

base::Error BadDischargeResponse() {
  return base::New("bad discharge response");
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A literal loopback address (127.0.0.0/8, ::1) or the name "localhost"; `host` in lower case,
// without brackets. A name that merely starts like an address ("127.evil.example") is not one.
bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost") return true;
  const std::string text(host);
  in_addr v4{};
  if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return ::inet_pton(AF_INET6, text.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// "scheme://host:port" with the scheme's default port written out; empty when `url` has no
// scheme and host.
std::string OriginOf(std::string_view url) {
  auto u = net::SplitURL(url);
  if (!u || u->scheme.empty() || u->host.empty()) return "";
  const std::string scheme = Lower(u->scheme);
  std::string port = u->port;
  if (port.empty()) port = scheme == "https" ? "443" : scheme == "http" ? "80" : "";
  return scheme + "://" + Lower(u->host) + ":" + port;
}

// Adds per-origin credentials to requests. Its map is filled while the client is built and only
// read afterwards.
class AuthenticatedTransport final : public net::Transport {
 public:
  explicit AuthenticatedTransport(std::shared_ptr<net::Transport> inner)
      : inner_(std::move(inner)) {}

  base::Result<net::Response> RoundTrip(const base::Context& ctx, net::Request& req) override {
    if (MaySendCredentials(req.url)) {
      if (auto it = auth_.find(OriginOf(req.url)); it != auth_.end() && !it->second.empty()) {
        req.headers.Set("Authorization", it->second);
      }
    }
    return (inner_ ? inner_ : net::DefaultTransport())->RoundTrip(ctx, req);
  }

  std::shared_ptr<net::Transport> inner_;
  std::map<std::string, std::string> auth_;
};

std::shared_ptr<net::Transport> DefaultDischargeTransport() {
  return net::NewPooledTransport({.disable_keep_alives = true,
                                  .connect_timeout = std::chrono::seconds(30),
                                  .tls_handshake_timeout = std::chrono::seconds(10)});
}

// The answer record of a response whose body arrived whole.
Result<DischargeAnswer> ReadAnswer(const net::Response& resp) {
  if (resp.body_error) return base::Wrapf(resp.body_error, "bad response ({})", resp.status);
  return ParseDischargeAnswer(resp.status, resp.body);
}

}  // namespace

void ReadJson(base::JsonReader& r, UserInteractive& u) {
  r.Get("poll_url", u.poll_url).Get("user_url", u.user_url);
}

void ReadJson(base::JsonReader& r, DischargeAnswer& a) {
  r.Get("error", a.error)
      .Get("discharge", a.discharge)
      .Get("poll_url", a.poll_url)
      .Get("user_interactive", a.user_interactive);
}

Result<DischargeAnswer> ParseDischargeAnswer(int status, std::string_view body) {
  const auto fail = [&](base::Error err) {
    return base::Wrapf(std::move(err), "bad response ({})", status);
  };
  auto value = base::ScanFirstJsonValue(body);
  if (!value.ok()) return fail(value.error());
  DischargeAnswer a;
  if (base::Error err = base::DecodeJson(*value, a)) return fail(err);
  return a;
}

bool PlainLoopbackCredentialsAllowed() {
  return PLOVET_TEST_HOOKS != 0;
}

bool MaySendCredentials(std::string_view url) {
  auto u = net::SplitURL(url);
  if (!u) return false;
  const std::string scheme = Lower(u->scheme);
  if (scheme == "https") return true;
  // In the clear only to this machine's own test servers, and only in a build made for tests.
  return scheme == "http" && PlainLoopbackCredentialsAllowed() && IsLoopbackHost(Lower(u->host));
}

base::Clock::duration DefaultBackoff(base::Clock::duration previous) {
  if (previous <= base::Clock::duration::zero()) return std::chrono::seconds(1);
  return previous * 2;
}

std::string Error::Message() const {
  return fmt::format("tp error ({}): {}", status_code_, msg_);
}

void Client::EnsureHTTP() {
  if (http_set_) return;
  http_.transport = DefaultDischargeTransport();
  http_set_ = true;
}

Client NewClient(std::string first_party_location, const std::vector<ClientOption>& options) {
  Client c;
  c.first_party_location_ = std::move(first_party_location);
  for (const auto& o : options)
    o(c);
  c.EnsureHTTP();
  if (!c.poll_backoff_next_) c.poll_backoff_next_ = DefaultBackoff;
  return c;
}

ClientOption WithAuthentication(std::string host_or_url, std::string value) {
  return [host_or_url = std::move(host_or_url), value = std::move(value)](Client& c) {
    std::string origin = OriginOf(host_or_url);
    if (origin.empty()) origin = "https://" + Lower(host_or_url) + ":443";
    c.EnsureHTTP();
    auto* auth = dynamic_cast<AuthenticatedTransport*>(c.http_.transport.get());
    if (auth == nullptr) {
      auto wrapper = std::make_shared<AuthenticatedTransport>(c.http_.transport);
      auth = wrapper.get();
      c.http_.transport = std::move(wrapper);
    }
    auth->auth_[origin] = value;
  };
}

ClientOption WithHTTP(HTTPClient http) {
  return [http = std::move(http)](Client& c) mutable {
    auto* auth = dynamic_cast<AuthenticatedTransport*>(c.http_.transport.get());
    if (c.http_set_ && auth != nullptr) {
      auth->inner_ = http.transport;
      http.transport = c.http_.transport;
    }
    c.http_ = http;
    c.http_set_ = true;
  };
}

ClientOption WithUserURLCallback(UserURLCallback callback) {
  return [callback = std::move(callback)](Client& c) {
    c.user_url_callback_ = callback;
  };
}

ClientOption WithClock(const Clock& clock) {
  return [&clock](Client& c) {
    c.clock_ = &clock;
  };
}

std::shared_ptr<net::HttpClient> Client::MakeHttp() const {
  auto transport = http_.transport;
  if (http_.jar) transport = NewJarTransport(http_.jar, std::move(transport));
  return std::make_shared<net::HttpClient>(std::move(transport));
}

Result<bool> Client::NeedsDischarge(std::string_view token_string) const {
  auto [b, err] = bundle::ParseBundle(first_party_location_, token_string);
  if (err) return err;
  return !b.UndischargedThirdPartyTickets().empty();
}

Result<std::string> Client::Poll(const base::Context& ctx, const net::HttpClient& http,
                                 const std::string& url) const {
  if (url.empty()) return BadDischargeResponse();
  net::Request req{.method = "GET", .url = url, .max_body = base::GetTuning().discharge_body_limit};
  auto resp = http.Do(ctx, req);
  if (!resp.ok()) return resp.error();
  base::Clock::duration wait{};
  while (resp->status == 202) {
    wait = poll_backoff_next_(wait);
    if (base::Error err = clock_->Sleep(ctx, wait)) return err;
    resp = http.Do(ctx, req);
    if (!resp.ok()) return resp.error();
  }
  auto answer = ReadAnswer(*resp);
  if (!answer.ok()) return answer.error();
  if (!answer->error.empty()) return base::Make<Error>(resp->status, answer->error);
  if (!answer->discharge.empty()) return answer->discharge;
  return base::Errorf("bad response ({}): missing discharge", resp->status);
}

Result<std::string> Client::FetchDischarge(const base::Context& ctx, const net::HttpClient& http,
                                           const std::string& location,
                                           const std::string& ticket) const {
  base::Json body = base::Json::object();
  if (!ticket.empty()) body["ticket"] = Base64Encode(ticket);
  net::Request req{.method = "POST",
                   .url = location + (location.ends_with('/') ? "" : "/") + std::string(kWellKnown),
                   .body = base::JsonDump(body),
                   .max_body = base::GetTuning().discharge_body_limit};
  req.headers.Set("Content-Type", "application/json");
  auto resp = http.Do(ctx, req);
  if (!resp.ok()) return resp.error();
  auto answer = ReadAnswer(*resp);
  if (!answer.ok()) return answer.error();
  if (!answer->error.empty()) return base::Make<Error>(resp->status, answer->error);
  if (!answer->discharge.empty()) return answer->discharge;
  if (!answer->poll_url.empty()) return Poll(ctx, http, answer->poll_url);
  if (answer->user_interactive) {
    const auto& ui = *answer->user_interactive;
    if (ui.poll_url.empty() || ui.user_url.empty()) return BadDischargeResponse();
    // The URL comes from the third party and goes to the user's browser.
    if (!base::IsBrowserURL(ui.user_url)) return BadDischargeResponse();
    if (!user_url_callback_) return base::New("missing user-url callback");
    if (base::Error err = user_url_callback_(ctx, ui.user_url)) return err;
    return Poll(ctx, http, ui.poll_url);
  }
  return BadDischargeResponse();
}

std::pair<std::string, base::Error> Client::FetchDischargeTokens(
    const base::Context& ctx, std::string_view token_string) const {
  const auto [rest, stripped] = StripAuthorizationScheme(token_string);
  auto parsed = bundle::ParseBundle(first_party_location_, rest);
  if (parsed.second) return {"", parsed.second};
  bundle::Bundle& b = parsed.first;

  std::vector<std::pair<std::string, std::string>> work;
  for (const auto& [location, tickets] : b.UndischargedThirdPartyTickets()) {
    for (const auto& t : tickets)
      work.emplace_back(location, t);
  }
  const auto http = MakeHttp();
  std::mutex mu;
  std::vector<base::Error> errors;
  const auto one = [&](const std::pair<std::string, std::string>& item) {
    auto discharge = FetchDischarge(ctx, *http, item.first, item.second);
    std::lock_guard lock(mu);
    if (!discharge.ok()) {
      // Several third parties may fail at once; each line names its location.
      errors.push_back(base::Wrapf(discharge.error(), "discharge from {}", item.first));
    } else if (base::Error err = b.AddTokens(*discharge)) {
      errors.push_back(err);
    }
  };

  if (http_.jar && user_url_callback_) {
    for (const auto& item : work)
      one(item);
  } else {
    // One task per ticket, with a cap so that a token with many tickets cannot start
    // unbounded threads.
    std::size_t next = 0;
    const auto worker = [&] {
      for (;;) {
        std::size_t i = 0;
        {
          std::lock_guard lock(mu);
          if (next == work.size()) return;
          i = next++;
        }
        one(work[i]);
      }
    };
    std::vector<std::jthread> tasks;
    for (std::size_t i = 0; i < std::min(work.size(), kMaxParallel); ++i)
      tasks.emplace_back(worker);
  }
  return {stripped ? b.Header() : b.String(), base::Join(std::move(errors))};
}

}  // namespace plovet::macaroon::tp

// Fuzz target for what third parties answer the discharge client: a sequence of answers (status
// and body of arbitrary bytes) to the requests and polls for a token with two tickets, in the
// serial and the parallel mode. Every answer also goes through the answer reader alone. Nothing
// may crash or hang; the token string that comes back always parses, keeps its scheme word and
// still holds the permission token, and no request is made beyond the answers given.
//
// Input: byte 0 chooses the mode (bit 0: serial, bit 1: the user-URL callback fails); then
// records of a status byte (its low 3 bits pick the status) and a length byte followed by that
// many bytes of body.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/context.h"
#include "lib/base/url.h"
#include "macaroon/bundle/bundle.h"
#include "macaroon/tp/answer.h"
#include "macaroon/tp/client.h"
#include "macaroon/zamrix/zamrix.h"

namespace {

using plovet::macaroon::tp::Client;

constexpr std::string_view kFirstParty = "https://api.example.test/v1";
// A permission token for kFirstParty with tickets "t1" for https://tp.example/a and "t2" for
// https://tp.example/b/.
constexpr std::string_view kPermission =
    "qz7_lJLECHBlcm0ta2lkxANybmS7aHR0cHM6Ly9hcGkuZXhhbXBsZS50ZXN0L3YxlguTtGh0dHBzOi8vdHAuZXhhbXBs"
    "ZS9hxCABAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAcQCdDELk7VodHRwczovL3RwLmV4YW1wbGUvYi/EIAEB"
    "AQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBxAJ0MgSSAM53NZQAxAA=";
constexpr std::array<int, 8> kStatuses = {200, 202, 201, 400, 403, 404, 500, 503};
// Answers of 202 beyond this many end the polling with a 404: the back-off doubles without
// bound, and a clock that never waits would otherwise take it past what a duration holds.
constexpr int kMax202 = 24;

struct Answer {
  int status = 200;
  std::string body{};
};

// Gives the answers in order, whatever is asked; 404 with an empty object once they run out.
class ScriptTransport final : public plovet::net::Transport {
 public:
  explicit ScriptTransport(std::vector<Answer> answers) : answers_(std::move(answers)) {}
  plovet::base::Result<plovet::net::Response> RoundTrip(const plovet::base::Context& /*ctx*/,
                                                        plovet::net::Request& /*req*/) override {
    const std::lock_guard lock(mu_);
    ++requests_;
    plovet::net::Response resp;
    resp.status = 404;
    resp.body = "{}";
    if (next_ < answers_.size()) {
      const Answer& a = answers_[next_++];
      if (a.status != 202 || ++polls_ <= kMax202) {
        resp.status = a.status;
        resp.body = a.body;
      }
    }
    return resp;
  }
  std::size_t Requests() {
    const std::lock_guard lock(mu_);
    return requests_;
  }

 private:
  std::mutex mu_;
  std::vector<Answer> answers_;
  std::size_t next_ = 0;
  std::size_t requests_ = 0;
  int polls_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace plovet::macaroon;  // NOLINT(google-build-using-namespace)
  zamrix::RegisterCaveats();
  if (size == 0) return 0;
  const bool serial = (data[0] & 1) != 0;
  const bool callback_fails = (data[0] & 2) != 0;

  std::vector<Answer> answers;
  for (std::size_t at = 1; at + 2 <= size;) {
    const std::size_t n = std::min<std::size_t>(data[at + 1], size - at - 2);
    Answer a{.status = kStatuses[data[at] & 0x7],
             .body = std::string(reinterpret_cast<const char*>(data + at + 2), n)};
    at += 2 + n;
    if (auto parsed = tp::ParseDischargeAnswer(a.status, a.body);
        parsed.ok() && parsed->user_interactive) {
      (void)plovet::base::IsBrowserURL(parsed->user_interactive->user_url);
    }
    answers.push_back(std::move(a));
  }
  const std::size_t given = answers.size();

  static const tp::FakeClock clock{std::chrono::system_clock::time_point(std::chrono::hours(1))};
  auto transport = std::make_shared<ScriptTransport>(std::move(answers));
  std::vector<tp::ClientOption> options{
      tp::WithHTTP(
          {.transport = transport, .jar = serial ? std::make_shared<tp::CookieJar>() : nullptr}),
      tp::WithClock(clock)};
  if (serial) {
    options.push_back(tp::WithUserURLCallback(
        [callback_fails](const plovet::base::Context&, const std::string& url) {
          if (!plovet::base::IsBrowserURL(url)) std::abort();
          return callback_fails ? plovet::base::New("no browser") : plovet::base::Error();
        }));
  }
  const Client client = tp::NewClient(std::string(kFirstParty), options);

  const std::string input = "ZamV1 " + std::string(kPermission);
  auto [text, err] = client.FetchDischargeTokens(plovet::base::Context::Background(), input);
  (void)err.Message();
  if (!text.starts_with(input)) std::abort();
  auto [bundle, parse_err] =
      bundle::ParseBundle(std::string(kFirstParty), StripAuthorizationScheme(text).first);
  if (parse_err) std::abort();
  (void)bundle.UndischargedThirdPartyTickets();
  // Each ticket makes its first request and then one per answer at most.
  if (transport->Requests() > given + 2) std::abort();
  return 0;
}

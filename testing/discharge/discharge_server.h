// A local third-party discharge service for tests: loopback, TLS from a throwaway CA, answering
// discharge requests directly, through 202 polling, or after a user-interactive step.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"
#include "lib/net/http_client.h"
#include "macaroon/macaroon.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::discharge {

/// How one third party (a location on the server) answers.
struct ThirdPartyScript {
  enum class Mode {
    kDirect,           // {"discharge": ...} at once
    kPoll,             // {"poll_url": ...}, then `pending_polls` answers 202, then the discharge
    kUserInteractive,  // {"user_interactive": {...}}; polls answer 202 until the user URL is
                       // visited
    kError,            // `error_status` with {"error": error}
    kGarbage,          // 500 with an HTML body
  };
  Mode mode = Mode::kDirect;
  int pending_polls = 0;
  int error_status = 403;
  std::string error = "access denied";
  /// The discharge's ValidityWindow end.
  macaroon::UnixSeconds not_after = 4102444800;
  /// The location written into discharges; empty: the third party's own location.
  std::string discharge_location{};
  /// Polls must carry the cookie the initial answer set.
  bool require_cookie = false;
  /// With kUserInteractive: a query ("?" and this text) added to the user URL the answer names,
  /// as a third party may send any text there; the page ignores it.
  std::string user_url_query{};
};

/// Third parties live under path prefixes of one server: Location("tp1") is BaseURL() + "/tp1",
/// Location("") the server itself. A third party without a script answers kDirect. Discharges
/// are minted with the test token factory: their nonce KID is the posted ticket. Thread-safe.
class DischargeServer {
 public:
  DischargeServer();
  ~DischargeServer();
  DischargeServer(const DischargeServer&) = delete;
  DischargeServer& operator=(const DischargeServer&) = delete;
  DischargeServer(DischargeServer&&) = delete;
  DischargeServer& operator=(DischargeServer&&) = delete;

  /// Starts on 127.0.0.1 with TLS (or plain HTTP when `tls` is false).
  base::Error Start(bool tls = true);
  void Stop();

  [[nodiscard]] std::string BaseURL() const;
  [[nodiscard]] std::string Location(std::string_view name) const;
  /// A transport that trusts the server's throwaway CA.
  [[nodiscard]] std::shared_ptr<net::Transport> TrustingTransport() const;

  void SetScript(const std::string& name, ThirdPartyScript script);
  /// Acts as the user's browser: a GET of `user_url`, which completes the pending interaction.
  base::Error Visit(const std::string& user_url) const;

  /// The tickets posted to third party `name`, in arrival order.
  [[nodiscard]] std::vector<std::string> Tickets(const std::string& name) const;
  /// Every request, in arrival order.
  [[nodiscard]] std::vector<fakeservice::Request> Requests() const;
  [[nodiscard]] fakeservice::FakeService& service() { return svc_; }

 private:
  struct Pending {
    std::string name;
    std::string ticket;
    int polls_left = 0;
    bool approved = false;
  };
  fakeservice::Response Serve(const fakeservice::Request& req);

  fakeservice::FakeService svc_;
  std::shared_ptr<net::Transport> transport_;
  mutable std::mutex mu_;
  std::map<std::string, ThirdPartyScript> scripts_;
  std::map<std::string, std::vector<std::string>> tickets_;
  std::map<std::string, Pending> pending_;
  int next_id_ = 0;
};

}  // namespace plovet::discharge

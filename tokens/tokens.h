// The platform token set: a token string split into macaroons and tokens of the other kind,
// pruned of macaroons that are dead or useless, discharged through the third-party client, and
// written back as one token string.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/net/http_client.h"
#include "macaroon/tp/client.h"
#include "macaroon/zamrix/zamrix.h"

namespace plovet::tokens {

/// Receives reports of the discharge work. The default discards them.
class Debugger {
 public:
  Debugger() = default;
  Debugger(const Debugger&) = delete;
  Debugger& operator=(const Debugger&) = delete;
  Debugger(Debugger&&) = delete;
  Debugger& operator=(Debugger&&) = delete;
  virtual ~Debugger() = default;
  virtual void Debug(const std::vector<std::string>& values) const = 0;
};

/// All network work of one Update, polling and user interaction included, ends after this.
inline constexpr std::chrono::seconds kDischargeTimeout{30};

/// The options of one Update, made fresh for each call.
struct UpdateOptions {
  std::vector<macaroon::tp::ClientOption> client_options{};
  std::shared_ptr<const Debugger> debugger{};
  /// Discharges of the authentication services that expire within this are dropped.
  std::chrono::seconds advance_prune{60};
  /// The platform's token locations.
  macaroon::zamrix::Locations locations{};
  /// The clock that expiry, polling waits and the time-out run on.
  const macaroon::tp::Clock* clock = &macaroon::tp::RealClock();
  /// The transport under the discharge client; null: the HTTP library's default.
  std::shared_ptr<net::Transport> transport{};
};
using UpdateOption = std::function<void(UpdateOptions&)>;

/// Passes a user-URL callback on to the discharge client.
UpdateOption WithUserURLCallback(macaroon::tp::UserURLCallback callback);
/// The locations, clock and transport of test servers.
UpdateOption WithLocations(macaroon::zamrix::Locations locations);
UpdateOption WithClock(const macaroon::tp::Clock& clock);
UpdateOption WithTransport(std::shared_ptr<net::Transport> transport);

/// The text without its leading "Bearer " and "ZamV1 " scheme words.
std::string StripAuthorizationScheme(std::string_view text);

struct NormalizeOptions {
  /// Macaroons and then the other tokens; otherwise the macaroons, or the others when there are
  /// no macaroons.
  bool all_tokens = false;
  /// "ZamV1 " in front when there are macaroons, else "Bearer ".
  bool scheme = false;
};

/// A platform token set. Thread-safe: pruning holds the write lock, discharging holds a lock only
/// while it reads or replaces the lists, never across network calls.
class Tokens {
 public:
  /// Splits a token string (after its scheme words) at every ","; pieces are trimmed, and those
  /// whose tag (the text before "_", or the whole piece) is a macaroon tag are macaroons.
  explicit Tokens(std::string_view token_string);

  /// Prunes, then fetches the missing discharges (bounded by kDischargeTimeout). Gives whether
  /// the set changed, and the discharge client's error: a set can change and still report
  /// failed tickets.
  std::pair<bool, base::Error> Update(const base::Context& ctx,
                                      const std::vector<UpdateOption>& options = {});

  [[nodiscard]] std::string Normalized(NormalizeOptions options = {}) const;
  [[nodiscard]] std::vector<std::string> Macaroons() const;
  [[nodiscard]] std::vector<std::string> Oauths() const;

 private:
  bool Prune(const UpdateOptions& opts);
  std::pair<bool, base::Error> Discharge(const base::Context& ctx, const UpdateOptions& opts);

  mutable std::shared_mutex mu_;
  std::vector<std::string> macaroons_;
  std::vector<std::string> oauths_;
};

}  // namespace plovet::tokens

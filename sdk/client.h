// The service client: base URL, token and the HTTP client every REST call goes through, the
// service version captured from answers, and the handle constructors.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/net/http_client.h"
#include "sdk/checkpoints.h"
#include "sdk/clientsignals/clientsignals.h"
#include "sdk/plovet.h"
#include "sdk/plovet_records.h"
#include "sdk/sessions.h"

namespace plovet::plovets {

/// "https://" and the service API host chosen at build time; no path, no trailing slash.
std::string DefaultBaseURL();

/// The service version last seen in a "Plovet-Version" answer header; shared by a client and the
/// transport that captures it. Thread-safe.
class VersionHolder {
 public:
  void Store(std::string version);
  [[nodiscard]] std::string Load() const;

 private:
  mutable std::mutex mu_;
  std::string version_;
};

/// Stores the "Plovet-Version" of every successful answer that carries a non-empty one, then
/// gives the answer on unchanged. The first transport of every client's chain.
class VersionCapturingTransport final : public net::Transport {
 public:
  VersionCapturingTransport(std::shared_ptr<net::Transport> wrapped,
                            std::shared_ptr<VersionHolder> version_holder)
      : wrapped_(std::move(wrapped)), version_holder_(std::move(version_holder)) {}
  base::Result<net::Response> RoundTrip(const base::Context& ctx, net::Request& req) override;
  [[nodiscard]] const std::shared_ptr<net::Transport>& Wrapped() const { return wrapped_; }

 private:
  const std::shared_ptr<net::Transport> wrapped_;
  const std::shared_ptr<VersionHolder> version_holder_;
};

/// An HTTP client with the REST time-out (30 s) over a new pooled transport.
std::shared_ptr<net::HttpClient> NewDefaultHTTPClient();

class Client;
class ControlPool;
class NetConn;
class ProxySession;
struct PortMapping;
/// Changes the client under construction; applied in order by New, later ones win.
using Option = std::function<void(Client&)>;

/// A client with the given service token (which may be empty: a client of the local socket
/// carries none) and options. Never fails.
std::shared_ptr<Client> New(std::string token, const std::vector<Option>& options = {});

/// Sets the service base URL (trailing slashes are removed after all options).
Option WithBaseURL(std::string url);
/// Uses `client` for every REST call. New installs its transport chain into that very object.
Option WithHTTPClient(std::shared_ptr<net::HttpClient> client);
/// Sends these signals as headers and User-Agent suffix on every REST request.
Option WithClientSignals(std::shared_ptr<const clientsignals::Signals> signals);
/// Handles skip the control probe: every command uses a direct connection.
Option WithDisableControl();

/// The entry to the service API. Shared by every task of a command; after New only the captured
/// version and the control pools change, so it is safe for concurrent use. Nothing needs
/// closing: open connections end with the process.
class Client : public std::enable_shared_from_this<Client> {
 public:
  /// A handle for `name`, after its control probe (at most the probe time-out, on a context of
  /// its own). Never fails: a failed probe leaves the handle on direct connections.
  std::shared_ptr<plovets::Plovet> Plovet(std::string name);
  std::shared_ptr<plovets::Plovet> PlovetWithOrg(std::string name,
                                                 std::shared_ptr<const OrganizationInfo> org);

  /// The service version captured from the latest answer that carried one, or empty.
  [[nodiscard]] std::string PlovetVersion() const;
  /// Sends HEAD /v1/plovets/{name}/exec so that the version gets captured. Any status counts as
  /// success; only a request that cannot be built ("failed to create request: ...") or sent
  /// ("failed to fetch version: ...") fails.
  base::Error FetchVersion(const base::Context& ctx, std::string_view name);
  /// SupportsPathAttach of the captured version.
  [[nodiscard]] bool SupportsPathAttach() const;

  // Plovet management. Each call is one request with the bearer token through HTTPClient();
  // answers of status 400 or more give the service's APIError. Blocks; thread-safe.

  /// POST /v1/plovets; 201 gives a handle with the answered name and Status "created" (no
  /// control probe). Other statuses: APIError or "failed to create plovet (status N): body".
  base::Result<std::shared_ptr<plovets::Plovet>> CreatePlovetWithOrg(
      const base::Context& ctx, std::string_view name, std::optional<PlovetConfig> config,
      std::shared_ptr<const OrganizationInfo> org, std::vector<std::string> labels = {});
  /// GET /v1/plovets/{name}; a handle with every reported field. 404: "plovet not found: name".
  base::Result<std::shared_ptr<plovets::Plovet>> GetPlovetWithOrg(
      const base::Context& ctx, std::string_view name, std::shared_ptr<const OrganizationInfo> org);
  /// One page of GET /v1/plovets; no options means 100 per page.
  base::Result<PlovetList> ListPlovets(const base::Context& ctx,
                                       const std::optional<ListPlovetsOptions>& options = {});
  /// Every page, following continuation tokens while the service says there are more. The
  /// handles carry no labels. The first failing page's error ends the call.
  base::Result<ListResult> ListAllPlovetsResult(const base::Context& ctx, std::string_view prefix,
                                                std::shared_ptr<const OrganizationInfo> org);
  /// DELETE /v1/plovets/{name}; 200 and 204 are success.
  base::Error DeletePlovet(const base::Context& ctx, std::string_view name);
  /// PUT /v1/plovets/{name} with {"url_settings": settings or null}.
  base::Error UpdateURLSettings(const base::Context& ctx, std::string_view name,
                                const std::optional<plovets::URLSettings>& settings);
  /// PUT /v1/plovets/{name} with the request as given.
  base::Error UpdatePlovet(const base::Context& ctx, std::string_view name,
                           const UpdatePlovetRequest& request);

  // Checkpoints. Unaccepted statuses give "API returned status N: body" (never an APIError).

  /// POST /v1/plovets/{name}/checkpoint with {} or {"comment": ...}; the stream runs without the
  /// client's time-out, as long as `ctx` allows.
  base::Result<CheckpointStream> CreateCheckpointWithComment(const base::Context& ctx,
                                                             std::string_view name,
                                                             std::string_view comment);
  /// GET /v1/plovets/{name}/checkpoints[?history=..][&includeAuto=true]. A text/plain answer
  /// fails with "text response not supported in SDK: body".
  base::Result<std::vector<Checkpoint>> ListCheckpointsWithOptions(const base::Context& ctx,
                                                                   std::string_view name,
                                                                   std::string_view history,
                                                                   bool include_auto);
  /// GET /v1/plovets/{name}/checkpoints/{id}.
  base::Result<Checkpoint> GetCheckpoint(const base::Context& ctx, std::string_view name,
                                         std::string_view id);
  /// POST /v1/plovets/{name}/checkpoints/{id}/restore without a body; no client time-out.
  base::Result<RestoreStream> RestoreCheckpoint(const base::Context& ctx, std::string_view name,
                                                std::string_view id);

  // Exec sessions.

  /// GET /v1/plovets/{name}/exec: the sessions in the service's order (none when the answer has
  /// no "sessions" list). Other statuses: "API returned status N: body".
  base::Result<std::vector<Session>> ListSessions(const base::Context& ctx, std::string_view name);
  /// POST /v1/plovets/{name}/exec/{id}/kill?signal=NAME&timeout=0s: delivers a signal without
  /// the exec connection. 200 and 410 (the session already ended) are success; other statuses
  /// give "signal failed (status N): trimmed body".
  base::Error SignalSession(const base::Context& ctx, std::string_view name,
                            std::string_view session_id, std::string_view signal);

  // Control connections and proxied streams.

  /// The control pool of plovet `name`, made on first use.
  std::shared_ptr<ControlPool> GetOrCreatePool(const std::string& name);
  /// Closes every control pool and empties the registry; always succeeds.
  base::Error Close();
  /// A TCP stream to `address` ("host:port", an empty host meaning "localhost") inside plovet
  /// `name`, over a proxy WebSocket of its own. Only the network "tcp" is supported.
  base::Result<std::shared_ptr<NetConn>> ProxySocket(const base::Context& ctx,
                                                     std::string_view network,
                                                     const std::string& name,
                                                     std::string_view address);
  /// One listening forward per mapping, all or none: "failed to create proxy for port N: ...".
  base::Result<std::vector<std::shared_ptr<ProxySession>>> ProxyPorts(
      const base::Context& ctx, const std::string& name, const std::vector<PortMapping>& mappings);

  [[nodiscard]] const std::string& BaseURL() const { return base_url_; }
  /// The service token; goes only into the Authorization header, never into a log or error.
  [[nodiscard]] const std::string& Token() const { return token_; }
  [[nodiscard]] const std::shared_ptr<net::HttpClient>& HTTPClient() const { return http_client_; }
  [[nodiscard]] const std::shared_ptr<const clientsignals::Signals>& ClientSignals() const {
    return client_signals_;
  }
  [[nodiscard]] bool ControlDisabled() const { return disable_control_; }

  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  Client(Client&&) = delete;
  Client& operator=(Client&&) = delete;
  ~Client();

 private:
  Client();
  std::shared_ptr<plovets::Plovet> Probed(std::shared_ptr<plovets::Plovet> handle);

  friend std::shared_ptr<Client> New(std::string token, const std::vector<Option>& options);
  friend Option WithBaseURL(std::string url);
  friend Option WithHTTPClient(std::shared_ptr<net::HttpClient> client);
  friend Option WithClientSignals(std::shared_ptr<const clientsignals::Signals> signals);
  friend Option WithDisableControl();

  std::string base_url_;
  std::string token_;
  std::shared_ptr<net::HttpClient> http_client_;
  std::shared_ptr<VersionHolder> plovet_version_ = std::make_shared<VersionHolder>();
  base::Clock::duration control_init_timeout_;
  bool disable_control_ = false;
  std::shared_ptr<const clientsignals::Signals> client_signals_;
  std::shared_mutex pools_mu_;
  std::map<std::string, std::shared_ptr<ControlPool>, std::less<>> pools_;
};

/// Puts the signal headers (no User-Agent suffix) into a WebSocket handshake's headers when the
/// client carries signals; does nothing otherwise.
void ApplyClientSignalHeaders(net::Headers& headers, const Client& client);

}  // namespace plovet::plovets

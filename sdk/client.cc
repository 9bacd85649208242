// The service client's options, captured version and handle constructors.
#include "sdk/client.h"

#include "lib/base/tuning.h"
#include "lib/base/url.h"
#include "sdk/control_pool.h"
#include "sdk/path_segment.h"
#include "sdk/version.h"

namespace plovet::plovets {

// Builds a service client and the transport chain its HTTP client sends through, then hands out
// handles and control pools. New runs the options first, fills in an HTTP client if none was
// given, wraps its transport and trims the base URL. Answers pass back through the version
// capture, which writes to a holder shared with the client. Handles are probed for control support
// before they are returned, while pools are made on demand under a reader-writer lock.
std::string DefaultBaseURL() {
  return std::string("https://") + PLOVET_DEFAULT_API_HOST;
}

void VersionHolder::Store(std::string version) {
  const std::lock_guard lock(mu_);
  version_ = std::move(version);
}

std::string VersionHolder::Load() const {
  const std::lock_guard lock(mu_);
  return version_;
}

base::Result<net::Response> VersionCapturingTransport::RoundTrip(const base::Context& ctx,
                                                                 net::Request& req) {
  auto resp = wrapped_->RoundTrip(ctx, req);
  // ok() means that an answer arrived, whatever its status, so a 404 updates the version too. A
  // missing or empty header leaves the stored version alone.
  if (resp.ok()) {
    if (std::string v = resp->headers.Get("Plovet-Version"); !v.empty()) {
      version_holder_->Store(std::move(v));
    }
  }
  return resp;
}

std::shared_ptr<net::HttpClient> NewDefaultHTTPClient() {
  return std::make_shared<net::HttpClient>(net::NewPooledTransport(),
                                           base::GetTuning().rest_timeout);
}

std::shared_ptr<Client> New(std::string token, const std::vector<Option>& options) {
  std::shared_ptr<Client> c(new Client());
  c->token_ = std::move(token);
  for (const Option& option : options)
    option(*c);
  if (!c->http_client_) c->http_client_ = NewDefaultHTTPClient();
  std::shared_ptr<net::Transport> transport = c->http_client_->GetTransport();
  if (!transport) transport = net::NewPooledTransport();
  // Wrapped before the version capture is put on, so the signals sit nearer the network and the
  // capture stays outermost.
  if (c->client_signals_) transport = c->client_signals_->WrapTransport(std::move(transport));
  // Installed into the HTTP client object itself, which a caller of WithHTTPClient shares.
  c->http_client_->SetTransport(
      std::make_shared<VersionCapturingTransport>(std::move(transport), c->plovet_version_));
  while (c->base_url_.ends_with('/'))
    c->base_url_.pop_back();
  return c;
}

base::Error Client::FetchVersion(const base::Context& ctx, std::string_view name) {
  auto seg = PathSegment("plovet name", name);
  if (!seg.ok()) return base::Wrap(seg.error(), "failed to create request");
  net::Request req{.method = "HEAD", .url = base_url_ + "/v1/plovets/" + *seg + "/exec"};
  // Checked before sending, so that a malformed base URL is reported as a request that could not
  // be built and not as a failed fetch.
  if (auto parsed = base::ParseUrl(req.url); !parsed.ok()) {
    return base::Wrap(parsed.error(), "failed to create request");
  }
  req.headers.Set("Authorization", "Bearer " + token_);
  // Any status will do: the version was captured on the way in, and the body is not wanted.
  auto resp = http_client_->Do(ctx, std::move(req));
  if (!resp.ok()) return base::Wrap(resp.error(), "failed to fetch version");
  return {};
}

Option WithBaseURL(std::string url) {
  // The lambda copies its captured value into the client, so the same Option can be passed to New
  // more than once.
  return [url = std::move(url)](Client& c) {
    c.base_url_ = url;
  };
}

Option WithHTTPClient(std::shared_ptr<net::HttpClient> client) {
  return [client = std::move(client)](Client& c) {
    c.http_client_ = client;
  };
}

Option WithClientSignals(std::shared_ptr<const clientsignals::Signals> signals) {
  return [signals = std::move(signals)](Client& c) {
    c.client_signals_ = signals;
  };
}

Option WithDisableControl() {
  return [](Client& c) {
    c.disable_control_ = true;
  };
}

Client::Client()
    : base_url_(DefaultBaseURL()), control_init_timeout_(base::GetTuning().control_probe_timeout) {}

Client::~Client() = default;

std::string Client::PlovetVersion() const {
  return plovet_version_->Load();
}

bool Client::SupportsPathAttach() const {
  return plovets::SupportsPathAttach(PlovetVersion());
}

std::shared_ptr<Plovet> Client::Plovet(std::string name) {
  return Probed(std::make_shared<plovets::Plovet>(std::move(name), shared_from_this()));
}

std::shared_ptr<Plovet> Client::PlovetWithOrg(std::string name,
                                              std::shared_ptr<const OrganizationInfo> org) {
  return Probed(
      std::make_shared<plovets::Plovet>(std::move(name), shared_from_this(), std::move(org)));
}

std::shared_ptr<Plovet> Client::Probed(std::shared_ptr<plovets::Plovet> handle) {
  // A context of its own, not the caller's: the probe is bounded by its own time-out.
  const base::CancelScope probe(base::Context::Background(), control_init_timeout_);
  handle->EnsureControlSupport(probe.ctx());
  return handle;
}

std::shared_ptr<ControlPool> Client::GetOrCreatePool(const std::string& name) {
  {
    const std::shared_lock lock(pools_mu_);
    if (auto it = pools_.find(name); it != pools_.end()) return it->second;
  }
  const std::unique_lock lock(pools_mu_);
  // Another thread may have added the pool between the two locks, so the entry is looked up again.
  // For a new name operator[] inserts a null pointer, and only then is a pool made.
  auto& pool = pools_[name];
  // The pool gets a weak reference: the client owns its pools, and a strong one back would keep
  // both alive.
  if (!pool) pool = std::make_shared<ControlPool>(weak_from_this(), name);
  return pool;
}

base::Error Client::Close() {
  const std::unique_lock lock(pools_mu_);
  for (auto& [name, pool] : pools_)
    pool->Close();
  // With the map emptied, a later GetOrCreatePool for the same name makes a fresh pool and does
  // not return a closed one.
  pools_.clear();
  return {};
}

void ApplyClientSignalHeaders(net::Headers& headers, const Client& client) {
  if (client.ClientSignals()) client.ClientSignals()->ApplyHeaders(headers);
}

}  // namespace plovet::plovets

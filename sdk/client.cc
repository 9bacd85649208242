// The service client's options, captured version and handle constructors.
#include "sdk/client.h"

#include "lib/base/tuning.h"
#include "sdk/version.h"

namespace plovet::plovets {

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

Option WithBaseURL(std::string url) {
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

void ApplyClientSignalHeaders(clientsignals::HeaderList& headers, const Client& client) {
  if (!client.ClientSignals()) return;
  for (auto& [name, value] :
       clientsignals::HeadersFor(*client.ClientSignals(), clientsignals::kDefaultPrefix)) {
    std::erase_if(headers, [&](const auto& h) { return h.first == name; });
    headers.emplace_back(name, value);
  }
}

}  // namespace plovet::plovets

// The local-socket client.
#include "client/localsock/localsock.h"

#include <sys/stat.h>

#include <chrono>

#include <fmt/format.h>

#include "lib/base/json.h"
#include "lib/base/tuning.h"

namespace plovet::localsock {

struct OrgsResponse {
  std::vector<std::string> orgs{};
};

void ReadJson(base::JsonReader& r, OrgsResponse& o) {
  r.Get("orgs", o.orgs);
}

bool IsAvailable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::string OrgBaseURL(std::string_view org) {
  return fmt::format("http://localhost/v1/orgs/{}", org);
}

Client::Client(std::string socket_path) : socket_path_(std::move(socket_path)) {
  net::PooledTransportOptions options;
  options.unix_socket_path = socket_path_;
  options.proxy_from_env = false;
  options.connect_timeout = base::GetTuning().local_socket_dial_timeout;
  http_ = std::make_shared<net::HttpClient>(net::NewPooledTransport(std::move(options)),
                                            base::GetTuning().rest_timeout);
}

Client NewWithPath(std::string path) {
  return Client(std::move(path));
}

Client New() {
  return Client(std::string(kSocketPath));
}

base::Result<std::vector<std::string>> Client::ListOrgs(const base::Context& ctx) const {
  net::Request req{.method = "GET", .url = std::string(kOrgsURL)};
  auto resp = http_->Do(ctx, std::move(req));
  if (!resp.ok()) return base::Wrap(resp.error(), "failed to query orgs");
  if (resp->status != 200) {
    return base::Errorf("unexpected status {}: {}", resp->status, resp->body);
  }
  if (resp->body_error) return base::Wrap(resp->body_error, "failed to decode response");
  OrgsResponse out;
  if (base::Error err = base::DecodeJson(resp->body, out)) {
    return base::Wrap(err, "failed to decode response");
  }
  return std::move(out.orgs);
}

}  // namespace plovet::localsock

// One REST round trip of the service client against the local stand-in, next to the same request
// made with a bare HTTP client, so the cost of the client's own layers shows as the difference.
#include <benchmark/benchmark.h>

#include "lib/base/context.h"
#include "lib/net/http_client.h"
#include "sdk/client.h"
#include "testing/fakeservice/fake_service.h"

namespace {

using plovet::base::Context;

plovet::fakeservice::FakeService& Service() {
  static auto* service = [] {
    auto* s = new plovet::fakeservice::FakeService();
    if (plovet::base::Error err = s->Start()) std::abort();
    s->SetPlovetVersion("1.2.3");
    return s;
  }();
  return *service;
}

// HEAD /v1/plovets/<name>/exec through the whole client chain (version capture included).
void BM_ClientFetchVersion(benchmark::State& state) {
  auto client =
      plovet::plovets::New("bench-token", {plovet::plovets::WithBaseURL(Service().BaseURL())});
  for (auto _ : state) {
    if (plovet::base::Error err = client->FetchVersion(Context::Background(), "bench")) {
      state.SkipWithError(err.Message().c_str());
      break;
    }
    Service().ClearRequests();
  }
}
BENCHMARK(BM_ClientFetchVersion)->Unit(benchmark::kMicrosecond);

// The same request on a bare pooled HTTP client: the floor the client is measured against.
void BM_BareHead(benchmark::State& state) {
  plovet::net::HttpClient http(plovet::net::NewPooledTransport());
  const std::string url = Service().BaseURL() + "/v1/plovets/bench/exec";
  for (auto _ : state) {
    plovet::net::Request req{.method = "HEAD", .url = url};
    req.headers.Set("Authorization", "Bearer bench-token");
    auto resp = http.Do(Context::Background(), std::move(req));
    if (!resp.ok()) {
      state.SkipWithError(resp.error().Message().c_str());
      break;
    }
    Service().ClearRequests();
  }
}
BENCHMARK(BM_BareHead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Throughput of the remote file system's whole-file write and read against the local stand-in,
// side by side with the curl tool moving the same bytes over the same routes.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "sdk/client.h"
#include "sdk/filesystem.h"
#include "testing/fakeservice/plovet_routes.h"

namespace {

using Clock = std::chrono::steady_clock;
using plovet::fakeservice::FakeService;
using plovet::fakeservice::PlovetState;

constexpr const char* kToken = "bench-token";

double MedianSeconds(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The median of `reps` timed runs of `f`; `verify` checks each run's bytes after its clock stops.
template <class F, class V>
double Time(int reps, FakeService& service, F&& f, V&& verify) {
  std::vector<double> runs;
  for (int i = 0; i < reps; ++i) {
    const auto start = Clock::now();
    if (!f()) return -1;
    runs.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    service.ClearRequests();  // the log keeps bodies; do not let it grow
    if (!verify()) return -1;
  }
  return MedianSeconds(runs);
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Run(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 5;
  if (argc > 1) reps = std::max(1, std::atoi(argv[1]));
  FakeService service;
  auto state = std::make_shared<PlovetState>();
  plovet::fakeservice::RegisterPlovetRoutes(service, state);
  service.RequireToken(kToken);
  if (auto err = service.Start()) {
    std::fprintf(stderr, "stand-in: %s\n", err.Message().c_str());
    return 1;
  }
  auto client = plovet::plovets::New(kToken, {plovet::plovets::WithBaseURL(service.BaseURL()),
                                              plovet::plovets::WithDisableControl()});
  plovet::plovets::PlovetFS fs = client->PlovetWithOrg("bench", nullptr)->FilesystemAt("/");
  const std::string tmp =
      (std::filesystem::temp_directory_path() / ("plovet-bench-" + std::to_string(::getpid())))
          .string();
  std::filesystem::create_directories(tmp);
  const std::string local = tmp + "/payload";
  const std::string route = service.BaseURL() + "/v1/plovets/bench/fs/";
  const std::string curl =
      "curl -sS --fail --noproxy '*' -H 'Authorization: Bearer " + std::string(kToken) + "' ";

  std::printf("%-6s %-5s %12s %12s %8s\n", "MiB", "op", "plovet MB/s", "curl MB/s", "ratio");
  std::mt19937_64 gen(1);
  for (const std::size_t mib : {1U, 8U, 32U}) {
    std::string data(mib << 20, '\0');
    for (char& c : data) {
      c = static_cast<char>(gen());
    }
    std::ofstream(local, std::ios::binary)
        .write(data.data(), static_cast<std::streamsize>(data.size()));
    const std::string path = "f" + std::to_string(mib);
    const std::string query = "?mkdirParents=true&mode=0644&path=" + path + "&workingDir=%2F";

    // What the stand-in holds after each write, and what each read gave, must be the payload.
    const std::string stored = state->PlovetDir("bench") + "/" + path;
    auto stored_ok = [&] {
      return ReadWhole(stored) == data;
    };
    std::string got;
    const double w = Time(
        reps, service, [&] { return !fs.WriteFile(path, data, 0644); }, stored_ok);
    const double cw = Time(
        reps, service,
        [&] {
          return Run(curl +
                     "-o /dev/null -X PUT -H 'Content-Type: application/octet-stream' "
                     "-H 'Expect:' --data-binary @" +
                     local + " '" + route + "write" + query + "'");
        },
        stored_ok);
    const double r = Time(
        reps, service,
        [&] {
          auto read = fs.ReadFile(path);
          if (!read.ok()) return false;
          got = std::move(*read);
          return true;
        },
        [&] { return got == data; });
    // curl's timed reads go to /dev/null, as a download that is not kept; one more read into a
    // file checks its bytes.
    const std::string read_url = "'" + route + "read?path=" + path + "&workingDir=%2F'";
    const double cr = Time(
        reps, service, [&] { return Run(curl + "-o /dev/null " + read_url); }, [] { return true; });
    const bool curl_bytes =
        Run(curl + "-o " + tmp + "/got " + read_url) && ReadWhole(tmp + "/got") == data;
    if (!curl_bytes) {
      std::fprintf(stderr, "curl read %zu MiB: wrong bytes\n", mib);
      return 1;
    }
    if (w < 0 || cw < 0 || r < 0 || cr < 0) {
      std::fprintf(stderr, "a transfer of %zu MiB failed\n", mib);
      return 1;
    }
    const double mb = static_cast<double>(data.size()) / 1e6;
    std::printf("%-6zu %-5s %12.1f %12.1f %8.2f\n", mib, "write", mb / w, mb / cw, cw / w);
    std::printf("%-6zu %-5s %12.1f %12.1f %8.2f\n", mib, "read", mb / r, mb / cr, cr / r);
  }
  std::printf("goal: 32 MiB read ratio >= 0.90 (curl time / plovet time)\n");
  std::filesystem::remove_all(tmp);
  service.Stop();
  return 0;
}

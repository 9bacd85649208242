// The file commands as a user runs them: `plovet file push` and `plovet file pull` of large files
// beside the curl tool moving the same bytes over the same routes of the local stand-in, each a
// process of its own, with its wall time and its peak resident memory. Every transfer's bytes are
// checked by SHA-256 after its clock stopped.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include "bench/table.h"
#include "testing/fakeservice/plovet_routes.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using plovet::fakeservice::FakeService;
using plovet::fakeservice::PlovetState;

constexpr const char* kToken = "bench-token";

struct Run {
  bool ok = false;
  double seconds = 0;
  // Peak resident set of the process, MiB.
  double peak_mib = 0;
};

// Starts `argv` with `env`, standard output to /dev/null and standard error to `log`, and waits:
// wall time from the start to the exit and the peak resident set of that process alone.
Run Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const std::string& log) {
  std::vector<char*> args;
  for (const auto& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : env)
    envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  Run run;
  pid_t pid = 0;
  const auto start = Clock::now();
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return run;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

std::string Sha256File(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "missing";
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
  std::vector<char> buf(1 << 20);
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    EVP_DigestUpdate(ctx, buf.data(), static_cast<std::size_t>(in.gcount()));
  }
  std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
  unsigned int len = 0;
  EVP_DigestFinal_ex(ctx, md.data(), &len);
  EVP_MD_CTX_free(ctx);
  std::string hex;
  for (unsigned int i = 0; i < len; ++i) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", md[i]);
    hex += two;
  }
  return hex;
}

void WriteRandom(const std::string& path, std::size_t bytes) {
  std::mt19937_64 gen(bytes);
  std::vector<std::uint64_t> block(1 << 17);
  std::ofstream out(path, std::ios::binary);
  for (std::size_t done = 0; done < bytes;) {
    for (auto& w : block)
      w = gen();
    const std::size_t n = std::min(bytes - done, block.size() * sizeof(std::uint64_t));
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
    done += n;
  }
}

// A home whose configuration records a recent update check, so no run asks the release store.
std::string MakeHome(const std::string& dir) {
  const std::string home = dir + "/home";
  std::filesystem::create_directories(home + "/.plovets");
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
  std::ofstream(home + "/.plovets/plovets.json")
      << R"({"version": "1", "urls": {}, "last_version_check": ")" << stamp << R"("})";
  ::chmod((home + "/.plovets/plovets.json").c_str(), 0600);
  return home;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Max(const std::vector<double>& v) {
  return *std::max_element(v.begin(), v.end());
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 3;
  if (argc > 1) reps = std::max(1, std::atoi(argv[1]));
  std::vector<std::size_t> sizes_mib;
  for (int i = 2; i < argc; ++i)
    sizes_mib.push_back(static_cast<std::size_t>(std::max(1, std::atoi(argv[i]))));
  if (sizes_mib.empty()) sizes_mib = {64, 1024};
  const char* bin = std::getenv("PLOVET_BENCH_BINARY");
  const std::string plovet = bin != nullptr && *bin != '\0' ? bin : PLOVET_BINARY;

  FakeService service;
  auto state = std::make_shared<PlovetState>();
  plovet::fakeservice::RegisterPlovetRoutes(service, state);
  service.RequireToken(kToken);
  if (auto err = service.Start()) {
    std::fprintf(stderr, "stand-in: %s\n", err.Message().c_str());
    return 1;
  }
  // Bodies stay out of the request log beyond their first bytes; the log is cleared anyway.
  service.ExcludeFromLog("/v1/plovets/bench/fs/");

  const std::string tmp =
      (std::filesystem::temp_directory_path() / ("plovet-file-bench-" + std::to_string(::getpid())))
          .string();
  std::filesystem::create_directories(tmp);
  const std::string log = tmp + "/stderr.log";
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string kv = *e;
    if (kv.starts_with("HOME=") || kv.starts_with("PLOVET")) continue;
    env.push_back(kv);
  }
  env.push_back("HOME=" + MakeHome(tmp));
  env.push_back("PLOVET_URL=" + service.BaseURL());
  env.push_back(std::string("PLOVET_TOKEN=") + kToken);
  env.push_back("PLOVET_RELEASE_URL=http://127.0.0.1:9/client");

  const std::string auth = std::string("Authorization: Bearer ") + kToken;
  const std::string route = service.BaseURL() + "/v1/plovets/bench/fs/";
  const std::vector<std::string> curl = {"curl", "-sS", "--fail", "--noproxy", "*", "-H", auth};
  auto with = [](std::vector<std::string> a, std::initializer_list<std::string> more) {
    a.insert(a.end(), more);
    return a;
  };
  if (!Spawn(with(curl, {"-o", "/dev/null", "-d", R"({"name":"bench"})",
                         service.BaseURL() + "/v1/plovets"}),
             env, log)
           .ok) {
    std::fprintf(stderr, "could not create the plovet (see %s)\n", log.c_str());
    return 1;
  }

  std::printf("%d runs of each, alternating; median time, largest peak RSS\n", reps);
  std::printf("%-6s %-5s %10s %10s %8s %12s %12s\n", "MiB", "op", "plovet s", "curl s", "curl/plv",
              "plovet RSS", "curl RSS");
  bool all_met = true;
  for (const std::size_t mib : sizes_mib) {
    const std::string payload = tmp + "/payload";
    WriteRandom(payload, mib << 20);
    const std::string want = Sha256File(payload);
    const std::string name = std::to_string(mib);
    const std::string stored_plovet = state->PlovetDir("bench") + "/data/plovet-" + name;
    const std::string stored_curl = state->PlovetDir("bench") + "/data/curl-" + name;
    const std::string pulled = tmp + "/pulled";
    const std::string query = "mkdirParents=true&mode=0644&workingDir=%2F&path=/data/";

    std::vector<double> t_push, t_cpush, t_pull, t_cpull, m_push, m_cpush, m_pull, m_cpull;
    auto check = [&](const Run& r, const std::string& what, const std::string& file) {
      service.ClearRequests();
      if (!r.ok) {
        std::fprintf(stderr, "%s of %zu MiB failed (see %s)\n", what.c_str(), mib, log.c_str());
        return false;
      }
      if (Sha256File(file) != want) {
        std::fprintf(stderr, "%s of %zu MiB: wrong bytes\n", what.c_str(), mib);
        return false;
      }
      return true;
    };
    for (int i = 0; i < reps; ++i) {
      auto push = [&] {
        const Run r =
            Spawn({plovet, "file", "push", "-p", payload, "bench:/data/plovet-" + name}, env, log);
        t_push.push_back(r.seconds);
        m_push.push_back(r.peak_mib);
        return check(r, "plovet file push", stored_plovet);
      };
      auto curl_push = [&] {
        const Run r =
            Spawn(with(curl, {"-o", "/dev/null", "-H", "Content-Type: application/octet-stream",
                              "-T", payload, route + "write?" + query + "curl-" + name}),
                  env, log);
        t_cpush.push_back(r.seconds);
        m_cpush.push_back(r.peak_mib);
        return check(r, "curl upload", stored_curl);
      };
      auto pull = [&] {
        std::filesystem::remove(pulled);
        const Run r =
            Spawn({plovet, "file", "pull", "bench:/data/plovet-" + name, pulled}, env, log);
        t_pull.push_back(r.seconds);
        m_pull.push_back(r.peak_mib);
        return check(r, "plovet file pull", pulled);
      };
      auto curl_pull = [&] {
        std::filesystem::remove(pulled);
        const Run r = Spawn(
            with(curl, {"-o", pulled, route + "read?workingDir=%2F&path=/data/plovet-" + name}),
            env, log);
        t_cpull.push_back(r.seconds);
        m_cpull.push_back(r.peak_mib);
        return check(r, "curl download", pulled);
      };
      // The paths take turns going first, so neither always finds the caches warmed.
      const bool ok = i % 2 == 0 ? push() && curl_push() && pull() && curl_pull()
                                 : curl_push() && push() && curl_pull() && pull();
      if (!ok) return 1;
    }
    std::filesystem::remove(stored_plovet);
    std::filesystem::remove(stored_curl);
    std::filesystem::remove(pulled);
    std::filesystem::remove(payload);
    const double push_ratio = Median(t_cpush) / Median(t_push);
    const double pull_ratio = Median(t_cpull) / Median(t_pull);
    std::printf("%-6zu %-5s %10.3f %10.3f %8.2f %9.1f MiB %9.1f MiB\n", mib, "push", Median(t_push),
                Median(t_cpush), push_ratio, Max(m_push), Max(m_cpush));
    std::printf("%-6zu %-5s %10.3f %10.3f %8.2f %9.1f MiB %9.1f MiB\n", mib, "pull", Median(t_pull),
                Median(t_cpull), pull_ratio, Max(m_pull), Max(m_cpull));
    all_met =
        all_met && push_ratio >= 0.9 && pull_ratio >= 0.9 && Max(m_push) <= 32 && Max(m_pull) <= 32;
    using plovet::bench::Num;
    using plovet::bench::TableRow;
    const std::string size = std::to_string(mib) + " MiB";
    TableRow("file push " + size + ": curl time / plovet time", Num(Median(t_push), 3, "s"),
             "curl " + Num(Median(t_cpush), 3, "s"), push_ratio, ">= 0.90");
    TableRow("file pull " + size + ": curl time / plovet time", Num(Median(t_pull), 3, "s"),
             "curl " + Num(Median(t_cpull), 3, "s"), pull_ratio, ">= 0.90");
    TableRow("file push " + size + ": plovet peak RSS", Num(Max(m_push), 1, "MiB"),
             "curl " + Num(Max(m_cpush), 1, "MiB"), -1, "<= 32", Max(m_push));
    TableRow("file pull " + size + ": plovet peak RSS", Num(Max(m_pull), 1, "MiB"),
             "curl " + Num(Max(m_cpull), 1, "MiB"), -1, "<= 32", Max(m_pull));
  }

  // `plovet list` beside curl of the same route, each a process of its own, in turns.
  {
    std::vector<double> t_list, t_clist;
    for (int i = 0; i < 10 * reps; ++i) {
      auto list = [&] {
        const Run r = Spawn({plovet, "list"}, env, log);
        t_list.push_back(r.seconds);
        return r.ok;
      };
      auto curl_list = [&] {
        const Run r =
            Spawn(with(curl, {"-o", "/dev/null", service.BaseURL() + "/v1/plovets"}), env, log);
        t_clist.push_back(r.seconds);
        return r.ok;
      };
      const bool ok = i % 2 == 0 ? list() && curl_list() : curl_list() && list();
      service.ClearRequests();
      if (!ok) {
        std::fprintf(stderr, "plovet list or its curl failed (see %s)\n", log.c_str());
        return 1;
      }
    }
    const double ratio = Median(t_list) / Median(t_clist);
    std::printf("plovet list %.1f ms, curl of the same route %.1f ms: %.2fx\n",
                Median(t_list) * 1e3, Median(t_clist) * 1e3, ratio);
    plovet::bench::TableRow(
        "plovet list / curl of the same route", plovet::bench::Num(Median(t_list) * 1e3, 1, "ms"),
        "curl " + plovet::bench::Num(Median(t_clist) * 1e3, 1, "ms"), ratio, "");
  }
  std::printf("goals: plovet peak RSS <= 32 MiB, curl time / plovet time >= 0.90: %s\n",
              all_met ? "met" : "missed");
  std::filesystem::remove_all(tmp);
  service.Stop();
  return 0;
}

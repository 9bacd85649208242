// Start-up cost of the whole plovet process beside programs that do next to nothing: spawns
// `plovet --version` and `plovet help exec`, each in a home with no user and in one with a
// logged-in user, `/bin/true` and, when installed, `kubectl version --client`, round-robin in the
// same run, and prints each one's median time and its ratio to /bin/true. `plovet --version` also
// runs with a configuration of 16,000 path_history entries, beside the one without any.
//
//   startup_bench [REPEATS]     (default 100; PLOVET_BENCH_BINARY selects another plovet)
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/table.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
  std::string label;
  std::vector<std::string> argv;
  /// What standard output must start with, so a run that failed quietly is not counted.
  std::string expect_prefix;
  /// Index into the homes: 0 the one with no user, 1 the one with a logged-in user, 2 the one
  /// with a long path history.
  int home = 0;
  std::vector<double> millis{};
  std::string failure{};
};

struct RunResult {
  int status = -1;
  std::string out{};
};

// Spawns argv with `env`, collects standard output, sends standard error to `err_path`, waits.
std::optional<RunResult> Run(const std::vector<std::string>& argv, std::vector<char*>& env,
                             const std::string& err_path = "/dev/null") {
  int out_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out_pipe[1]);
  RunResult result;
  if (rc == 0) {
    char buf[4096];
    for (ssize_t n; (n = read(out_pipe[0], buf, sizeof buf)) > 0;) {
      result.out.append(buf, static_cast<std::size_t>(n));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  close(out_pipe[0]);
  if (rc != 0) return std::nullopt;
  return result;
}

std::optional<std::string> FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string p = path;
  for (std::size_t start = 0; start <= p.size();) {
    const std::size_t end = std::min(p.find(':', start), p.size());
    const std::string candidate = p.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The environment of every run: this one's, with HOME replaced.
std::vector<std::string> MakeEnv(const std::string& home, bool ld_debug) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view kv = *e;
    if (kv.starts_with("HOME=") || kv.starts_with("LD_DEBUG=")) continue;
    env.emplace_back(kv);
  }
  env.push_back("HOME=" + home);
  if (ld_debug) env.emplace_back("LD_DEBUG=libs");
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& env) {
  std::vector<char*> out;
  for (auto& e : env)
    out.push_back(e.data());
  out.push_back(nullptr);
  return out;
}

// Writes `text` to `path`, readable by its owner alone as the program writes its files, with
// every "@STAMP@" replaced by `stamp` and every "@USER@" by `user`.
void WriteFile(const std::string& path, std::string text, const std::string& stamp,
               const std::string& user = {}) {
  for (const auto& [key, value] : {std::pair{"@STAMP@", stamp}, std::pair{"@USER@", user}}) {
    for (std::size_t at; (at = text.find(key)) != std::string::npos;)
      text.replace(at, std::string_view(key).size(), value);
  }
  std::ofstream(path) << text;
  chmod(path.c_str(), 0600);
}

// A home whose configuration records a check an hour ago, as after a day of normal use, so the
// measured runs neither create the configuration nor start an update check over the network.
// With `logged_in`, the configuration also names a current platform user with a file of its own,
// as a login leaves it: the program then finds that file at start, under a name derived from the
// user's ID (the first bytes of its SHA-256, here that of "u1"). With `history` entries in
// path_history, one directory each, as runs in that many directories leave behind.
std::string MakeHome(bool logged_in, int history = 0) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "startup-bench-XXXXXX").string();
  const std::string home = mkdtemp(tmpl.data());
  const std::string dir = home + "/.plovets";
  mkdir(dir.c_str(), 0700);
  const std::time_t hour_ago = std::time(nullptr) - 3600;
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&hour_ago));
  if (!logged_in) {
    std::ofstream config(dir + "/plovets.json");
    config << R"({"version": "1", "urls": {}, "last_version_check": ")" << stamp << '"';
    if (history > 0) {
      config << R"(, "path_history": {)";
      for (int i = 0; i < history; ++i) {
        config << (i == 0 ? "" : ",") << R"("/home/user/src/project-)" << i
               << R"(": {"url": "https://api.example.test", "org": "acme", "plovet": "dev-)" << i
               << R"(", "last_used": ")" << stamp << R"("})";
      }
      config << '}';
    }
    config << '}';
    return home;
  }
  mkdir((dir + "/users").c_str(), 0700);
  const std::string user = dir + "/users/u1-bb82030dbc2bcaba";
  WriteFile(dir + "/plovets.json", R"({
  "version": "1",
  "current_selection": {"url": "https://api.example.test", "org": "acme"},
  "urls": {},
  "users": [
    {"id": "u1", "email": "a@b.c", "config_path": "@USER@.json", "token_path": "@USER@.token.enc"}
  ],
  "current_user": "u1",
  "last_version_check": "@STAMP@"
})",
            stamp, user);
  WriteFile(user + ".json", R"({
  "version": "1",
  "urls": {
    "https://api.example.test": {
      "url": "https://api.example.test",
      "orgs": {
        "acme": {
          "name": "acme",
          "keyring_key": "plovets:org:https://api.example.test:acme",
          "token_added_at": "2024-05-01T12:34:56.123456789+02:00",
          "plovets": {"acme": {"name": "acme"}}
        }
      }
    }
  }
})",
            stamp);
  return home;
}

constexpr int kHistoryEntries = 16000;

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  const char* binary = std::getenv("PLOVET_BENCH_BINARY");
  const std::string plovet = binary != nullptr ? binary : PLOVET_BINARY;
  const std::string homes[3] = {MakeHome(false), MakeHome(true), MakeHome(false, kHistoryEntries)};
  const char* const home_labels[2] = {"no user", "logged in"};
  std::vector<std::string> env_strings[3] = {MakeEnv(homes[0], false), MakeEnv(homes[1], false),
                                             MakeEnv(homes[2], false)};
  std::vector<char*> envs[3] = {Pointers(env_strings[0]), Pointers(env_strings[1]),
                                Pointers(env_strings[2])};

  std::vector<Program> programs = {{"/bin/true", {"/bin/true"}, ""}};
  for (int h = 0; h < 2; ++h) {
    const std::string suffix = std::string(" (") + home_labels[h] + ")";
    programs.push_back({"plovet --version" + suffix, {plovet, "--version"}, "plovet version ", h});
    // The page is written to standard output directly: the pager's start is not the program's.
    programs.push_back(
        {"plovet help exec" + suffix, {plovet, "--no-pager", "help", "exec"}, "exec", h});
  }
  const std::size_t history_index = programs.size();
  programs.push_back(
      {"plovet --version (16000 dirs)", {plovet, "--version"}, "plovet version ", 2});
  const auto kubectl = FindOnPath("kubectl");
  if (kubectl) {
    programs.push_back({"kubectl version --client", {*kubectl, "version", "--client"}, "Client"});
  }

  for (int i = 0; i < repeats + 1; ++i) {
    for (auto& p : programs) {
      if (!p.failure.empty()) continue;
      const auto start = Clock::now();
      auto r = Run(p.argv, envs[p.home]);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (!r) {
        p.failure = "cannot start";
      } else if (r->status != 0 || !r->out.starts_with(p.expect_prefix)) {
        p.failure = "exit status " + std::to_string(r->status) + ", output " +
                    std::to_string(r->out.size()) + " bytes";
      } else if (i > 0) {
        // The first round warms the page cache and is not counted.
        p.millis.push_back(ms);
      }
    }
  }

  const double base = Median(programs[0].millis);
  std::printf("%d runs each, median wall time per process start (HOME=%s, %s)\n\n", repeats,
              homes[0].c_str(), homes[1].c_str());
  std::printf("%-38s %10s %12s\n", "program", "median ms", "x /bin/true");
  for (const auto& p : programs) {
    if (!p.failure.empty()) {
      std::printf("%-38s skipped: %s\n", p.label.c_str(), p.failure.c_str());
      continue;
    }
    const double m = Median(p.millis);
    std::printf("%-38s %10.3f %12.2f\n", p.label.c_str(), m, base > 0 ? m / base : 0);
  }
  if (programs[history_index].failure.empty() && programs[1].failure.empty()) {
    const double ratio = Median(programs[history_index].millis) / Median(programs[1].millis);
    std::printf("\nplovet --version with %d path_history entries / with none: %.2f\n",
                kHistoryEntries, ratio);
    plovet::bench::TableRow("plovet --version, 16000 path_history entries / none",
                            plovet::bench::Num(Median(programs[history_index].millis), 1, "ms"),
                            "none " + plovet::bench::Num(Median(programs[1].millis), 1, "ms"),
                            ratio, "<= 2.00");
  }
  if (kubectl && programs.back().failure.empty()) {
    const double reference = Median(programs.back().millis);
    std::printf("\n");
    for (int h = 0; h < 2; ++h) {
      const Program& version = programs[1 + 2 * h];
      if (!version.failure.empty()) continue;
      const double ratio = Median(version.millis) / reference;
      const std::string measure =
          std::string("plovet --version (") + home_labels[h] + ") / kubectl version --client";
      std::printf("%s: %.2f\n", measure.c_str(), ratio);
      plovet::bench::TableRow(measure, plovet::bench::Num(Median(version.millis), 1, "ms"),
                              "kubectl " + plovet::bench::Num(reference, 1, "ms"), ratio,
                              "<= 0.15");
    }
  }

  // How many shared objects each plovet start initialises (the dynamic loader's own count).
  std::printf("\nshared objects initialised (LD_DEBUG=libs \"calling init\" lines):\n");
  for (const auto& p : programs) {
    if (p.argv[0] != plovet || p.home == 2) continue;
    auto debug_strings = MakeEnv(homes[p.home], true);
    auto debug_env = Pointers(debug_strings);
    const std::string log = homes[p.home] + "/ld-debug.txt";
    if (!Run(p.argv, debug_env, log)) continue;
    std::ifstream in(log);
    int count = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.find("calling init:") != std::string::npos) ++count;
    }
    std::printf("  %-36s %d\n", p.label.c_str(), count);
  }
  for (const auto& home : homes)
    std::filesystem::remove_all(home);
  return 0;
}

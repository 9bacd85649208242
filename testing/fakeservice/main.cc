// plovet-fake-service: runs the local stand-in for the hosted service until SIGINT or SIGTERM.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <boost/asio/ip/address_v4.hpp>
#include <openssl/rand.h>

#include "lib/base/duration.h"
#include "macaroon/zamrix/zamrix.h"
#include "testing/discharge/discharge_server.h"
#include "testing/discharge/platform_token.h"
#include "testing/fakeservice/admin_route.h"
#include "testing/fakeservice/control_route.h"
#include "testing/fakeservice/exec_post_route.h"
#include "testing/fakeservice/exec_route.h"
#include "testing/fakeservice/exec_script_admin.h"
#include "testing/fakeservice/fake_service.h"
#include "testing/fakeservice/platform_admin.h"
#include "testing/fakeservice/platform_routes.h"
#include "testing/fakeservice/plovet_routes.h"
#include "testing/fakeservice/proxy_route.h"
#include "testing/fakeservice/release_store.h"
#include "testing/fakeservice/status_feed.h"

namespace {

constexpr std::string_view kUsage =
    R"(Usage: plovet-fake-service [--port N] [--tls] [--unix PATH] [--data-dir DIR]
                          [--require-token TOKEN | --require-token-file FILE]
                          [--run-commands] [--no-sandbox] [--plovet-address ADDR]
                          [--plovet-version V] [--detach-grace DURATION]
                          [--admin-secret-file FILE]

A local stand-in for the plovets service, for tests and demos. It is not a real service:
it keeps plovets in memory and their files in a local folder, runs commands (only with
--run-commands) on this machine, and listens on 127.0.0.1 only.

Each plovet created through the API gets a file tree under the data folder laid out like a
small Linux machine (/home/plovet is its home and default working directory, and its console
program is /.plovet/bin/plovet-console). The file API works on that tree. With --run-commands
each plovet is a small machine of its own: its commands run with the tree as their "/" (this
machine's /usr and /etc read-only), with a network of their own (127.0.0.1 and localhost there
are the plovet's), their own process IDs and /proc, and the plovet's name as host name; the
proxy and control relays connect inside that network, and ports that a session's processes
listen on are announced to it. This needs bubblewrap and root; where it cannot run,
--run-commands is refused: the reason goes to standard output and standard error and the exit
status is 1, unless --no-sandbox is given too. With --no-sandbox commands run on this machine
with their working directory and HOME inside the tree, and a warning saying so goes to
standard error at the start and to standard output after the URL line. Unknown plovets get 404
on every per-plovet route.

It prints its base URL (http://127.0.0.1:PORT, or https:// with --tls) as the first line of
standard output, then one line per request on standard error, and runs until interrupted.

  --port N                 listen on port N (default: a free port)
  --tls                    serve https with a throwaway test CA; its file is printed on stderr
  --unix PATH              also serve HTTP on a Unix-domain socket at PATH
  --data-dir DIR           keep the plovets' trees and checkpoints under DIR (default: a
                           temporary folder removed at exit); records live in memory
  --require-token TOKEN    accept only this bearer token (default: any non-empty token)
  --require-token-file F   the same, with the token read from file F (first line); the
                           environment variable PLOVET_STAND_IN_TOKEN works the same way
  --run-commands           run the commands that exec and control connections ask for, as
                           this user on this machine (default: answer them with a note and
                           exit status 126)
  --no-sandbox             with --run-commands: run commands on this machine itself, without
                           machines of their own (a warning says so)
  --platform-require-visit keep CLI sessions of the stand-in platform open until their
                           auth_url is visited (as a browser opener does)
  --plovet-address ADDR    without machines of their own: the loopback address a plovet's
                           "localhost" stands for in proxied streams (default 127.0.0.2)
  --plovet-version V       send "Plovet-Version: V" on every answer
  --detach-grace DURATION  how long a terminal session without a connection keeps running
                           (default 10m)
  --admin-secret-file F    write the administration secret to file F (mode 0600) instead of
                           printing it on standard error
  --help                   show this help

The administration route under /_stand-in/ scripts the running service for tests (one-shot
answers, refused or dropped upgrades, dropped exec connections, messages into sessions, the
request log as JSON); every request there must carry the secret in "X-Stand-In-Secret".
The proxy and control WebSockets connect proxied streams to loopback targets only.

A stand-in login platform lives under /_platform (point a test build of plovet at it with
PLOVET_TEST_PLATFORM_URL=<base URL>/_platform): CLI sessions approved at the first poll with
the token "qy6_stand-in-platform-token", the viewer query and token introspection with one
organisation, "stand-in-org". PUT /_stand-in/platform scripts it: {"organizations": [{"slug",
"name", "invite_code"}]} lists several (a token for one with an invite code needs that code),
{"graphql_errors": true} fails the viewer query, {"discharge": true} makes logins give a token
whose organisations are listed only once its third-party discharge was fetched (from a
discharge service this process starts on another loopback port).
)";

constexpr const char* kTokenEnv = "PLOVET_STAND_IN_TOKEN";

int UsageError(const std::string& msg) {
  std::cerr << "plovet-fake-service: " << msg << "\n"
            << kUsage << plovet::fakeservice::kReleaseStoreUsage;
  return 2;
}

// The first line of `path`, or nullopt when it cannot be read.
std::optional<std::string> FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
    line.pop_back();
  return line;
}

std::string RandomSecret() {
  unsigned char raw[24];
  if (RAND_bytes(raw, sizeof raw) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : raw) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

// A request target for the log on standard error: the values of "env" parameters (exec
// environments) may hold secrets and are masked.
std::string LoggedTarget(const std::string& target) {
  std::string out;
  std::size_t i = 0;
  while (i < target.size()) {
    const std::size_t sep = target.find_first_of("?&", i);
    const std::size_t end = sep == std::string::npos ? target.size() : sep;
    std::string part = target.substr(i, end - i);
    if (i > 0 && part.starts_with("env=")) part = "env=***";
    out += part;
    if (sep != std::string::npos) out += target[sep];
    i = end + 1;
  }
  return out;
}

bool WriteSecretFile(const std::string& path, const std::string& secret) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string text = secret + "\n";
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                  ::fchmod(fd, 0600) == 0;
  return ::close(fd) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fsv = plovet::fakeservice;
  // Descriptors this process was started with (a test harness's log, its pipes) stay out of
  // the plovets' commands, like every descriptor the service opens itself.
  (void)::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  // The release store's flags are taken out first; it is served below /client.
  auto releases = fsv::ReleaseStoreFromArgs(argc, argv);
  if (!releases.ok()) return UsageError(releases.error().Message());
  fsv::StartOptions options;
  std::string require_token;
  std::string token_file;
  std::string unix_path;
  std::string data_dir;
  std::string plovet_address = "127.0.0.2";
  std::string plovet_version;
  std::string secret_file;
  auto grace = std::chrono::milliseconds(std::chrono::minutes(10));
  bool run_commands = false;
  bool platform_require_visit = false;
  bool sandbox = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage << plovet::fakeservice::kReleaseStoreUsage;
      return 0;
    } else if (arg == "--run-commands") {
      run_commands = true;
    } else if (arg == "--platform-require-visit") {
      platform_require_visit = true;
    } else if (arg == "--no-sandbox") {
      sandbox = false;
    } else if (arg == "--tls") {
      options.tls = true;
    } else if (arg == "--port") {
      if (!value(v)) return UsageError("--port needs a value");
      char* end = nullptr;
      const long port = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || port < 0 || port > 65535) {
        return UsageError("invalid port: " + v);
      }
      options.port = static_cast<std::uint16_t>(port);
    } else if (arg == "--require-token") {
      if (!value(require_token) || require_token.empty()) {
        return UsageError("--require-token needs a non-empty value");
      }
    } else if (arg == "--require-token-file") {
      if (!value(token_file) || token_file.empty()) {
        return UsageError("--require-token-file needs a path");
      }
    } else if (arg == "--unix") {
      if (!value(unix_path) || unix_path.empty()) return UsageError("--unix needs a path");
    } else if (arg == "--data-dir") {
      if (!value(data_dir) || data_dir.empty()) return UsageError("--data-dir needs a path");
    } else if (arg == "--plovet-address") {
      boost::system::error_code ec;
      if (!value(plovet_address) ||
          !boost::asio::ip::make_address_v4(plovet_address, ec).is_loopback() || ec) {
        return UsageError("--plovet-address needs an IPv4 loopback address (127.x.x.x)");
      }
    } else if (arg == "--plovet-version") {
      if (!value(plovet_version) || plovet_version.empty()) {
        return UsageError("--plovet-version needs a value");
      }
    } else if (arg == "--detach-grace") {
      if (!value(v)) return UsageError("--detach-grace needs a duration");
      auto d = plovet::base::ParseDuration(v);
      if (!d.ok() || d->count() < 0) return UsageError("invalid duration: " + v);
      grace = std::chrono::duration_cast<std::chrono::milliseconds>(*d);
    } else if (arg == "--admin-secret-file") {
      if (!value(secret_file) || secret_file.empty()) {
        return UsageError("--admin-secret-file needs a path");
      }
    } else {
      return UsageError("unknown argument: " + std::string(arg));
    }
  }
  if (!token_file.empty()) {
    if (!require_token.empty()) {
      return UsageError("give --require-token or --require-token-file, not both");
    }
    auto t = FirstLine(token_file);
    if (!t || t->empty()) return UsageError("no token in " + token_file);
    require_token = *t;
  } else if (const char* env = std::getenv(kTokenEnv); require_token.empty() && env && *env) {
    require_token = env;
  }
  const std::string secret = RandomSecret();
  if (secret.empty()) {
    std::cerr << "plovet-fake-service: no random bytes for the administration secret\n";
    return 1;
  }

  // Block the stop signals in every thread; the main thread waits for them below. Commands
  // start with the default dispositions and an empty mask again.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  fsv::FakeService service;
  auto plovets = std::make_shared<fsv::PlovetState>(
      fsv::PlovetStateOptions{.data_dir = data_dir,
                              .known_plovets_only = true,
                              .sandbox = run_commands && sandbox,
                              .quiet_fallback = true,
                              .localhost_address = plovet_address});
  // Commands outside a machine of their own see this machine's "/" and run as this user: only
  // when asked for by name, and never without the user seeing a word about it. Standard error
  // is often sent to a log, so the words go to standard output as well, where the URL is read.
  std::string host_warning;
  if (run_commands && !plovets->Sandboxed()) {
    if (sandbox) {
      const std::string refusal =
          "plovet-fake-service: refusing --run-commands: plovets cannot have machines of their "
          "own here (bubblewrap needs to make namespaces, as root), so their commands would run "
          "on this machine itself, as this user; give --no-sandbox as well to allow that\n";
      std::cerr << refusal << std::flush;
      std::cout << refusal << std::flush;
      return 1;
    }
    host_warning =
        "plovet-fake-service: warning: --no-sandbox: commands run on this machine itself, as "
        "this user, with this machine's \"/\" (only their working directory and HOME are in the "
        "plovet's tree)\n";
    std::cerr << host_warning << std::flush;
  }
  plovets->Registry().SetDetachGrace(grace);
  fsv::RegisterPlovetRoutes(service, plovets);
  fsv::PlatformStandIn platform(service);
  if (platform_require_visit) platform.SetScript(fsv::PlatformScript{.require_visit = true});
  auto exec_settings = std::make_shared<fsv::ExecScriptSettings>();
  fsv::InstallExecRoute(
      service, fsv::ExecRouteOptions{
                   .script = [exec_settings](const fsv::Request&) { return exec_settings->Get(); },
                   .world = plovets,
                   .run_commands = run_commands});
  fsv::InstallProxyRoute(service, fsv::ProxyRouteOptions{.world = plovets});
  (*releases)->Install(service);
  fsv::ControlOptions control;
  control.world = plovets;
  if (!run_commands) {
    // Anyone who reaches the loopback port could otherwise run commands as this user.
    control.script = [](const fsv::ControlOperation& op) {
      fsv::ControlScript sc;
      if (op.kind == fsv::ControlOperation::Kind::kExec && op.exec.session_id.empty()) {
        sc.frames = fsv::NotRunFrames(op.exec.tty);
      }
      return sc;
    };
  }
  (void)fsv::InstallControlRoute(service, std::move(control));
  fsv::InstallAdminRoute(service, fsv::AdminOptions{.secret = secret, .world = plovets});
  fsv::InstallExecScriptAdmin(service, secret, exec_settings);
  (void)fsv::InstallExecPostRoute(
      service, {.world = plovets, .run_commands = run_commands, .admin_secret = secret});
  fsv::InstallStatusAdminRoute(service, fsv::AdminOptions{.secret = secret, .world = plovets});
  fsv::InstallTokenRoute(service, platform);
  // The third party of tokens that need a discharge, started when a test first asks for one.
  std::mutex discharge_mu;
  std::unique_ptr<plovet::discharge::DischargeServer> discharge_server;
  int discharge_tickets = 0;
  auto make_discharge_need = [&]() -> plovet::base::Result<fsv::DischargeNeed> {
    const std::lock_guard lock(discharge_mu);
    if (!discharge_server) {
      auto started = std::make_unique<plovet::discharge::DischargeServer>();
      if (auto err = started->Start(/*tls=*/false)) return err;
      discharge_server = std::move(started);
    }
    const std::string ticket = "stand-in-ticket-" + std::to_string(++discharge_tickets);
    return fsv::DischargeNeed{.token = plovet::discharge::TokenNeedingDischarge(
                                  plovet::macaroon::zamrix::Locations{}.permission,
                                  discharge_server->Location("tp"), ticket),
                              .discharged = plovet::discharge::FullyDischarged};
  };
  fsv::InstallPlatformAdmin(
      service,
      {.secret = secret, .platform = &platform, .make_discharge_need = make_discharge_need});
  if (!require_token.empty()) service.RequireToken(require_token);
  if (!plovet_version.empty()) service.SetPlovetVersion(plovet_version);
  service.OnRequestServed([](const fsv::Request& req, int status) {
    // Method, target and status only: header values may carry tokens.
    std::fprintf(stderr, "%s %s %d\n", req.method.c_str(), LoggedTarget(req.target).c_str(),
                 status);
    std::fflush(stderr);
  });
  if (auto err = service.Start(options)) {
    std::cerr << "plovet-fake-service: " << err.Message() << "\n";
    return 1;
  }
  if (!unix_path.empty()) {
    if (auto err = service.StartUnix(unix_path)) {
      std::cerr << "plovet-fake-service: " << err.Message() << "\n";
      return 1;
    }
  }
  if (!secret_file.empty() && !WriteSecretFile(secret_file, secret)) {
    std::cerr << "plovet-fake-service: cannot write the administration secret to " << secret_file
              << "\n";
    return 1;
  }
  // Written before the URL line, so a caller that has read the URL finds these too.
  if (options.tls) std::cerr << "test CA certificate: " << service.CACertPEMPath() << std::endl;
  if (!unix_path.empty()) std::cerr << "unix socket: " << unix_path << std::endl;
  if (secret_file.empty()) std::cerr << "admin secret: " << secret << std::endl;
  std::cout << service.BaseURL() << std::endl;
  if (!host_warning.empty()) std::cout << host_warning << std::flush;

  int sig = 0;
  sigwait(&stop_signals, &sig);
  // The plovets' commands end first: a connection's thread that waits for a command's end (the
  // answer of an HTTP POST exec lasts as long as its command) then ends too, and stopping the
  // service does not wait for a command that never ends. Those started meanwhile end after.
  plovets->EndAll();
  service.Stop();
  if (discharge_server) discharge_server->Stop();
  plovets->EndAll();
  return 0;
}

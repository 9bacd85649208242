// plovet-fake-service: runs the local stand-in for the hosted service until SIGINT or SIGTERM.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

#include "testing/fakeservice/control_route.h"
#include "testing/fakeservice/fake_service.h"
#include "testing/fakeservice/plovet_routes.h"
#include "testing/fakeservice/proxy_route.h"
#include "testing/fakeservice/release_store.h"

namespace {

constexpr std::string_view kUsage =
    R"(Usage: plovet-fake-service [--port N] [--tls] [--require-token TOKEN] [--unix PATH]
                          [--data-dir DIR] [--run-commands]

A local stand-in for the plovets service, for tests and demos. It is not a real service:
it keeps plovets in memory and their files in a local folder, runs nothing remotely and
listens on 127.0.0.1 only.

It prints its base URL (http://127.0.0.1:PORT, or https:// with --tls) as the first line of
standard output, then one line per request on standard error, and runs until interrupted.

  --port N                 listen on port N (default: a free port)
  --tls                    serve https with a throwaway test CA; its file is printed on stderr
  --require-token TOKEN    accept only this bearer token (default: any non-empty token)
  --unix PATH              also serve HTTP on a Unix-domain socket at PATH
  --data-dir DIR           keep each plovet's files under DIR (default: a temporary folder
                           removed at exit); plovets and checkpoints live in memory
  --run-commands           run the commands that control connections ask for, as this user
                           on this machine (default: answer them with exit status 126)
  --help                   show this help

The proxy and control WebSockets connect proxied streams to loopback targets only.
)";

int UsageError(const std::string& msg) {
  std::cerr << "plovet-fake-service: " << msg << "\n"
            << kUsage << plovet::fakeservice::kReleaseStoreUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The release store's flags are taken out first; it is served below /client.
  auto releases = plovet::fakeservice::ReleaseStoreFromArgs(argc, argv);
  if (!releases.ok()) return UsageError(releases.error().Message());
  plovet::fakeservice::StartOptions options;
  std::string require_token;
  std::string unix_path;
  std::string data_dir;
  bool run_commands = false;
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
    } else if (arg == "--unix") {
      if (!value(unix_path) || unix_path.empty()) return UsageError("--unix needs a path");
    } else if (arg == "--data-dir") {
      if (!value(data_dir) || data_dir.empty()) return UsageError("--data-dir needs a path");
    } else {
      return UsageError("unknown argument: " + std::string(arg));
    }
  }

  // Block the stop signals in every thread; the main thread waits for them below.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  plovet::fakeservice::FakeService service;
  auto plovets = std::make_shared<plovet::fakeservice::PlovetState>(data_dir);
  plovet::fakeservice::RegisterPlovetRoutes(service, plovets);
  plovet::fakeservice::InstallProxyRoute(service);
  (*releases)->Install(service);
  plovet::fakeservice::ControlOptions control;
  if (!run_commands) {
    // Anyone who reaches the loopback port could otherwise run commands as this user.
    control.script = [](const plovet::fakeservice::ControlOperation& op) {
      using plovet::fakeservice::WsMessage;
      plovet::fakeservice::ControlScript sc;
      if (op.kind == plovet::fakeservice::ControlOperation::Kind::kExec &&
          op.exec.session_id.empty()) {
        const std::string note = "plovet-fake-service: commands are not run without --run-commands";
        sc.frames = {{WsMessage::Kind::kBinary, op.exec.tty ? note + "\r\n" : "\x02" + note + "\n"},
                     {WsMessage::Kind::kText, R"({"exit_code":126,"type":"exit"})"}};
      }
      return sc;
    };
  }
  (void)plovet::fakeservice::InstallControlRoute(service, std::move(control));
  if (!require_token.empty()) service.RequireToken(require_token);
  service.OnRequestServed([](const plovet::fakeservice::Request& req, int status) {
    // Method, target and status only: header values may carry tokens.
    std::fprintf(stderr, "%s %s %d\n", req.method.c_str(), req.target.c_str(), status);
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
  // Written before the URL line, so a caller that has read the URL finds these too.
  if (options.tls) std::cerr << "test CA certificate: " << service.CACertPEMPath() << std::endl;
  if (!unix_path.empty()) std::cerr << "unix socket: " << unix_path << std::endl;
  std::cout << service.BaseURL() << std::endl;

  int sig = 0;
  sigwait(&stop_signals, &sig);
  service.Stop();
  return 0;
}

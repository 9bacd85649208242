// `plovet proxy`: argument checks through the command tree, port mode against the stand-in, the
// busy-port diagnosis with the real tools, and the standard-stream proxy over pipes.
#include "client/commands/proxy/proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "client/commands/program/root.h"
#include "client/commands/proxy/proxy_holder.h"
#include "client/commands/proxy/proxy_stdio.h"
#include "client/commands/shared/commands_fixture.h"
#include "client/commands/shared/errors.h"
#include "client/config/config.h"
#include "lib/base/child_process.h"
#include "lib/base/tuning.h"
#include "sdk/client.h"
#include "sdk/plovet.h"
#include "testing/fakeservice/fake_service.h"
#include "testing/fakeservice/proxy_route.h"

namespace plovet::commands {
namespace {

namespace fs = std::filesystem;

// A loopback listener on a free port; `Port()` tells which.
struct Listener {
  int fd = -1;
  Listener() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(fd, 8), 0);
  }
  ~Listener() { ::close(fd); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  [[nodiscard]] int Port() const {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
  }
};

int FreePort() {
  const Listener l;
  return l.Port();
}

bool CanBind(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

class ProxyCommandTest : public testing::CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    ASSERT_FALSE(svc.Start());
    fakeservice::InstallProxyRoute(svc);
    env.Set("PLOVET_TOKEN", "qz7_proxy_token");
    env.Set("PLOVET_URL", svc.BaseURL());
  }
  base::Error Run(std::vector<std::string> args) {
    tree = NewCmdRoot(gctx, {.out = &out_stream, .err = &err_stream});
    args.insert(args.begin(), "proxy");
    auto r = cli::Execute(*tree.root, base::Context::Background(), args);
    return r.error;
  }
  fakeservice::FakeService svc;
  RootCommand tree;
};

TEST_F(ProxyCommandTest, RefusesBadCommandLinesAsUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{}, "proxy requires at least one port number"},
      {{"-W", ""}, "stdio forwarding requires an address (e.g., -W 8080 or -W localhost:8080)"},
      {{"--stdio", "  "},
       "stdio forwarding requires an address (e.g., -W 8080 or -W localhost:8080)"},
      {{"-W", "22", "8080"}, "stdio forwarding does not accept additional port arguments"},
      {{"--ssh", "8080"}, "stdio forwarding does not accept additional port arguments"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const base::Error err = Run(c.args);
    ASSERT_TRUE(err);
    EXPECT_EQ(err.Message(), c.text);
    EXPECT_NE(base::As<UsageError>(err), nullptr);
  }
  // The parser refuses the exclusive pairs before the command runs.
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"--ssh", "-W", "22"}, {"--ssh", "--control"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const base::Error err = Run(args);
    ASSERT_TRUE(err);
    EXPECT_NE(err.Message().find("ssh"), std::string::npos) << err.Message();
    EXPECT_NE(base::As<UsageError>(err), nullptr);
  }
  EXPECT_TRUE(svc.Requests().empty());
}

TEST_F(ProxyCommandTest, BadMappingsFailBeforeAnyOutput) {
  struct Case {
    std::string word;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"0", "invalid port number: 0"},
      {"65536", "invalid port number: 65536"},
      {"web", "invalid port number: web"},
      {"1:2:3", "invalid port mapping format: 1:2:3 (expected LOCAL:REMOTE)"},
      {"8080:", "invalid remote port number: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const base::Error err = Run({"-s", "box", c.word});
    ASSERT_TRUE(err);
    EXPECT_EQ(err.Message(), c.text);
    EXPECT_EQ(base::As<UsageError>(err), nullptr);
  }
  EXPECT_EQ(out_stream.str(), "");
}

TEST_F(ProxyCommandTest, ABusySecondPortClosesTheFirstAgainAndNamesTheSecond) {
  const int first = FreePort();
  const Listener busy;
  const base::Error err =
      Run({"-s", "box", std::to_string(first), std::to_string(busy.Port()) + ":80"});
  ASSERT_TRUE(err);
  // The holder is this test program, not plovet: only the wrapped failure.
  const std::string port = std::to_string(busy.Port());
  EXPECT_EQ(
      err.Message().rfind("failed to create proxy sessions: failed to create proxy for port " +
                              port + ": failed to listen on port " + port + ": ",
                          0),
      0u)
      << err.Message();
  EXPECT_TRUE(base::IsErrno(err, EADDRINUSE));
  EXPECT_TRUE(CanBind(first));
  EXPECT_EQ(out_stream.str(),
            // An organisation from the environment alone has no name.
            "\nProxying through plovet box...\n  Port " + std::to_string(first) +
                ": localhost:" + std::to_string(first) + " -> remote:" + std::to_string(first) +
                "\n  Port mapping: localhost:" + std::to_string(busy.Port()) + " -> remote:80\n\n");
}

TEST(FormatProxyPortsError, NamesAHolderThatRunsThisProgramOnly) {
  const base::Error busy = base::Wrap(base::FromErrno(EADDRINUSE), "failed to listen on port 9");
  const std::vector<plovets::PortMapping> mappings = {{.LocalPort = 8, .RemotePort = 8},
                                                      {.LocalPort = 9, .RemotePort = 9}};
  std::vector<int> asked;
  auto detect = [&](const base::Context&,
                    int port) -> base::Result<std::optional<LocalPortHolder>> {
    asked.push_back(port);
    if (port == 8) return base::New("lsof: exit status 1");
    return std::optional<LocalPortHolder>(LocalPortHolder{.PID = "42", .Command = "Plovet.exe"});
  };
  base::Error err = FormatProxyPortsError({}, busy, mappings, detect, "/usr/local/bin/plovet");
  EXPECT_EQ(err.Message(),
            "failed to create proxy sessions: local port 9 is already in use by another plovet "
            "process (pid 42, command \"Plovet.exe\"). A running `plovet exec` has auto-forwarded "
            "this port; stop that plovet exec or restart it with `--no-port-forward`\n" +
                busy.Message());
  EXPECT_EQ(asked, (std::vector<int>{8, 9}));

  err = FormatProxyPortsError({}, busy, mappings, detect, "/usr/bin/other");
  EXPECT_EQ(err.Message(), "failed to create proxy sessions: " + busy.Message());
  // Another failure never runs the detection.
  asked.clear();
  err = FormatProxyPortsError({}, base::New("boom"), mappings, detect, "plovet");
  EXPECT_EQ(err.Message(), "failed to create proxy sessions: boom");
  EXPECT_TRUE(asked.empty());
}

class DetectLocalPortHolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/proxy-tools-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }
  void Stub(const std::string& name, const std::string& body) {
    const std::string path = dir + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
  }
  std::string dir;
};

TEST_F(DetectLocalPortHolderTest, FindsThisProcessWithTheRealTools) {
  const Listener l;
  base::MapEnv env;
  env.Set("PATH", "/usr/sbin:/usr/bin:/sbin:/bin");
  auto holder = DetectLocalPortHolder({}, l.Port(), env);
  if (!base::FindProgram("lsof", env).ok() && !base::FindProgram("ss", env).ok()) {
    GTEST_SKIP() << "neither lsof nor ss is installed";
  }
  ASSERT_TRUE(holder.ok()) << holder.error().Message();
  ASSERT_TRUE(holder->has_value());
  EXPECT_EQ((*holder)->PID, std::to_string(::getpid()));
  EXPECT_TRUE((*holder)->MatchesProcessName(program_invocation_name));
}

TEST_F(DetectLocalPortHolderTest, FallsBackFromSsToNetstatAndStopsAtAFailure) {
  base::MapEnv env;
  env.Set("PATH", dir);
  // No tool at all: no holder, no failure.
  auto holder = DetectLocalPortHolder({}, 8080, env);
  ASSERT_TRUE(holder.ok());
  EXPECT_FALSE(holder->has_value());

  Stub("ss", "echo 'LISTEN 0 128 127.0.0.1:9999 0.0.0.0:* users:((\"other\",pid=7,fd=3))'");
  Stub("netstat", "echo 'tcp 0 0 127.0.0.1:8080 0.0.0.0:* LISTEN 4321/plovet'");
  holder = DetectLocalPortHolder({}, 8080, env);
  ASSERT_TRUE(holder.ok());
  ASSERT_TRUE(holder->has_value());
  EXPECT_EQ((*holder)->PID, "4321");
  EXPECT_EQ((*holder)->Command, "plovet");

  // lsof, when present, is the only one asked; its failure is the answer.
  Stub("lsof", "exit 1");
  holder = DetectLocalPortHolder({}, 8080, env);
  EXPECT_FALSE(holder.ok());
}

// The service side of -W: a loopback server that reads until the client's input ends, up to the
// end of an HTTP request's head, or not at all, then answers and closes.
class StdioProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(svc.Start());
    fakeservice::InstallProxyRoute(svc, [this](const fakeservice::Request&) { return script; });
    client =
        plovets::New("tok", {plovets::WithBaseURL(svc.BaseURL()), plovets::WithDisableControl()});
    org = std::make_shared<config::Organization>(
        config::Organization{.name = "acme", .url = svc.BaseURL(), .stateless = true});
    ASSERT_EQ(::pipe2(in_pipe, O_CLOEXEC), 0);
    io.in_fd = in_pipe[0];
    io.out_fd = out_file.fd();
    io.out = &out_stream;
    io.err = &err_stream;
    opts.Org = org;
    opts.Plovet = client->Plovet("box");
    opts.io = &io;
  }
  void TearDown() override {
    if (in_pipe[1] >= 0) ::close(in_pipe[1]);
    ::close(in_pipe[0]);
    if (server.joinable()) server.join();
  }
  // How much of the input a served connection reads before it answers.
  enum class Reads { kNothing, kRequest, kToTheEnd, kAfterTheAnswer };
  // Serves one connection: reads nothing, one request or everything up to the end of its input
  // (which sets saw_end); then writes `answer` and closes. kAfterTheAnswer writes the answer
  // first and then reads to the end.
  void Serve(Reads reads, std::string answer) {
    server = std::thread([this, reads, answer] {
      const int c = ::accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) return;
      char buf[4096];
      std::string reply = answer;
      if (reads == Reads::kAfterTheAnswer) {
        [[maybe_unused]] const ssize_t sent = ::write(c, reply.data(), reply.size());
        reply.clear();
      }
      if (reads != Reads::kNothing) {
        // An end of input that never comes shows in the answer instead of hanging the test.
        const timeval limit{.tv_sec = 20, .tv_usec = 0};
        ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        for (;;) {
          if (reads == Reads::kRequest && received.ends_with("\r\n\r\n")) break;
          const ssize_t n = ::read(c, buf, sizeof buf);
          if (n < 0) reply = "no end of input";
          if (n == 0) saw_end = true;
          if (n <= 0) break;
          received.append(buf, static_cast<std::size_t>(n));
        }
      }
      // A short or failed write shows in the client's view of the answer, which the test checks.
      [[maybe_unused]] const ssize_t sent = ::write(c, reply.data(), reply.size());
      ::close(c);
    });
  }
  void Input(const std::string& text) {
    ASSERT_EQ(::write(in_pipe[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void EndInput() {
    ::close(in_pipe[1]);
    in_pipe[1] = -1;
  }

  fakeservice::FakeService svc;
  fakeservice::ProxyScript script{};
  std::shared_ptr<plovets::Client> client;
  std::shared_ptr<config::Organization> org;
  Listener listener;
  std::thread server;
  std::string received;
  std::atomic<bool> saw_end{false};
  int in_pipe[2] = {-1, -1};
  tui::testing::FileCapture out_file;
  std::ostringstream out_stream;
  std::ostringstream err_stream;
  IOStreams io;
  ProxyOptions opts;
};

TEST_F(StdioProxyTest, InputThatEndsFirstGetsTheWholeAnswerAndTheRemoteCloseEndsItAtOnce) {
  // The target answers once it has read the request, and closes: that ends the forwarding
  // at once, well before the linger would.
  const auto old = std::exchange(base::GetTuning().proxy_linger, std::chrono::seconds(20));
  Serve(Reads::kRequest, std::string(200000, 'a') + "end");
  opts.ForwardStdio = std::to_string(listener.Port());  // a bare port: localhost
  Input("GET / HTTP/1.0\r\n\r\n");
  EndInput();
  const auto start = base::Clock::now();
  const base::Error err = HandleProxyStdio({}, opts);
  const auto took = base::Clock::now() - start;
  base::GetTuning().proxy_linger = old;
  EXPECT_FALSE(err) << err.Message();
  EXPECT_LT(took, std::chrono::seconds(10));
  server.join();
  EXPECT_EQ(received, "GET / HTTP/1.0\r\n\r\n");
  EXPECT_EQ(out_file.Contents(), std::string(200000, 'a') + "end");
  EXPECT_FALSE(saw_end);
}

TEST_F(StdioProxyTest, AReaderOfTheOutputSlowerThanTheLingerStillGetsTheWholeAnswer) {
  // After the end of input the plovet is held back by the reader of standard output, not
  // quiet: the linger does not pass while the answer waits for that reader. Once it has all,
  // the quiet connection is closed, which is the end of input the target sees.
  const auto old = std::exchange(base::GetTuning().proxy_linger, std::chrono::milliseconds(200));
  std::string answer(std::size_t{6} << 20, '\0');
  for (std::size_t k = 0; k < answer.size(); ++k)
    answer[k] = static_cast<char>((k * 131 + k / 4096) & 0xff);
  Serve(Reads::kAfterTheAnswer, answer);
  int out[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  io.out_fd = out[1];
  std::string got;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    char buf[65536];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
      got.append(buf, static_cast<std::size_t>(n));
  });
  opts.ForwardStdio = std::to_string(listener.Port());
  Input("request");
  EndInput();
  const base::Error err = HandleProxyStdio({}, opts);
  base::GetTuning().proxy_linger = old;
  ::close(out[1]);
  reader.join();
  ::close(out[0]);
  EXPECT_FALSE(err) << err.Message();
  EXPECT_EQ(got.size(), answer.size());
  EXPECT_TRUE(got == answer);
  server.join();
  EXPECT_EQ(received, "request");
  EXPECT_TRUE(saw_end);
}

TEST_F(StdioProxyTest, AfterTheEndOfInputAQuietConnectionIsClosedAndThatIsACleanEnd) {
  // The target waits for the end of its input, which it sees only when the linger closes the
  // connection; its answer then reaches nobody.
  const auto old = std::exchange(base::GetTuning().proxy_linger, std::chrono::milliseconds(300));
  Serve(Reads::kToTheEnd, "too late");
  opts.ForwardStdio = std::to_string(listener.Port());
  Input("request");
  EndInput();
  const base::Error err = HandleProxyStdio({}, opts);
  base::GetTuning().proxy_linger = old;
  EXPECT_FALSE(err) << err.Message();
  server.join();
  EXPECT_EQ(received, "request");
  EXPECT_TRUE(saw_end);
  EXPECT_EQ(out_file.Contents(), "");
}

TEST_F(StdioProxyTest, ARemoteCloseEndsWithoutWaitingForInput) {
  Serve(Reads::kNothing, "bye");
  opts.ForwardStdio = "localhost:" + std::to_string(listener.Port());
  const base::Error err = HandleProxyStdio({}, opts);  // standard input stays open
  EXPECT_FALSE(err) << err.Message();
  EXPECT_EQ(out_file.Contents(), "bye");
}

TEST_F(StdioProxyTest, AnAbnormalCloseIsAFailure) {
  script.close_code = 1011;
  Serve(Reads::kNothing, "partial");
  opts.ForwardStdio = ":" + std::to_string(listener.Port());
  const base::Error err = HandleProxyStdio({}, opts);
  ASSERT_TRUE(err);
  EXPECT_NE(err.Message().find("1011"), std::string::npos) << err.Message();
}

TEST_F(StdioProxyTest, BadPortsFailAndCopyNothing) {
  for (const std::string target : {"0", "70000"}) {
    SCOPED_TRACE(target);
    opts.ForwardStdio = target;
    const base::Error err = HandleProxyStdio({}, opts);
    EXPECT_EQ(err.Message(), "failed to establish proxy connection: invalid port in address \":" +
                                 target + "\": must be 1-65535");
  }
  EXPECT_EQ(out_file.Contents(), "");
}

}  // namespace
}  // namespace plovet::commands

// Tests of the plovet-fake-service executable as a user starts it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "testing/fakeservice/test_client.h"
#include "testing/fakeservice/ws_test_client.h"

extern char** environ;

namespace plovet::fakeservice {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// The executable running in the background, its first stdout line read.
class Running {
 public:
  explicit Running(std::vector<std::string> args) {
    char tmpl[] = "/tmp/plovet-fake-stderr-XXXXXX";
    const int err_fd = ::mkstemp(tmpl);
    stderr_path_ = tmpl;
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err_fd, 2);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    args.insert(args.begin(), PLOVET_FAKE_SERVICE_BIN);
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    ::close(err_fd);
    out_ = ::fdopen(out[0], "r");
    char line[512];
    if (out_ != nullptr && std::fgets(line, sizeof line, out_) != nullptr) first_line_ = line;
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
  ~Running() {
    if (pid_ > 0) Terminate();
    if (out_ != nullptr) std::fclose(out_);
    ::unlink(stderr_path_.c_str());
  }
  // Sends SIGTERM and gives the exit status.
  int Terminate() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  [[nodiscard]] std::string URL() const {
    return first_line_.empty() ? "" : first_line_.substr(0, first_line_.size() - 1);
  }
  [[nodiscard]] const std::string& first_line() const { return first_line_; }
  [[nodiscard]] std::string Stderr() const {
    std::ifstream in(stderr_path_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  std::string first_line_;
  std::string stderr_path_;
};

TEST(PlovetFakeService, PrintsItsURLFirstAndLogsRequestsUntilTerminated) {
  Running svc({"--require-token", "sekrit"});
  ASSERT_THAT(svc.first_line(), MatchesRegex("http://127\\.0\\.0\\.1:[0-9]+\n"));
  const auto ok =
      testing::Curl("-o /dev/null -w '%{http_code}' -H 'Authorization: Bearer sekrit' '" +
                    svc.URL() + "/v1/plovets'");
  EXPECT_EQ(ok.out, "200");
  const auto bad =
      testing::Curl("-o /dev/null -w '%{http_code}' -H 'Authorization: Bearer other' '" +
                    svc.URL() + "/v1/plovets'");
  EXPECT_EQ(bad.out, "401");
  EXPECT_EQ(svc.Terminate(), 0);
  const std::string log = svc.Stderr();
  EXPECT_THAT(log, HasSubstr("GET /v1/plovets 200\n"));
  EXPECT_THAT(log, HasSubstr("GET /v1/plovets 401\n"));
  EXPECT_THAT(log, Not(HasSubstr("sekrit")));
}

// One request (its header lines, then its body) on its own connection: the raw answer (the
// head alone for HEAD).
std::string RawRequest(std::uint16_t port, const std::string& head, const std::string& body = "") {
  testing::RawConn c(port);
  if (!c.ok() || !c.Send(head + "\r\n" + body)) return {};
  return head.starts_with("HEAD ") ? c.ReadUntil("\r\n\r\n") : c.ReadResponse();
}

int StatusOf(const std::string& answer) {
  return answer.starts_with("HTTP/1.1 ") ? std::atoi(answer.c_str() + 9) : -1;
}

TEST(PlovetFakeService, EveryPerPlovetRouteAnswersUnknownAndNonUTF8Names404AndKeepsRunning) {
  char dir[] = "/tmp/plovet-fake-main-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string secret_file = std::string(dir) + "/secret";
  Running svc({"--admin-secret-file", secret_file});
  const std::string url = svc.URL();
  ASSERT_FALSE(url.empty());
  const auto port = static_cast<std::uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
  std::string secret;
  std::getline(std::ifstream(secret_file), secret);
  const std::string upgrade =
      "Connection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
  struct Route {
    std::string method;
    std::string path;  // N is the plovet name
    bool ws = false;
  };
  const std::vector<Route> routes = {
      {"GET", "/v1/plovets/N"},
      {"PUT", "/v1/plovets/N"},
      {"DELETE", "/v1/plovets/N"},
      {"HEAD", "/v1/plovets/N/exec"},
      {"GET", "/v1/plovets/N/exec"},
      {"POST", "/v1/plovets/N/exec?cmd=true"},
      {"POST", "/v1/plovets/N/exec/1/kill?signal=TERM"},
      {"GET", "/v1/plovets/N/exec?cmd=true", true},
      {"GET", "/v1/plovets/N/exec/1", true},
      {"GET", "/v1/plovets/N/proxy", true},
      {"GET", "/v1/plovets/N/control", true},
      {"POST", "/v1/plovets/N/checkpoint"},
      {"GET", "/v1/plovets/N/checkpoints"},
      {"GET", "/v1/plovets/N/checkpoints/cp-1"},
      {"DELETE", "/v1/plovets/N/checkpoints/cp-1"},
      {"POST", "/v1/plovets/N/checkpoints/cp-1/restore"},
      {"GET", "/v1/plovets/N/fs/list?path=/"},
      {"GET", "/v1/plovets/N/fs/read?path=/x"},
      {"PUT", "/v1/plovets/N/fs/write?path=/x"},
      {"POST", "/_stand-in/plovets/N/status"},
      {"POST", "/_stand-in/sessions/N/1/text"},
  };
  for (const std::string name : {"ghost", "%FF%FE"}) {
    for (const auto& r : routes) {
      std::string path = r.path;
      path.replace(path.find('N'), 1, name);
      SCOPED_TRACE(r.method + " " + path + (r.ws ? " (upgrade)" : ""));
      const std::string answer =
          RawRequest(port, r.method + " " + path + " HTTP/1.1\r\nHost: x\r\n" +
                               "Authorization: Bearer t\r\nX-Stand-In-Secret: " + secret +
                               "\r\nContent-Length: 0\r\n" + (r.ws ? upgrade : ""));
      EXPECT_EQ(StatusOf(answer), 404) << answer;
      if (r.method == "HEAD") continue;
      const auto body = nlohmann::json::parse(answer.substr(answer.find("\r\n\r\n") + 4), nullptr,
                                              /*allow_exceptions=*/false);
      EXPECT_TRUE(body.is_object()) << answer;
    }
  }
  // The bytes themselves in a target and in a token route's organisation.
  for (const std::string head : {"GET /v1/plovets/\xff\xfe HTTP/1.1\r\nHost: x\r\n",
                                 "POST /v1/organizations/%FF/tokens HTTP/1.1\r\nHost: x\r\n"
                                 "Authorization: ZamV1 \xff\r\nContent-Length: 0\r\n",
                                 "GET /_platform/api/v1/cli_sessions/%FF HTTP/1.1\r\nHost: x\r\n",
                                 "GET /nowhere/%FF HTTP/1.1\r\nHost: x\r\n"}) {
    EXPECT_GT(StatusOf(RawRequest(port, head)), 0) << head;
  }
  const std::string alive = RawRequest(port,
                                       "GET /v1/plovets HTTP/1.1\r\nHost: x\r\n"
                                       "Authorization: Bearer t\r\n");
  EXPECT_EQ(StatusOf(alive), 200) << alive;
  EXPECT_EQ(svc.Terminate(), 0);
  ::unlink(secret_file.c_str());
  ::rmdir(dir);
}

TEST(PlovetFakeService, EveryAdministrationRouteRefusesAWrongOrMissingSecret) {
  Running svc({});
  const std::string url = svc.URL();
  ASSERT_FALSE(url.empty());
  const auto port = static_cast<std::uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
  const std::vector<std::string> routes = {
      "GET requests",           "DELETE requests",        "PUT version",
      "POST answers",           "POST upgrades",          "POST exec/drop",
      "POST sessions/p/1/text", "POST sessions/p/1/port", "PUT session-ids",
      "PUT detach-grace",       "PUT exec/script",        "PUT exec/http-post",
      "GET exec/http-post",     "POST plovets/p/status",  "PUT platform",
  };
  const std::string body = R"({"version":"6.6.6"})";
  for (const std::string secret_line : {"", "X-Stand-In-Secret: wrong\r\n"}) {
    for (const auto& r : routes) {
      const auto blank = r.find(' ');
      SCOPED_TRACE(r + (secret_line.empty() ? " (no secret)" : " (wrong secret)"));
      const std::string answer = RawRequest(
          port,
          r.substr(0, blank) + " /_stand-in/" + r.substr(blank + 1) + " HTTP/1.1\r\nHost: x\r\n" +
              secret_line + "Content-Length: " + std::to_string(body.size()) + "\r\n",
          body);
      EXPECT_EQ(StatusOf(answer), 403) << answer;
    }
  }
  const std::string after =
      RawRequest(port, "GET /v1/plovets HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer t\r\n");
  EXPECT_EQ(StatusOf(after), 200) << after;
  EXPECT_THAT(after, Not(HasSubstr("6.6.6")));
}

TEST(PlovetFakeService, ServesTLSAndAUnixSocketWhenAsked) {
  char dir[] = "/tmp/plovet-fake-main-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string sock = std::string(dir) + "/s";
  {
    Running svc({"--tls", "--unix", sock});
    ASSERT_THAT(svc.first_line(), MatchesRegex("https://127\\.0\\.0\\.1:[0-9]+\n"));
    const std::string err = svc.Stderr();
    const auto at = err.find("test CA certificate: ");
    ASSERT_NE(at, std::string::npos) << err;
    const std::string ca = err.substr(at + 21, err.find('\n', at) - at - 21);
    const auto tls = testing::Curl("-o /dev/null -w '%{http_code}' --cacert " + ca + " '" +
                                   svc.URL() + "/nothing'");
    EXPECT_EQ(tls.out, "404");
    const auto local = testing::Curl("-o /dev/null -w '%{http_code}' --unix-socket " + sock +
                                     " http://localhost/v1/plovets");
    EXPECT_EQ(local.out, "200");
    EXPECT_EQ(svc.Terminate(), 0);
  }
  ::rmdir(dir);
}

TEST(PlovetFakeService, HelpSaysItIsATestToolAndBadArgumentsFail) {
  const auto help = testing::RunCommand(std::string(PLOVET_FAKE_SERVICE_BIN) + " --help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_THAT(help.out, HasSubstr("for tests and demos"));
  EXPECT_THAT(help.out, HasSubstr("not a real service"));
  for (const char* args : {"--port", "--port 70000", "--bogus", "--require-token ''"}) {
    SCOPED_TRACE(args);
    const auto r = testing::RunCommand(std::string(PLOVET_FAKE_SERVICE_BIN) + " " + args + " 2>&1");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_THAT(r.out, HasSubstr("Usage: plovet-fake-service"));
  }
}

TEST(PlovetFakeService, RunsControlCommandsOnlyWhenAsked) {
  const std::string start =
      R"(control:{"args":{"cmd":["echo","ran"],"path":"echo"},"op":"exec","type":"op.start"})";
  struct Case {
    std::vector<std::string> args;
    std::string info;
    std::string out;
    std::string exit;
  };
  const std::vector<Case> cases = {
      {{},
       "",
       "\x02plovet-fake-service: commands are not run without --run-commands\n",
       R"({"exit_code":126,"type":"exit"})"},
      {{"--run-commands"},
       R"({"type":"session_info","session_id":1,"tty":false})",
       "\x01ran\n",
       R"({"exit_code":0,"type":"exit"})"},
  };
  for (const auto& tc : cases) {
    Running svc(tc.args);
    const std::string url = svc.URL();
    const auto port = static_cast<std::uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
    testing::WsClient c;
    // Only plovets that were created exist.
    ASSERT_FALSE(c.Dial(port, "/v1/plovets/box/control"));
    EXPECT_EQ(testing::Curl("-o /dev/null -w '%{http_code}' -H 'Authorization: Bearer t' "
                            "-d '{\"name\":\"box\"}' '" +
                            url + "/v1/plovets'")
                  .out,
              "201");
    testing::WsClient c2;
    ASSERT_TRUE(c2.Dial(port, "/v1/plovets/box/control")) << c2.ec.message();
    ASSERT_TRUE(c2.Text(start));
    if (!tc.info.empty()) {
      EXPECT_EQ(c2.Read(), tc.info);
    }
    EXPECT_EQ(c2.Read(), tc.out);
    EXPECT_EQ(c2.Read(), tc.exit);
    ASSERT_TRUE(c2.Text(R"({"type":"release"})"));
    c2.ws.close(boost::beast::websocket::close_code::normal, c2.ec);
    EXPECT_EQ(svc.Terminate(), 0);
  }
}

}  // namespace
}  // namespace plovet::fakeservice

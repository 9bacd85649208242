// The diagnostics server over a real loopback socket, and the reading of its task dump.
#include "pkg/debugserver/debugserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "lib/base/atomicfile.h"
#include "lib/base/hostport.h"
#include "lib/base/json.h"
#include "lib/base/tasks.h"

namespace plovet::debugserver {
namespace {

namespace fs = std::filesystem;

// The host in `addr` is parsed but not used: the connection goes to loopback on the parsed port.
// The caller owns the returned descriptor. Failures are recorded with EXPECT, since ASSERT works
// only in functions returning void.
int Connect(const std::string& addr) {
  auto hp = base::SplitHostPort(addr);
  EXPECT_TRUE(hp.ok());
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(std::stoi(hp->port)));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  return fd;
}

// The whole answer (status line, header and body) to one request.
std::string Fetch(const std::string& addr, const std::string& method, const std::string& target,
                  const std::string& body = "") {
  const int fd = Connect(addr);
  // The sending side stays open while the answer is read, so Content-Length has to mark where the
  // request ends; an empty body sends 0.
  const std::string req = method + " " + target +
                          " HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) +
                          "\r\n\r\n" + body;
  // MSG_NOSIGNAL turns a write to a closed connection into an error here, where SIGPIPE would end
  // the whole test process.
  EXPECT_EQ(::send(fd, req.data(), req.size(), MSG_NOSIGNAL), static_cast<ssize_t>(req.size()));
  std::string out;
  char buf[4096];
  ssize_t n;
  // Reads until end of stream and not by the answer's own length, so it depends on the server
  // closing the connection after one answer; one kept open would block here.
  while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
    out.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return out;
}

// The header ends at the first blank line, and 4 is the length of that separator. The answer must
// contain it.
std::string BodyOf(const std::string& answer) {
  return answer.substr(answer.find("\r\n\r\n") + 4);
}

// Each task covers one case: 1 does not wait, 7 names a lock in its state, 8 waits long without a
// lock, 9 waits with no duration given, and 12 shows a lock only in its stack ("semacquire").
constexpr std::string_view kDump =
    "task 1 [running]:\n"
    "main\n"
    "\n"
    "task 7 [mutex lock, 2 minutes]:\n"
    "worker\n"
    "Lock\n\tconfig.cc:10\n"
    "\n"
    "task 8 [chan receive, 2 minutes]:\n"
    "reader\n"
    "\n"
    "task 9 [chan receive]:\n"
    "fresh\n"
    "\n"
    "task 12 [IO wait, 3 minutes]:\n"
    "pool\n"
    "wait\n\tx.cc:1 semacquire\n";

TEST(DeadlockReport, SortsLongWaitsByWhetherALockIsInvolved) {
  // With the default of 30s, tasks 7, 8 and 12 (2, 2 and 3 minutes) count as blocked. Tasks 1 and
  // 9 carry no duration, so they appear only in the total of 5.
  EXPECT_EQ(DeadlockReport(kDump, ""),
            R"({"potential_deadlocks":[{"id":7,"state":"mutex lock","duration":"2 minutes",)"
            R"("stack":"worker\nLock\n\tconfig.cc:10\n"},{"id":12,"state":"IO wait",)"
            R"("duration":"3 minutes","stack":"pool\nwait\n\tx.cc:1 semacquire\n"}],)"
            R"("long_blocked":[{"id":8,"state":"chan receive","duration":"2 minutes",)"
            R"("stack":"reader\n"}],"total_tasks":5,"blocked_count":3,"threshold":"30s"})"
            "\n");
  EXPECT_EQ(DeadlockReport(kDump, "bogus"), DeadlockReport(kDump, ""));
  // 150s lies between the two waits: 2 minutes (120s) drops out and 3 minutes (180s) stays. The
  // threshold is echoed in normalised form, "2m30s".
  EXPECT_EQ(DeadlockReport(kDump, "150s"),
            R"({"potential_deadlocks":[{"id":12,"state":"IO wait","duration":"3 minutes",)"
            R"("stack":"pool\nwait\n\tx.cc:1 semacquire\n"}],"long_blocked":[],"total_tasks":5,)"
            R"("blocked_count":1,"threshold":"2m30s"})"
            "\n");
  // With nothing blocked, both lists are still written as empty arrays, not left out.
  EXPECT_EQ(DeadlockReport("task 1 [running]:\nmain\n", "5m"),
            R"({"potential_deadlocks":[],"long_blocked":[],"total_tasks":1,"blocked_count":0,)"
            R"("threshold":"5m0s"})"
            "\n");
}

TEST(ParseTaskStacks, ReadsHeadersStatesAndStacks) {
  // Text before the first header is dropped, and so is the blank line inside a stack. Only the
  // first comma in the brackets splits state from duration, so "no wait, 1 minutes" stays whole.
  const auto tasks = ParseTaskStacks(
      "junk before\ntask 3 [select, no wait, 1 minutes]:\na\n\nb\n"
      "task x [odd]\ntask 4 [,lead]:\n");
  ASSERT_EQ(tasks.size(), 3u);
  EXPECT_EQ(tasks[0].id, 3);
  EXPECT_EQ(tasks[0].state, "select");
  EXPECT_EQ(tasks[0].duration, "no wait, 1 minutes");
  EXPECT_EQ(tasks[0].stack, "a\nb\n");
  // An id that is not a number becomes 0, and the task is still kept.
  EXPECT_EQ(tasks[1].id, 0);
  EXPECT_EQ(tasks[1].state, "odd");
  // A comma at the very start does not split, so the state is never left empty by it.
  EXPECT_EQ(tasks[2].state, ",lead");
  EXPECT_EQ(tasks[2].duration, "");

  // States are counted without their durations, so tasks 8 and 9 both fall under "chan receive".
  const auto states = GetTaskStates(kDump);
  EXPECT_EQ(states, (std::map<std::string, std::int64_t>{
                        {"IO wait", 1}, {"chan receive", 2}, {"mutex lock", 1}, {"running", 1}}));
}

TEST(ParseWaitDuration, ReadsBothNotations) {
  using std::chrono::minutes;
  using std::chrono::seconds;
  EXPECT_EQ(ParseWaitDuration(" 2 minutes "), minutes(2));
  EXPECT_EQ(ParseWaitDuration("1 hour"), std::chrono::hours(1));
  EXPECT_EQ(ParseWaitDuration("45 seconds"), seconds(45));
  EXPECT_EQ(ParseWaitDuration("1m30s"), seconds(90));
  // An unknown unit gives zero even though its number can be read.
  EXPECT_EQ(ParseWaitDuration("3 days"), seconds(0));
  EXPECT_EQ(ParseWaitDuration("soon"), seconds(0));
}

// Pieces are what splitting at line breaks yields, so nine ended lines make ten pieces, the last
// one empty, and fit. Ten ended lines make eleven: the empty piece is cut, and "..." follows the
// tenth line.
TEST(TruncateStack, CutsAfterTenPiecesTheFinalLineBreakIncluded) {
  auto lines = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
      s += "l" + std::to_string(i) + "\n";
    return s;
  };
  EXPECT_EQ(TruncateStack(lines(9), 10), lines(9));
  EXPECT_EQ(TruncateStack(lines(10), 10), lines(10).substr(0, lines(10).size() - 1) + "\n...");
  EXPECT_EQ(TruncateStack(lines(11), 10), lines(10).substr(0, lines(10).size() - 1) + "\n...");
}

TEST(RedactArgs, HidesTokenValuesInBothForms) {
  EXPECT_EQ(RedactArgs({"plovet", "auth", "setup", "--token", "secret", "--platform-token=s2",
                        "--debug", "--", "--token", "remote"}),
            (std::vector<std::string>{"plovet", "auth", "setup", "--token", "REDACTED",
                                      "--platform-token=REDACTED", "--debug", "--", "--token",
                                      "REDACTED"}));
}

TEST(FindSocketUid, MatchesBothEndsOfTheRow) {
  constexpr std::string_view kTable =
      "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout\n"
      "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0 0 1\n"
      "   1: 0100007F:C350 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  1000 0 2\n";
  EXPECT_EQ(FindSocketUid(kTable, "0100007F:C350", "0100007F:1F90"), 1000u);
  // Row 0 has this local address but a zero remote one, because it is the listening socket.
  // Matching on the local address alone would wrongly return its uid 0.
  EXPECT_EQ(FindSocketUid(kTable, "0100007F:1F90", "0100007F:C350"), std::nullopt);
}

// Gives each test its own running server. Port 0 lets the kernel pick a free port, so the address
// must be read after Start. With `peer_uid` left empty, requests go through the real owner lookup.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<DebugServer>(
        "127.0.0.1:0",
        ServerOptions{.args = {"plovet", "exec", "--token", "qz7_secret", "ls"}, .peer_uid = {}});
    ASSERT_FALSE(server->Start());
    addr = server->Addr();
  }
  std::unique_ptr<DebugServer> server;
  std::string addr;
};

TEST_F(ServerTest, AnswersOnTheRealPortWithJson) {
  EXPECT_NE(addr, "127.0.0.1:0");
  ASSERT_FALSE(server->Start());  // a second start changes nothing
  EXPECT_EQ(server->Addr(), addr);

  const std::string health = Fetch(addr, "POST", "/debug/healthz");
  EXPECT_TRUE(health.starts_with("HTTP/1.1 200 OK\r\n")) << health;
  EXPECT_NE(health.find("Content-Type: application/json\r\n"), std::string::npos);
  EXPECT_EQ(BodyOf(health), "{\"status\":\"ok\"}\n");

  auto stats = base::JsonParse(BodyOf(Fetch(addr, "GET", "/debug/stats")));
  ASSERT_TRUE(stats.ok());
  std::vector<std::string> keys;
  for (const auto& [k, v] : stats->items())
    keys.push_back(k);
  // The keys are compared in the order they appear in the answer, so adding, removing or moving a
  // member fails this check.
  EXPECT_EQ(keys, (std::vector<std::string>{"tasks", "num_cpu", "max_procs", "runtime_version",
                                            "memory", "gc", "uptime", "uptime_millis"}));
  EXPECT_GE((*stats)["tasks"].get<std::int64_t>(), 2);
  EXPECT_EQ((*stats)["gc"]["num_gc"], 0);
  EXPECT_EQ((*stats)["memory"].size(), 11u);

  auto h = base::JsonParse(BodyOf(Fetch(addr, "GET", "/debug/health")));
  ASSERT_TRUE(h.ok());
  EXPECT_TRUE((*h)["contention"].contains("mutex_wait_ms"));
  // Only the first 45 characters, up to the quote opening the next key, are fixed; the task total
  // after them depends on the running process.
  EXPECT_EQ(BodyOf(Fetch(addr, "GET", "/debug/deadlocks?threshold=x")).substr(0, 45),
            R"({"potential_deadlocks":[],"long_blocked":[],")");

  // Arguments are separated by NUL bytes with none at the end: 6+4+7+8+2 characters plus 4
  // separators make 31. The length is passed explicitly because the string would otherwise stop at
  // the first NUL.
  EXPECT_EQ(BodyOf(Fetch(addr, "GET", "/debug/pprof/cmdline")),
            std::string("plovet\0exec\0--token\0REDACTED\0ls", 31));
  EXPECT_TRUE(Fetch(addr, "GET", "/debug/pprof/trace?seconds=1").starts_with("HTTP/1.1 501 "));
  EXPECT_TRUE(Fetch(addr, "GET", "/debug/pprof/nothing").starts_with("HTTP/1.1 404 "));
  EXPECT_TRUE(Fetch(addr, "GET", "/elsewhere").starts_with("HTTP/1.1 404 "));
}

TEST_F(ServerTest, TaskListNamesRegisteredTasksAndTheirLockWaits) {
  base::InstrumentedMutex mu;
  std::mutex m;
  std::condition_variable cv;
  bool started = false;
  // Held before the worker starts, so the worker is certain to block on it.
  mu.lock();
  std::thread worker([&] {
    const base::ScopedTask task("contending worker");
    {
      const std::lock_guard l(m);
      started = true;
    }
    cv.notify_all();
    const std::lock_guard l(mu);
  });
  {
    std::unique_lock l(m);
    cv.wait(l, [&] { return started; });
  }
  // The worker reaches its wait soon after it said it started.
  std::string tasks;
  // Being started does not yet mean being blocked, so the list is polled, with up to 500 pauses of
  // 10 ms (about 5 seconds) before the check below fails.
  for (int i = 0; i < 500 && tasks.find("[mutex lock]") == std::string::npos; ++i) {
    tasks = BodyOf(Fetch(addr, "GET", "/debug/pprof/tasks"));
    if (tasks.find("[mutex lock]") == std::string::npos)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_NE(tasks.find("[mutex lock]:\ncontending worker\n"), std::string::npos) << tasks;
  EXPECT_NE(tasks.find("debug server"), std::string::npos) << tasks;
  // Must come before the join: the worker cannot finish until it gets this mutex.
  mu.unlock();
  worker.join();

  const auto contention = base::LockContention();
  ASSERT_FALSE(contention.empty());
  EXPECT_GE(contention.back().count, 1);
  auto h = base::JsonParse(BodyOf(Fetch(addr, "GET", "/debug/health")));
  ASSERT_TRUE(h.ok());
  EXPECT_GE((*h)["contention"]["mutex_count"].get<std::int64_t>(), 1);
}

TEST(DebugServer, RefusesOtherUsers) {
  DebugServer other("127.0.0.1:0",
                    ServerOptions{.args = {}, .peer_uid = [](int) {
                                    // One above this process's own uid, so the reported peer can
                                    // never match it.
                                    return base::Result<std::uint32_t>(::geteuid() + 1);
                                  }});
  ASSERT_FALSE(other.Start());
  EXPECT_TRUE(Fetch(other.Addr(), "GET", "/debug/healthz").starts_with("HTTP/1.1 403 "));

  // The real lookup: a connection from this user is served, one from another user is not.
  DebugServer real("127.0.0.1:0");
  ASSERT_FALSE(real.Start());
  EXPECT_TRUE(Fetch(real.Addr(), "GET", "/debug/healthz").starts_with("HTTP/1.1 200 "));
  // The checks above have already run; only the part that changes user is skipped.
  if (::geteuid() != 0) GTEST_SKIP() << "another user needs root to become";
  // The child reports through its exit code, as its recorded test failures would not reach the
  // parent: 0 for a refusal, 1 for another answer, 2 when changing user failed. It leaves with
  // _exit so that no test or server clean-up runs in the copied process.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The user changes before connecting, so the new socket belongs to the other uid.
    if (::setuid(65534) != 0) ::_exit(2);
    const std::string answer = Fetch(real.Addr(), "GET", "/debug/healthz");
    ::_exit(answer.starts_with("HTTP/1.1 403 ") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(WritePprofDiscoveryFile, ReplacesAPlantedLinkWithoutFollowingIt) {
  // The process id in the name keeps concurrent runs apart.
  const fs::path dir = fs::temp_directory_path() / ("discovery-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string victim = (dir / "victim").string();
  ASSERT_FALSE(base::WriteFile(victim, "keep", 0644));
  const std::string path = (dir / "plovet-pprof-1").string();
  // Writing straight through this link would overwrite the victim file, whose content is checked
  // below.
  fs::create_symlink(victim, path);

  ASSERT_FALSE(WritePprofDiscoveryFile(path, "127.0.0.1:4242", {"plovet", "--token=x", "list"}));
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(*base::ReadFile(victim), "keep");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  auto j = base::JsonParse(*base::ReadFile(path));
  ASSERT_TRUE(j.ok());
  std::vector<std::string> keys;
  for (const auto& [k, v] : j->items())
    keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"addr", "args", "pid", "time"}));
  EXPECT_EQ((*j)["addr"], "127.0.0.1:4242");
  EXPECT_EQ((*j)["args"][1], "--token=REDACTED");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace plovet::debugserver

// The diagnostics server: routes, figures, the task-dump reading and the connection loop.
#include "pkg/debugserver/debugserver.h"

#include <arpa/inet.h>
#include <cxxabi.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include <fmt/format.h>
#if PLOVET_GPERFTOOLS
#include <gperftools/profiler.h>
#endif

#include "lib/base/atomicfile.h"
#include "lib/base/duration.h"
#include "lib/base/hostport.h"
#include "lib/base/json.h"
#include "lib/base/log.h"
#include "lib/base/timefmt.h"
#include "lib/base/trim.h"
#include "lib/base/url.h"

namespace plovet::debugserver {
namespace {

using std::chrono::nanoseconds;

// The origin of every uptime: when the program started (this library is initialised then).
const auto kStart = std::chrono::steady_clock::now();

// How long a client may take to send a request's header.
constexpr int kHeaderTimeoutMs = 10'000;
// Requests are small (a symbol lookup at most); anything larger is refused.
constexpr std::size_t kMaxRequestBytes = 64 * 1024;

// The wait states that mark a lock wait (see base::InstrumentedMutex and the reader/writer
// form's "rwmutex" states).
constexpr std::string_view kLockMarkers[] = {base::kStateSemacquire, base::kStateMutexLock,
                                             "rwmutex"};

Reply JsonReply(const base::Json& v) {
  return Reply{.status = 200, .content_type = "application/json", .body = base::JsonDump(v) + "\n"};
}

Reply TextReply(int status, std::string body) {
  return Reply{
      .status = status, .content_type = "text/plain; charset=utf-8", .body = std::move(body)};
}

std::int64_t ThreadCount() {
  std::FILE* f = std::fopen("/proc/self/status", "re");
  if (f == nullptr) return 1;
  char line[256];
  std::int64_t n = 1;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::sscanf(line, "Threads: %ld", &n) == 1) break;
  }
  std::fclose(f);
  return n;
}

std::int64_t ProcessorLimit() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return sysconf(_SC_NPROCESSORS_ONLN);
  return CPU_COUNT(&set);
}

// Memory figures from the C library's allocator. A figure it cannot give (objects, cumulative
// allocation, returned pages, stacks) is 0.
base::Json MemoryStats() {
  const struct mallinfo2 mi = mallinfo2();
  const auto in_use = static_cast<std::uint64_t>(mi.uordblks + mi.hblkhd);
  const auto obtained = static_cast<std::uint64_t>(mi.arena + mi.hblkhd);
  base::Json m = base::Json::object();
  m["alloc_bytes"] = in_use;
  m["total_alloc_bytes"] = std::uint64_t{0};
  m["sys_bytes"] = obtained;
  m["heap_alloc_bytes"] = in_use;
  m["heap_sys_bytes"] = obtained;
  m["heap_idle_bytes"] = static_cast<std::uint64_t>(mi.fordblks);
  m["heap_inuse_bytes"] = in_use;
  m["heap_released_bytes"] = std::uint64_t{0};
  m["heap_objects"] = std::uint64_t{0};
  m["stack_inuse_bytes"] = std::uint64_t{0};
  m["stack_sys_bytes"] = std::uint64_t{0};
  return m;
}

// There is no collector: every figure is zero.
base::Json GCStats() {
  base::Json g = base::Json::object();
  g["num_gc"] = 0;
  g["pause_total"] = "0s";
  g["pause_total_ns"] = 0;
  g["last_pause"] = "0s";
  g["last_pause_ns"] = 0;
  g["next_gc_bytes"] = 0;
  g["gc_cpu_percent"] = 0.0;
  return g;
}

nanoseconds Uptime() {
  return std::chrono::steady_clock::now() - kStart;
}

base::Json ContentionStats() {
  // Sums of at most the first 100 records of each kind; wait times in nanoseconds / 10^6.
  auto sum = [](const std::vector<base::WaitFigures>& sites, std::int64_t& count,
                std::int64_t& wait_ms) {
    count = 0;
    wait_ms = 0;
    for (std::size_t i = 0; i < sites.size() && i < 100; ++i) {
      count += sites[i].count;
      wait_ms += sites[i].wait_ns / 1'000'000;
    }
  };
  std::int64_t mc, mw, bc, bw;
  sum(base::LockContention(), mc, mw);
  sum(base::BlockingWaits(), bc, bw);
  base::Json c = base::Json::object();
  c["mutex_count"] = mc;
  c["mutex_wait_ms"] = mw;
  c["block_count"] = bc;
  c["block_wait_ms"] = bw;
  return c;
}

std::string WaitFiguresText(std::string_view kind, const std::vector<base::WaitFigures>& sites) {
  std::string out = fmt::format("{} waits by site: count, total wait\n", kind);
  for (const auto& s : sites)
    out += fmt::format("{} {} {}\n", s.count, base::DurationString(nanoseconds(s.wait_ns)), s.site);
  return out;
}

std::string SymbolName(std::uintptr_t pc) {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(pc), &info) == 0 || info.dli_sname == nullptr) return "";
  int status = 0;
  char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
  std::string out = status == 0 && demangled != nullptr ? demangled : info.dli_sname;
  std::free(demangled);
  return out;
}

Reply Symbol(const Request& req) {
  std::string out = "num_symbols: 1\n";
  if (req.method != "POST") return TextReply(200, out);
  std::string addrs = req.body;
  for (char& c : addrs)
    if (c == '+') c = ' ';
  std::istringstream in(addrs);
  std::string word;
  while (in >> word) {
    const std::uintptr_t pc = std::strtoull(word.c_str(), nullptr, 0);
    const std::string name = SymbolName(pc);
    if (!name.empty()) out += fmt::format("{:#x} {}\n", pc, name);
  }
  return TextReply(200, out);
}

constexpr std::string_view kIndex =
    "plovet diagnostics\n"
    "\n"
    "/debug/pprof/tasks      the registered tasks and their waits\n"
    "/debug/pprof/mutex      contended lock acquisitions by lock\n"
    "/debug/pprof/block      instrumented waits by place\n"
    "/debug/pprof/cmdline    the command line (token values hidden)\n"
    "/debug/pprof/symbol     names of program addresses (POST 0xADDR+0xADDR...)\n"
#if PLOVET_GPERFTOOLS
    "/debug/pprof/profile    CPU profile over ?seconds=30 (the CPU profiler's format)\n"
#else
    "/debug/pprof/profile    CPU profile: not available in this build\n"
#endif
    "/debug/pprof/heap       heap profile: not available in this build\n"
    "/debug/pprof/trace      execution trace: no equivalent in this program\n"
    "/debug/stats /debug/health /debug/healthz /debug/deadlocks?threshold=30s\n";

#if PLOVET_GPERFTOOLS
// One CPU profile at a time: the profiler is process-wide.
std::mutex cpu_profile_mu;

// A CPU profile over `seconds` (default 30, at most 300) in the profiler's own format.
Reply CpuProfile(const Request& req) {
  std::unique_lock lock(cpu_profile_mu, std::try_to_lock);
  if (!lock.owns_lock()) return TextReply(409, "a CPU profile is already being taken\n");
  long seconds = 30;
  if (const std::string q = base::ParseQuery(req.raw_query).values.Get("seconds"); !q.empty()) {
    char* end = nullptr;
    seconds = std::strtol(q.c_str(), &end, 10);
    if (*end != '\0' || seconds <= 0 || seconds > 300) {
      return TextReply(400, "seconds must be a whole number from 1 to 300\n");
    }
  }
  char path[] = "/tmp/plovet-cpu-XXXXXX";
  const int fd = ::mkostemp(path, O_CLOEXEC);
  if (fd < 0) return TextReply(500, "cannot create the profile file\n");
  ::close(fd);
  if (ProfilerStart(path) == 0) {
    ::unlink(path);
    return TextReply(500, "the CPU profiler did not start\n");
  }
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  ProfilerStop();
  auto data = base::ReadFile(path);
  ::unlink(path);
  if (!data.ok()) return TextReply(500, data.error().Message() + "\n");
  return Reply{.status = 200, .content_type = "application/octet-stream", .body = std::move(*data)};
}
#endif

Reply Pprof(const Request& req, const std::vector<std::string>& args) {
  const std::string name = req.path.substr(std::string_view("/debug/pprof/").size());
  if (name.empty()) return TextReply(200, std::string(kIndex));
  if (name == "cmdline") {
    std::string out;
    for (const auto& a : RedactArgs(args)) {
      if (!out.empty()) out += '\0';
      out += a;
    }
    return TextReply(200, out);
  }
  if (name == "symbol") return Symbol(req);
  if (name == "tasks") return TextReply(200, base::TaskDump());
  if (name == "mutex") return TextReply(200, WaitFiguresText("lock", base::LockContention()));
  if (name == "block") return TextReply(200, WaitFiguresText("blocking", base::BlockingWaits()));
#if PLOVET_GPERFTOOLS
  if (name == "profile") return CpuProfile(req);
#endif
  if (name == "profile" || name == "heap" || name == "allocs") {
    return TextReply(501, name + " profile is not available in this build\n");
  }
  if (name == "trace")
    return TextReply(501, "execution traces have no equivalent in this program\n");
  return TextReply(404, "Unknown profile\n");
}

// Reads one request from `fd`: the header within the time-out, then a body of Content-Length.
base::Result<Request> ReadRequest(int fd) {
  std::string buf;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kHeaderTimeoutMs);
  std::size_t header_end = std::string::npos;
  std::size_t content_length = 0;
  for (;;) {
    if (header_end == std::string::npos) {
      header_end = buf.find("\r\n\r\n");
      if (header_end != std::string::npos) {
        const std::string_view head(buf.data(), header_end);
        std::size_t pos = head.find("\r\n");
        while (pos != std::string_view::npos) {
          const std::size_t next = head.find("\r\n", pos + 2);
          std::string_view line = head.substr(
              pos + 2, next == std::string_view::npos ? std::string_view::npos : next - pos - 2);
          const std::size_t colon = line.find(':');
          if (colon != std::string_view::npos) {
            std::string key(line.substr(0, colon));
            for (char& c : key)
              c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (key == "content-length") {
              content_length = std::strtoull(
                  std::string(base::TrimSpace(line.substr(colon + 1))).c_str(), nullptr, 10);
            }
          }
          pos = next;
        }
        if (content_length > kMaxRequestBytes) return base::New("request too large");
      }
    }
    if (header_end != std::string::npos && buf.size() >= header_end + 4 + content_length) break;
    if (buf.size() > kMaxRequestBytes + 8192) return base::New("request too large");
    int timeout = -1;
    if (header_end == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) return base::New("header time-out");
      timeout = static_cast<int>(left);
    }
    pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
    const int r = ::poll(&p, 1, timeout);
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) return base::New("header time-out");
    char chunk[4096];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return base::New("connection closed");
    buf.append(chunk, static_cast<std::size_t>(n));
  }
  Request req;
  const std::string_view request_line(buf.data(), buf.find("\r\n"));
  const std::size_t sp1 = request_line.find(' ');
  const std::size_t sp2 = request_line.find(' ', sp1 + 1);
  if (sp1 == std::string_view::npos || sp2 == std::string_view::npos) {
    return base::New("malformed request line");
  }
  req.method = std::string(request_line.substr(0, sp1));
  std::string target(request_line.substr(sp1 + 1, sp2 - sp1 - 1));
  if (const std::size_t q = target.find('?'); q != std::string::npos) {
    req.raw_query = target.substr(q + 1);
    target.resize(q);
  }
  req.path = std::move(target);
  req.body = buf.substr(header_end + 4, content_length);
  return req;
}

std::string_view StatusText(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 501:
      return "Not Implemented";
    default:
      return "Error";
  }
}

void WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

void WriteReply(int fd, const Reply& reply) {
  WriteAll(fd, fmt::format("HTTP/1.1 {} {}\r\nContent-Type: {}\r\nContent-Length: {}\r\n"
                           "X-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n",
                           reply.status, StatusText(reply.status), reply.content_type,
                           reply.body.size()));
  WriteAll(fd, reply.body);
}

std::string ProcAddr(const sockaddr_in& a) {
  // /proc/net/tcp prints the address as the 32-bit value in memory order and the port in host
  // order, both as upper-case hexadecimal.
  return fmt::format("{:08X}:{:04X}", a.sin_addr.s_addr, ntohs(a.sin_port));
}

}  // namespace

std::optional<std::uint32_t> FindSocketUid(std::string_view proc_net_tcp, std::string_view local,
                                           std::string_view remote) {
  std::istringstream in{std::string(proc_net_tcp)};
  std::string line;
  std::getline(in, line);  // the column titles
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string sl, loc, rem, st, queues, timer, retr, uid;
    if (!(fields >> sl >> loc >> rem >> st >> queues >> timer >> retr >> uid)) continue;
    if (loc == local && rem == remote) {
      char* end = nullptr;
      const unsigned long v = std::strtoul(uid.c_str(), &end, 10);
      if (end != nullptr && *end == '\0') return static_cast<std::uint32_t>(v);
    }
  }
  return std::nullopt;
}

base::Result<std::uint32_t> PeerUid(int fd) {
  sockaddr_in self{}, peer{};
  socklen_t len = sizeof self;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&self), &len) != 0 ||
      self.sin_family != AF_INET) {
    return base::New("not an IPv4 connection");
  }
  len = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0) {
    return base::FromErrno(errno);
  }
  auto table = base::ReadFile("/proc/net/tcp");
  if (!table.ok()) return table.error();
  // The client's own socket: its local end is our peer.
  if (auto uid = FindSocketUid(*table, ProcAddr(peer), ProcAddr(self))) return *uid;
  return base::New("peer connection not found");
}

std::vector<std::string> RedactArgs(const std::vector<std::string>& args) {
  std::vector<std::string> out = args;
  for (std::size_t i = 1; i < out.size(); ++i) {
    const std::string& a = out[i];
    if (!a.starts_with("-")) continue;
    const std::size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    if (name.find("token") == std::string::npos) continue;
    if (eq != std::string::npos) {
      out[i] = name + "=REDACTED";
    } else if (i + 1 < out.size()) {
      out[++i] = "REDACTED";
    }
  }
  return out;
}

std::map<std::string, std::int64_t> GetTaskStates(std::string_view dump) {
  std::map<std::string, std::int64_t> states;
  const std::string prefix = std::string(kTaskWord) + " ";
  for (std::string_view line : base::Split(dump, '\n')) {
    if (!line.starts_with(prefix)) continue;
    const std::size_t open = line.find('[');
    if (open == std::string_view::npos || open == 0) continue;
    const std::size_t close = line.find(']', open);
    if (close == std::string_view::npos) continue;
    std::string_view state = line.substr(open + 1, close - open - 1);
    if (const std::size_t comma = state.find(','); comma != std::string_view::npos && comma > 0) {
      state = state.substr(0, comma);
    }
    states[std::string(state)]++;
  }
  return states;
}

std::vector<ParsedTask> ParseTaskStacks(std::string_view dump) {
  std::vector<ParsedTask> out;
  std::optional<ParsedTask> cur;
  const std::string prefix = std::string(kTaskWord) + " ";
  for (std::string_view line : base::Split(dump, '\n')) {
    if (line.size() > 9 && line.starts_with(prefix)) {
      if (cur) out.push_back(std::move(*cur));
      cur = ParsedTask{};
      cur->id = std::strtoll(std::string(line.substr(prefix.size())).c_str(), nullptr, 10);
      const std::size_t open = line.find('[');
      const std::size_t close = open == std::string_view::npos ? open : line.find(']', open);
      if (open != std::string_view::npos && open > 0 && close != std::string_view::npos) {
        const std::string_view inner = line.substr(open + 1, close - open - 1);
        const std::size_t comma = inner.find(',');
        if (comma != std::string_view::npos && comma > 0) {
          cur->state = std::string(base::TrimSpace(inner.substr(0, comma)));
          cur->duration = std::string(base::TrimSpace(inner.substr(comma + 1)));
        } else {
          cur->state = std::string(inner);
        }
      }
      continue;
    }
    if (!line.empty() && cur) cur->stack += std::string(line) + "\n";
  }
  if (cur) out.push_back(std::move(*cur));
  return out;
}

nanoseconds ParseWaitDuration(std::string_view text) {
  const std::string_view t = base::TrimSpace(text);
  if (auto d = base::ParseDuration(t); d.ok()) return *d;
  long long n = 0;
  char word[32] = {};
  if (std::sscanf(std::string(t).c_str(), "%lld %31s", &n, word) != 2) return {};
  const std::string_view w = word;
  if (w.starts_with("minute")) return std::chrono::minutes(n);
  if (w.starts_with("second")) return std::chrono::seconds(n);
  if (w.starts_with("hour")) return std::chrono::hours(n);
  return {};
}

std::string TruncateStack(std::string_view stack, std::size_t lines) {
  const std::vector<std::string_view> pieces = base::Split(stack, '\n');
  if (pieces.size() <= lines) return std::string(stack);
  std::string out;
  for (std::size_t i = 0; i < lines; ++i) {
    if (i > 0) out += "\n";
    out += pieces[i];
  }
  return out + "\n...";
}

std::string DeadlockReport(std::string_view dump, std::string_view threshold_query) {
  nanoseconds threshold = std::chrono::seconds(30);
  if (!threshold_query.empty()) {
    if (auto d = base::ParseDuration(threshold_query); d.ok()) threshold = *d;
  }
  const std::vector<ParsedTask> tasks = ParseTaskStacks(dump);
  base::Json potential = base::Json::array();
  base::Json long_blocked = base::Json::array();
  std::int64_t blocked = 0;
  for (const ParsedTask& t : tasks) {
    if (t.duration.empty() || ParseWaitDuration(t.duration) < threshold) continue;
    ++blocked;
    base::Json b = base::Json::object();
    b["id"] = t.id;
    b["state"] = t.state;
    b["duration"] = t.duration;
    b["stack"] = TruncateStack(t.stack, 10);
    bool lock = false;
    for (std::string_view m : kLockMarkers)
      lock = lock || t.state.find(m) != std::string::npos || t.stack.find(m) != std::string::npos;
    (lock ? potential : long_blocked).push_back(std::move(b));
  }
  base::Json r = base::Json::object();
  r["potential_deadlocks"] = std::move(potential);
  r["long_blocked"] = std::move(long_blocked);
  r["total_tasks"] = static_cast<std::int64_t>(tasks.size());
  r["blocked_count"] = blocked;
  r["threshold"] = base::DurationString(threshold);
  return base::JsonDump(r) + "\n";
}

DebugServer::DebugServer(std::string addr, ServerOptions options)
    : addr_(addr.empty() ? std::string(kDefaultAddr) : std::move(addr)),
      options_(std::move(options)) {
  if (!options_.peer_uid) options_.peer_uid = PeerUid;
}

base::Error DebugServer::Start() {
  const std::lock_guard lock(mu_);
  if (running_) return {};
  auto hp = base::SplitHostPort(addr_);
  if (!hp.ok()) return base::Wrapf(hp.error(), "failed to listen on {}", addr_);
  if (hp->host != "127.0.0.1") {
    return base::Wrapf(base::New("only 127.0.0.1 is served"), "failed to listen on {}", addr_);
  }
  char* end = nullptr;
  const unsigned long port = std::strtoul(hp->port.c_str(), &end, 10);
  if (hp->port.empty() || *end != '\0' || port > 65535) {
    return base::Wrapf(base::Errorf("invalid port {}", hp->port), "failed to listen on {}", addr_);
  }
  auto l = net::TcpListener::Listen(static_cast<std::uint16_t>(port));
  if (!l.ok()) return base::Wrapf(l.error(), "failed to listen on {}", addr_);
  listener_ = std::move(*l);
  running_ = true;
  base::LogInfo("Debug server started", {{"addr", listener_->Addr()}});
  serve_thread_ = std::thread([this] { Serve(); });
  return {};
}

DebugServer::~DebugServer() {
  net::TcpListener* listener = nullptr;
  {
    const std::lock_guard lock(mu_);
    listener = listener_.get();
  }
  if (listener != nullptr) listener->Close();
  if (serve_thread_.joinable()) serve_thread_.join();
  std::unique_lock lock(mu_);
  conns_done_.wait(lock, [this] { return conns_ == 0; });
}

std::string DebugServer::Addr() const {
  const std::lock_guard lock(mu_);
  return listener_ ? listener_->Addr() : addr_;
}

void DebugServer::Serve() {
  const base::ScopedTask task("debug server");
  for (;;) {
    base::Result<net::OwnedFd> conn = [this] {
      const base::WaitScope wait(base::kStateIOWait);
      return listener_->Accept();
    }();
    if (!conn.ok()) {
      if (base::Is(conn.error(), base::kNetClosed)) return;
      base::LogError("Debug server error", {{"error", conn.error().Message()}});
      continue;
    }
    {
      const std::lock_guard lock(mu_);
      ++conns_;
    }
    std::thread([this, fd = std::move(*conn)]() mutable {
      ServeConn(std::move(fd));
      const std::lock_guard lock(mu_);
      if (--conns_ == 0) conns_done_.notify_all();
    }).detach();
  }
}

void DebugServer::ServeConn(net::OwnedFd fd) const {
  const base::ScopedTask task("debug server connection");
  // Only the user who runs this program may look into it.
  auto uid = options_.peer_uid(fd.Get());
  if (!uid.ok() || *uid != ::geteuid()) {
    WriteReply(fd.Get(), TextReply(403, "forbidden\n"));
    return;
  }
  base::Result<Request> req = [&] {
    const base::WaitScope wait(base::kStateIOWait);
    return ReadRequest(fd.Get());
  }();
  if (!req.ok()) {
    WriteReply(fd.Get(), TextReply(400, req.error().Message() + "\n"));
    return;
  }
  WriteReply(fd.Get(), Handle(*req));
}

Reply DebugServer::Handle(const Request& req) const {
  if (req.path == "/debug/healthz") return JsonReply({{"status", "ok"}});
  if (req.path == "/debug/stats") {
    base::Json s = base::Json::object();
    s["tasks"] = ThreadCount();
    s["num_cpu"] = static_cast<std::int64_t>(sysconf(_SC_NPROCESSORS_ONLN));
    s["max_procs"] = ProcessorLimit();
    s["runtime_version"] = fmt::format("g++ {} libstdc++ {}", __VERSION__, __GLIBCXX__);
    s["memory"] = MemoryStats();
    s["gc"] = GCStats();
    const auto up = Uptime();
    s["uptime"] = base::DurationString(std::chrono::round<std::chrono::seconds>(up));
    s["uptime_millis"] = static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(up).count());
    return JsonReply(s);
  }
  if (req.path == "/debug/health") {
    const base::Json mem = MemoryStats();
    base::Json h = base::Json::object();
    h["tasks"] = std::max<std::int64_t>(1, ThreadCount());
    base::Json states = base::Json::object();
    for (const auto& [state, n] : GetTaskStates(base::TaskDump()))
      states[state] = n;
    h["task_states"] = states;
    h["heap_mb"] = static_cast<double>(mem["heap_inuse_bytes"].get<std::uint64_t>()) / 1048576.0;
    h["heap_objects"] = mem["heap_objects"];
    h["num_gc"] = 0;
    h["last_gc_pause_us"] = 0;
    h["uptime_seconds"] = static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(Uptime()).count());
    h["contention"] = ContentionStats();
    return JsonReply(h);
  }
  if (req.path == "/debug/deadlocks") {
    const std::string threshold = base::ParseQuery(req.raw_query).values.Get("threshold");
    return Reply{.status = 200,
                 .content_type = "application/json",
                 .body = DeadlockReport(base::TaskDump(), threshold)};
  }
  if (req.path.starts_with("/debug/pprof/")) return Pprof(req, options_.args);
  return TextReply(404, "404 page not found\n");
}

base::Error WritePprofDiscoveryFile(const std::string& path, const std::string& addr,
                                    const std::vector<std::string>& args) {
  base::Json d = base::Json::object();
  d["addr"] = addr;
  base::Json a = base::Json::array();
  for (const auto& arg : RedactArgs(args))
    a.push_back(arg);
  d["args"] = a;
  d["pid"] = static_cast<std::int64_t>(::getpid());
  d["time"] = base::FormatRFC3339(base::Time::Local(std::chrono::system_clock::now()));
  return base::AtomicWriteFile(path, base::JsonDump(d) + "\n", 0600);
}

}  // namespace plovet::debugserver

#include "testing/fakeservice/port_watch.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <nlohmann/json.hpp>

#include "lib/base/atomicfile.h"
#include "testing/fakeservice/machine.h"
#include "testing/fakeservice/session.h"

namespace plovet::fakeservice {
namespace {

constexpr auto kInterval = std::chrono::milliseconds(200);
constexpr const char* kListen = "0A";

std::string Link(const std::string& path) {
  char buf[256];
  const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// The process group and session of a process, from /proc/PID/stat; {0, 0} when it is gone.
std::pair<long, long> GroupAndSession(const std::string& pid) {
  auto read = base::ReadFile("/proc/" + pid + "/stat");
  const std::string text = read.ok() ? *read : std::string();
  // The command name in parentheses may hold anything; the fields after it are plain.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return {0, 0};
  std::istringstream rest(text.substr(close + 1));
  std::string state;
  long ppid = 0;
  long group = 0;
  long session = 0;
  rest >> state >> ppid >> group >> session;
  return {group, session};
}

// For each socket inode wanted: the process groups and sessions of the processes in the
// process namespace `pidns` that hold it.
std::map<std::uint64_t, std::vector<std::pair<long, long>>> Holders(
    const std::string& pidns, const std::set<std::uint64_t>& wanted) {
  std::map<std::uint64_t, std::vector<std::pair<long, long>>> out;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return out;
  while (const dirent* e = ::readdir(proc)) {
    const std::string pid = e->d_name;
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string base = "/proc/" + pid;
    if (Link(base + "/ns/pid") != pidns) continue;
    DIR* fds = ::opendir((base + "/fd").c_str());
    if (fds == nullptr) continue;
    std::pair<long, long> ids{0, 0};
    while (const dirent* f = ::readdir(fds)) {
      const std::string link = Link(base + "/fd/" + f->d_name);
      if (!link.starts_with("socket:[")) continue;
      const std::uint64_t inode = std::strtoull(link.c_str() + 8, nullptr, 10);
      if (wanted.count(inode) == 0) continue;
      if (ids.first == 0) ids = GroupAndSession(pid);
      out[inode].push_back(ids);
    }
    ::closedir(fds);
  }
  ::closedir(proc);
  return out;
}

std::string AddressText(const std::string& hex, bool v6) {
  char text[INET6_ADDRSTRLEN] = {};
  if (!v6) {
    in_addr a{};
    a.s_addr = static_cast<std::uint32_t>(std::strtoul(hex.c_str(), nullptr, 16));
    if (a.s_addr == 0) return {};
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
  }
  if (hex.size() != 32) return {};
  in6_addr a{};
  for (int i = 0; i < 4; ++i) {
    const auto word =
        static_cast<std::uint32_t>(std::strtoul(hex.substr(i * 8, 8).c_str(), nullptr, 16));
    std::memcpy(&a.s6_addr[i * 4], &word, 4);
  }
  if (IN6_IS_ADDR_UNSPECIFIED(&a)) return {};
  ::inet_ntop(AF_INET6, &a, text, sizeof text);
  return text;
}

}  // namespace

std::vector<Listener> ParseListeners(std::string_view table, bool v6) {
  std::vector<Listener> out;
  std::istringstream in{std::string(table)};
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
          timeout >> inode)) {
      continue;
    }
    if (state != kListen) continue;
    const std::size_t colon = local.find(':');
    if (colon == std::string::npos) continue;
    Listener l;
    l.address = AddressText(local.substr(0, colon), v6);
    l.port = static_cast<int>(std::strtol(local.c_str() + colon + 1, nullptr, 16));
    l.inode = std::strtoull(inode.c_str(), nullptr, 10);
    out.push_back(std::move(l));
  }
  return out;
}

std::string PortNotice(bool opened, const std::string& address, int port) {
  nlohmann::ordered_json j;
  j["type"] = opened ? "port_opened" : "port_closed";
  j["port"] = port;
  if (!address.empty()) j["address"] = address;
  return j.dump();
}

PortWatch::PortWatch(Source source) : source_(std::move(source)) {
  thread_ = std::thread([this] { Run(); });
}

PortWatch::~PortWatch() {
  {
    const std::lock_guard lock(mu_);
    stopping_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void PortWatch::Run() {
  std::unique_lock lock(mu_);
  while (!cv_.wait_for(lock, kInterval, [&] { return stopping_; })) {
    lock.unlock();
    Scan();
    lock.lock();
  }
}

void PortWatch::Scan() {
  const auto live = source_();
  // The listeners of each machine watched, read once per round.
  std::map<const Machine*, std::vector<Listener>> tables;
  std::map<const Machine*, std::map<std::uint64_t, std::vector<std::pair<long, long>>>> holders;
  std::map<const Session*, std::set<std::pair<std::string, int>>> now;
  for (const auto& [session, machine] : live) {
    auto [it, fresh] = tables.try_emplace(machine.get());
    if (fresh) {
      it->second = ParseListeners(machine->ReadNet("tcp"), false);
      for (auto& l : ParseListeners(machine->ReadNet("tcp6"), true))
        it->second.push_back(std::move(l));
      std::set<std::uint64_t> inodes;
      for (const auto& l : it->second)
        inodes.insert(l.inode);
      // Who holds the listeners is looked up again only when they change.
      auto& known = known_[machine.get()];
      if (known.first != inodes) {
        known.first = inodes;
        known.second = Holders(Link("/proc/" + std::to_string(machine->Pid()) + "/ns/pid"), inodes);
      }
      holders[machine.get()] = known.second;
    }
    // A session's own processes share its process group (without a terminal) or its terminal
    // session, both led by the process the stand-in started.
    auto& mine = now[session.get()];
    for (const auto& l : it->second) {
      for (const auto& [group, sid] : holders[machine.get()][l.inode]) {
        if (group == session->Pid() || sid == session->Pid()) {
          mine.emplace(l.address, l.port);
          break;
        }
      }
    }
  }
  std::map<const Session*, std::set<std::pair<std::string, int>>> told;
  {
    const std::lock_guard lock(mu_);
    told.swap(told_);
  }
  for (const auto& [session, machine] : live) {
    const auto& open = now[session.get()];
    auto& said = told[session.get()];
    std::set<std::pair<std::string, int>> kept;
    for (const auto& key : said) {
      // Told as open and now gone: closed; one that cannot be told stays to be told later.
      if (open.count(key) != 0 || !session->SendText(PortNotice(false, key.first, key.second))) {
        kept.insert(key);
      }
    }
    for (const auto& key : open) {
      if (kept.count(key) == 0 && session->SendText(PortNotice(true, key.first, key.second))) {
        kept.insert(key);
      }
    }
    said.swap(kept);
  }
  for (auto it = known_.begin(); it != known_.end();) {
    it = tables.count(it->first) != 0 ? std::next(it) : known_.erase(it);
  }
  // Sessions that ended are forgotten.
  std::map<const Session*, std::set<std::pair<std::string, int>>> still;
  for (const auto& [session, machine] : live)
    still[session.get()] = std::move(told[session.get()]);
  const std::lock_guard lock(mu_);
  told_.swap(still);
}

}  // namespace plovet::fakeservice

// The known-plovets tracking file.
#include "client/plovettrack/plovettrack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <thread>

#include <fmt/format.h>

#include "lib/base/atomicfile.h"
#include "lib/base/json.h"
#include "lib/base/paths.h"
#include "lib/base/trim.h"

namespace plovet::plovettrack {

void ReadJson(base::JsonReader& r, PlovetRecord& p) {
  r.Get("organization", p.organization)
      .Get("url", p.url)
      .Get("last_used", p.last_used)
      .Get("use_count", p.use_count);
}

void ReadJson(base::JsonReader& r, KnownPlovets& k) {
  r.Get("version", k.version).Get("default_org", k.default_org).Get("plovets", k.plovets);
}

namespace {

base::Time Now(const base::WallClock* clock) {
  const base::WallClock& c = clock != nullptr ? *clock : base::SystemWallClock();
  return base::Time::Local(c.Now());
}

bool After(const base::Time& a, const base::Time& b) {
  return a.unix_seconds != b.unix_seconds ? a.unix_seconds > b.unix_seconds : a.nanos > b.nanos;
}

bool Same(const PlovetRecord& r, const std::string& org, const std::string& url) {
  return r.organization == org && r.url == url;
}

base::Error Lock(int fd, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
  while (::fcntl(fd, F_SETLKW, &fl) != 0) {
    if (errno != EINTR) return base::FromErrno(errno);
  }
  return {};
}

/// Whether `path` still names the file open as `fd` (a writer may have renamed another over it).
bool StillNamed(int fd, const std::string& path) {
  struct stat a {};
  struct stat b {};
  if (::fstat(fd, &a) != 0 || ::stat(path.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

base::Result<std::string> ReadAllFd(int fd, const std::string& path) {
  std::string out;
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return base::Wrap(base::FromErrno(errno), fmt::format("read {}", path));
    }
    if (n == 0) return out;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

/// Closes a descriptor on every way out.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&&) = delete;
  Fd& operator=(Fd&&) = delete;
  ~Fd() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

}  // namespace

std::vector<OrgMatch> KnownPlovets::FindOrgsForPlovet(const std::string& plovet) const {
  std::vector<OrgMatch> out;
  auto it = plovets.find(plovet);
  if (it == plovets.end()) return out;
  for (const PlovetRecord& r : it->second) {
    out.push_back({.organization = r.organization,
                   .url = r.url,
                   .last_used = r.last_used,
                   .use_count = r.use_count});
  }
  std::stable_sort(out.begin(), out.end(), [](const OrgMatch& a, const OrgMatch& b) {
    if (a.use_count != b.use_count) return a.use_count > b.use_count;
    return After(a.last_used, b.last_used);
  });
  return out;
}

std::vector<std::string> KnownPlovets::GetAllPlovets() const {
  std::vector<std::string> out;
  for (const auto& [name, records] : plovets)
    out.push_back(name);
  return out;
}

void Tx::RecordUsage(const std::string& plovet, const std::string& org, const std::string& url) {
  base::Time now = Now(clock);
  std::vector<PlovetRecord>& records = plovets[plovet];
  for (PlovetRecord& r : records) {
    if (Same(r, org, url)) {
      r.last_used = now;
      // A count read from the file may already be at the top of its range.
      if (r.use_count < std::numeric_limits<decltype(r.use_count)>::max()) ++r.use_count;
      return;
    }
  }
  records.push_back({.organization = org, .url = url, .last_used = now, .use_count = 1});
}

void Tx::SyncOrg(const std::string& org, const std::string& url,
                 const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::vector<PlovetRecord>& records = plovets[name];
    if (std::none_of(records.begin(), records.end(),
                     [&](const PlovetRecord& r) { return Same(r, org, url); })) {
      records.push_back({.organization = org, .url = url});
    }
  }
  for (auto it = plovets.begin(); it != plovets.end();) {
    if (std::find(names.begin(), names.end(), it->first) == names.end()) {
      std::erase_if(it->second, [&](const PlovetRecord& r) { return Same(r, org, url); });
    }
    it = it->second.empty() ? plovets.erase(it) : std::next(it);
  }
}

void Tx::SetDefaultOrg(const std::string& org) {
  default_org = org;
}

void Tx::RemovePlovetFromOrg(const std::string& plovet, const std::string& org,
                             const std::string& url) {
  auto it = plovets.find(plovet);
  if (it == plovets.end()) return;
  std::erase_if(it->second, [&](const PlovetRecord& r) { return Same(r, org, url); });
  if (it->second.empty()) plovets.erase(it);
}

std::string MarshalKnownPlovets(const KnownPlovets& k) {
  base::Json j = base::Json::object();
  j["version"] = k.version;
  if (!k.default_org.empty()) j["default_org"] = k.default_org;
  base::Json names = base::Json::object();
  for (const auto& [name, records] : k.plovets) {
    base::Json list = base::Json::array();
    for (const PlovetRecord& r : records) {
      base::Json rec = base::Json::object();
      rec["organization"] = r.organization;
      rec["url"] = r.url;
      rec["last_used"] = base::FormatRFC3339Nano(r.last_used);
      rec["use_count"] = r.use_count;
      list.push_back(std::move(rec));
    }
    names[name] = std::move(list);
  }
  j["plovets"] = std::move(names);
  return base::JsonDump(j, {.indent = 2});
}

base::Error FileLock(int fd) {
  return Lock(fd, F_WRLCK);
}
base::Error FileRLock(int fd) {
  return Lock(fd, F_RDLCK);
}

base::Result<std::unique_ptr<KnownPlovetsHandle>> KnownPlovetsHandle::New(const base::Env& env) {
  auto home = base::HomeDir(env);
  if (!home.ok()) return base::Wrap(home.error(), "failed to get home directory");
  return std::make_unique<KnownPlovetsHandle>(*home + "/.plovets/known_plovets.json");
}

KnownPlovetsHandle::KnownPlovetsHandle(std::string path) : path_(std::move(path)) {}

void KnownPlovetsHandle::Add() {
  std::lock_guard lock(wg_mu_);
  ++pending_;
}

void KnownPlovetsHandle::Done() {
  std::lock_guard lock(wg_mu_);
  if (--pending_ == 0) wg_cv_.notify_all();
}

void KnownPlovetsHandle::Wait() {
  std::unique_lock lock(wg_mu_);
  wg_cv_.wait(lock, [this] { return pending_ == 0; });
}

void KnownPlovetsHandle::Go(std::function<void()> fn) {
  Add();
  std::thread([this, fn = std::move(fn)] {
    fn();
    Done();
  }).detach();
}

base::Error KnownPlovetsHandle::View(const std::function<void(const KnownPlovets&)>& fn) {
  Add();
  struct Release {
    KnownPlovetsHandle* h;
    ~Release() { h->Done(); }
  } release{this};

  KnownPlovets snapshot;
  std::string data;
  {
    std::lock_guard lock(mu_);
    for (;;) {
      Fd f(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
      if (f.fd < 0) {
        int e = errno;
        if (e == ENOENT) break;
        return base::Wrap(base::Wrap(base::FromErrno(e), fmt::format("open {}", path_)),
                          "failed to open tracking file");
      }
      if (base::Error err = FileRLock(f.fd)) return base::Wrap(err, "failed to acquire file lock");
      if (!StillNamed(f.fd, path_)) continue;
      auto text = ReadAllFd(f.fd, path_);
      if (!text.ok()) return base::Wrap(text.error(), "failed to read tracking file");
      data = std::move(*text);
      f.Close();
      // A first writer creates the file empty before it takes its lock: no data yet, as for
      // Update.
      if (base::TrimSpace(data).empty()) break;
      if (base::Error err = base::DecodeJson(data, snapshot)) {
        return base::Wrap(err, "failed to parse tracking file");
      }
      break;
    }
  }
  fn(snapshot);
  return {};
}

base::Error KnownPlovetsHandle::Update(const std::function<void(Tx&)>& fn) {
  Add();
  struct Release {
    KnownPlovetsHandle* h;
    ~Release() { h->Done(); }
  } release{this};

  if (base::Error err = base::MkdirAll(base::DirName(path_), 0700)) {
    return base::Wrap(err, "failed to create config directory");
  }
  std::lock_guard lock(mu_);
  for (;;) {
    Fd f(::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (f.fd < 0) {
      return base::Wrap(base::Wrap(base::FromErrno(errno), fmt::format("open {}", path_)),
                        "failed to open tracking file");
    }
    if (base::Error err = FileLock(f.fd)) return base::Wrap(err, "failed to acquire file lock");
    if (!StillNamed(f.fd, path_)) continue;

    Tx tx;
    tx.clock = clock_;
    auto text = ReadAllFd(f.fd, path_);
    if (!text.ok()) return base::Wrap(text.error(), "failed to read tracking file");
    if (!text->empty()) {
      if (base::Error err = base::DecodeJson(*text, static_cast<KnownPlovets&>(tx))) {
        return base::Wrap(err, "failed to parse tracking file");
      }
    }
    fn(tx);
    std::string out = MarshalKnownPlovets(tx);
    // The lock stays held on the replaced file until the rename is done.
    return base::AtomicWriteFile(path_, out, 0600);
  }
}

}  // namespace plovet::plovettrack

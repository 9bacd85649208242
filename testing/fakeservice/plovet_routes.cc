// The stand-in's plovet state and its management and exec-session routes.
#include "testing/fakeservice/plovet_routes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "lib/base/duration.h"
#include "lib/base/url.h"
#include "testing/fakeservice/login_wrapper.h"
#include "testing/fakeservice/machine.h"
#include "testing/fakeservice/port_watch.h"
#include "testing/fakeservice/status_feed.h"

extern char** environ;

namespace plovet::fakeservice {
namespace {

std::string NowText() {
  return base::FormatRFC3339(base::Time::Utc(std::chrono::system_clock::now()));
}

constexpr const char* kHome = "/home/plovet";

// The plovet's console program: makes the client's terminal known to this machine (from the
// compiled description the client uploaded, or the one it sent in PLOVET_TERMINFO_DATA), then
// starts the user's kind of shell as a login shell in the home directory. The sandbox's /usr is
// this machine's, read-only, and hides what the file API wrote under the plovet's own /usr; that
// shows at /.plovet/usr (without the sandbox, under the tree the program lives in).
constexpr std::string_view kConsoleProgram = R"sh(#!/bin/sh
term=${TERM:-xterm-256color}
case $term in
  */* | .* | *[[:space:]]*) term=xterm-256color ;;
esac
letter=$(printf '%.1s' "$term")
mine="$HOME/.terminfo/$letter/$term"
if [ -n "${PLOVET_TERMINFO_DATA:-}" ]; then
  mkdir -p "${mine%/*}" &&
    printf '%s' "$PLOVET_TERMINFO_DATA" | base64 -d >"$mine.new" 2>/dev/null &&
    mv -f "$mine.new" "$mine" || rm -f "$mine.new"
else
  for up in "/.plovet/usr/share/terminfo/$letter/$term" \
    "${0%/.plovet/bin/*}/usr/share/terminfo/$letter/$term"; do
    if [ -s "$up" ]; then
      mkdir -p "${mine%/*}" && cp -f "$up" "$mine"
      break
    fi
  done
fi
unset PLOVET_TERMINFO_DATA
# A terminal this machine still cannot describe falls back to a common one.
infocmp "$term" >/dev/null 2>&1 || term=xterm-256color
export TERM="$term"
cd "$HOME" 2>/dev/null || cd /
# The user's kind of shell when this machine has it, else the account's login shell.
shell=
[ -z "${SHELL:-}" ] || shell=$(command -v "${SHELL##*/}" 2>/dev/null) || shell=
[ -n "$shell" ] || shell=$(getent passwd "$(id -u)" 2>/dev/null | cut -d: -f7)
[ -x "${shell:-/nonexistent}" ] || shell=/bin/bash
[ -x "$shell" ] || shell=/bin/sh
export SHELL="$shell"
exec "$shell" -l
)sh";

constexpr const char* kConsolePath = ".plovet/bin/plovet-console";

// The tree of a new plovet: the folders of a small Linux machine, with /bin, /lib ... pointing
// into /usr as on this machine, where the sandbox binds its /usr and /etc read-only, and the
// console program.
void MakeLayout(const std::string& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const char* d :
       {"home/plovet", "tmp", "root", "usr", "etc", "proc", "dev", "var/tmp", "run"})
    fs::create_directories(fs::path(root) / d, ec);
  fs::permissions(fs::path(root) / "tmp", fs::perms::all | fs::perms::sticky_bit, ec);
  for (const char* link : {"bin", "sbin", "lib", "lib32", "lib64", "libx32"}) {
    const fs::path host = fs::path("/") / link;
    if (!fs::is_symlink(host, ec)) continue;
    const fs::path mine = fs::path(root) / link;
    if (!fs::is_symlink(mine, ec))
      fs::create_directory_symlink(fs::read_symlink(host, ec), mine, ec);
  }
  const fs::path console = fs::path(root) / kConsolePath;
  fs::create_directories(console.parent_path(), ec);
  std::ofstream(console, std::ios::binary) << kConsoleProgram;
  fs::permissions(console,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  ec);
}

// The enter program next to this executable.
std::string EnterProgramHere() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return (self.parent_path() / "plovet-stand-in-enter").string();
}

// Runs `argv` and gives its exit status (-1 when it cannot start), output discarded.
int RunQuietly(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether machines run here: one started over a throwaway tree, and a trivial command in it.
bool SandboxWorks(const std::string& data_dir, const std::string& enter) {
  const std::string root = data_dir + "/.sandbox-probe";
  MakeLayout(root);
  bool ok = false;
  if (auto machine = Machine::Start(root, "probe"); machine.ok()) {
    ok = RunQuietly((*machine)->EnterArgs(enter, kHome, {"/bin/true"})) == 0;
    (*machine)->Stop();
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return ok;
}

// A plovet path with "." and ".." steps resolved, never above "/".
std::string Clean(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= path.size()) {
    const std::size_t j = std::min(path.find('/', i), path.size());
    const std::string seg = path.substr(i, j - i);
    if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    i = j + 1;
  }
  std::string out;
  for (const auto& p : parts)
    out += "/" + p;
  return out.empty() ? "/" : out;
}

}  // namespace

PlovetState::PlovetState(std::string data_dir)
    : PlovetState(PlovetStateOptions{.data_dir = std::move(data_dir)}) {}

PlovetState::PlovetState(PlovetStateOptions options)
    : options_(std::move(options)), data_dir_(options_.data_dir) {
  if (data_dir_.empty()) {
    std::string templ = (std::filesystem::temp_directory_path() / "plovet-fake-XXXXXX").string();
    if (::mkdtemp(templ.data()) != nullptr) {
      data_dir_ = templ;
      owns_data_dir_ = true;
    }
  } else {
    std::error_code ec;
    std::filesystem::create_directories(data_dir_, ec);
  }
  if (options_.sandbox) {
    enter_ = options_.enter_program.empty() ? EnterProgramHere() : options_.enter_program;
    sandboxed_ = SandboxWorks(data_dir_, enter_);
    if (!sandboxed_ && !options_.quiet_fallback) {
      std::fprintf(stderr,
                   "plovet-fake-service: plovets cannot have machines of their own here "
                   "(bubblewrap and namespaces, as root); commands run on this machine with "
                   "their working directory and HOME inside the plovet's tree\n");
    }
  }
  if (sandboxed_) {
    port_watch_ = std::make_unique<PortWatch>([this] {
      std::vector<std::pair<std::shared_ptr<Session>, std::shared_ptr<Machine>>> out;
      for (auto& s : registry_.RunningAll()) {
        std::shared_ptr<Machine> m;
        {
          const std::lock_guard lock(machines_mu_);
          if (auto it = machines_.find(s->Info().plovet); it != machines_.end()) m = it->second;
        }
        if (m) out.emplace_back(std::move(s), std::move(m));
      }
      return out;
    });
  }
}

PlovetState::~PlovetState() {
  port_watch_.reset();
  EndAll();
  if (owns_data_dir_) {
    std::error_code ec;
    std::filesystem::remove_all(data_dir_, ec);
  }
}

void PlovetState::SetOrganization(std::string name) {
  const std::lock_guard lock(mu_);
  org_ = std::move(name);
}

std::string PlovetState::Organization() const {
  const std::lock_guard lock(mu_);
  return org_;
}

void PlovetState::PutPlovet(base::Json record) {
  const std::string name = record.value("name", "");
  // Its tree exists from the start, with its console program.
  if (!name.empty()) (void)PlovetDir(name);
  const std::lock_guard lock(mu_);
  if (!record.contains("id")) record["id"] = "plv_" + std::to_string(next_id_++);
  if (!record.contains("organization")) record["organization"] = org_;
  if (!record.contains("status")) record["status"] = "created";
  const std::string now = NowText();
  if (!record.contains("created_at")) record["created_at"] = now;
  if (!record.contains("updated_at")) record["updated_at"] = now;
  plovets_[name] = std::move(record);
}

std::optional<base::Json> PlovetState::GetPlovet(const std::string& name) const {
  const std::lock_guard lock(mu_);
  auto it = plovets_.find(name);
  if (it == plovets_.end()) return std::nullopt;
  return it->second;
}

std::vector<base::Json> PlovetState::ListPlovets(const std::string& prefix) const {
  const std::lock_guard lock(mu_);
  std::vector<base::Json> out;
  for (const auto& [name, record] : plovets_) {
    if (name.starts_with(prefix)) out.push_back(record);
  }
  return out;
}

bool PlovetState::DeletePlovet(const std::string& name) {
  {
    const std::lock_guard lock(mu_);
    if (plovets_.erase(name) == 0) return false;
    checkpoints_.erase(name);
    sessions_.erase(name);
  }
  registry_.EndPlovet(name);
  StopMachine(name);
  std::error_code ec;
  std::filesystem::remove_all(PlovetDir(name), ec);
  std::filesystem::remove_all(CheckpointDir(name, ""), ec);
  return true;
}

bool PlovetState::Exists(const std::string& name) const {
  if (!options_.known_plovets_only) return true;
  const std::lock_guard lock(mu_);
  return plovets_.count(name) > 0;
}

std::string PlovetState::CommandWorkdir(const ExecRequest& req) {
  if (req.dir.empty()) return kHome;
  return Clean(req.dir.starts_with('/') ? req.dir : std::string(kHome) + "/" + req.dir);
}

base::Result<SpawnPlan> PlovetState::PlanCommand(const std::string& name,
                                                 const ExecRequest& req) const {
  const std::string root = PlovetDir(name);
  const std::string workdir = CommandWorkdir(req);
  SpawnPlan plan;
  plan.tty = req.tty;
  plan.rows = req.rows;
  plan.cols = req.cols;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view v = *e;
    if (!v.starts_with("HOME=") && !v.starts_with("PWD=")) plan.env.emplace_back(v);
  }
  const std::string home = sandboxed_ ? std::string(kHome) : root + kHome;
  plan.env.push_back("HOME=" + home);
  plan.env.push_back("PWD=" + (sandboxed_ ? workdir : root + workdir));
  for (const auto& e : req.env)
    plan.env.push_back(e);
  std::vector<std::string> argv = StripLoginWrapper(req.argv);
  if (sandboxed_) {
    auto machine = MachineOf(name);
    if (!machine.ok()) return machine.error();
    plan.argv = (*machine)->EnterArgs(enter_, workdir, argv);
    return plan;
  }
  plan.dir = root + workdir;
  // Without the sandbox the plovet's own programs (its console program among them) are found in
  // its tree all the same.
  if (!argv.empty() && argv[0].starts_with("/.plovet/")) argv[0] = root + argv[0];
  plan.argv = std::move(argv);
  return plan;
}

base::Result<std::shared_ptr<Machine>> PlovetState::MachineOf(const std::string& name) const {
  if (!sandboxed_) return base::New("plovets have no machines of their own here");
  const std::lock_guard lock(machines_mu_);
  auto& slot = machines_[name];
  // A machine whose first process was ended (from inside) is started again.
  if (slot && slot->Alive()) return slot;
  auto started = Machine::Start(PlovetDir(name), MachineHostname(name));
  if (!started.ok()) return started.error();
  slot = *started;
  return slot;
}

void PlovetState::StopMachine(const std::string& name) {
  std::shared_ptr<Machine> machine;
  {
    const std::lock_guard lock(machines_mu_);
    if (auto it = machines_.find(name); it != machines_.end()) {
      machine = std::move(it->second);
      machines_.erase(it);
    }
  }
  if (machine) machine->Stop();
}

void PlovetState::EndAll() {
  registry_.EndAll();
  std::map<std::string, std::shared_ptr<Machine>> machines;
  {
    const std::lock_guard lock(machines_mu_);
    machines.swap(machines_);
  }
  for (auto& [name, m] : machines)
    m->Stop();
}

std::shared_ptr<NetNamespace> PlovetState::Network(const std::string& name) const {
  if (!sandboxed_) return nullptr;
  auto machine = MachineOf(name);
  if (!machine.ok()) return nullptr;
  return (*machine)->Network();
}

void PlovetState::SetSessions(const std::string& name, std::vector<base::Json> sessions) {
  const std::lock_guard lock(mu_);
  sessions_[name] = std::move(sessions);
}

std::vector<base::Json> PlovetState::Sessions(const std::string& name) const {
  const std::lock_guard lock(mu_);
  auto it = sessions_.find(name);
  return it == sessions_.end() ? std::vector<base::Json>{} : it->second;
}

bool PlovetState::KillSession(const std::string& name, const std::string& id,
                              const std::string& signal) {
  const std::lock_guard lock(mu_);
  auto& list = sessions_[name];
  for (auto it = list.begin(); it != list.end(); ++it) {
    const base::Json& sid = (*it)["id"];
    const std::string text = sid.is_string() ? sid.get<std::string>() : sid.dump();
    if (text == id) {
      list.erase(it);
      signals_.push_back(id + ":" + signal);
      killed_[name].push_back(id);
      return true;
    }
  }
  return false;
}

bool PlovetState::KilledSession(const std::string& name, const std::string& id) const {
  const std::lock_guard lock(mu_);
  auto it = killed_.find(name);
  return it != killed_.end() &&
         std::find(it->second.begin(), it->second.end(), id) != it->second.end();
}

std::vector<std::string> PlovetState::DeliveredSignals() const {
  const std::lock_guard lock(mu_);
  return signals_;
}

void PlovetState::PutCheckpoint(const std::string& name, base::Json checkpoint) {
  const std::lock_guard lock(mu_);
  checkpoints_[name].push_back(std::move(checkpoint));
}

std::vector<base::Json> PlovetState::Checkpoints(const std::string& name) const {
  const std::lock_guard lock(mu_);
  auto it = checkpoints_.find(name);
  return it == checkpoints_.end() ? std::vector<base::Json>{} : it->second;
}

bool PlovetState::DeleteCheckpoint(const std::string& name, const std::string& id) {
  {
    const std::lock_guard lock(mu_);
    auto& list = checkpoints_[name];
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const base::Json& cp) { return cp.value("id", "") == id; });
    if (it == list.end()) return false;
    list.erase(it);
  }
  std::error_code ec;
  std::filesystem::remove_all(CheckpointDir(name, id), ec);
  return true;
}

std::string PlovetState::CheckpointDir(const std::string& name, const std::string& id) const {
  static constexpr char kHex[] = "0123456789abcdef";
  auto hex = [](const std::string& s) {
    std::string out;
    for (const unsigned char c : s) {
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
    return out;
  };
  std::string dir = data_dir_ + "/checkpoints/p-" + hex(name);
  if (!id.empty()) dir += "/c-" + hex(id);
  return dir;
}

std::string PlovetState::NextCheckpointID() {
  const std::lock_guard lock(mu_);
  return "cp-" + std::to_string(next_id_++);
}

std::string PlovetState::PlovetDir(const std::string& name) const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string encoded = "p-";
  for (const unsigned char c : name) {
    encoded += kHex[c >> 4];
    encoded += kHex[c & 15];
  }
  std::string dir = data_dir_ + "/" + encoded;
  if (::mkdir(dir.c_str(), 0755) == 0) MakeLayout(dir);
  return dir;
}

void RegisterPlovetRoutes(FakeService& service, const std::shared_ptr<PlovetState>& state) {
  RegisterManagementRoutes(service, state);
  RegisterCheckpointRoutes(service, state);
  RegisterFileRoutes(service, state);
}

void RegisterManagementRoutes(FakeService& service, const std::shared_ptr<PlovetState>& state) {
  service.Handle("POST", "/v1/plovets", [state](const Request& req) {
    auto body = base::JsonParse(req.body);
    if (!body.ok() || !body->is_object() || !(*body)["name"].is_string() ||
        (*body)["name"].get<std::string>().empty()) {
      return ErrorResponse(400, "invalid_request", "a plovet name is required");
    }
    const std::string name = (*body)["name"].get<std::string>();
    if (state->GetPlovet(name)) {
      return ErrorResponse(409, "already_exists", "plovet already exists: " + name);
    }
    base::Json record = base::Json::object();
    record["name"] = name;
    if (body->contains("config")) record["config"] = (*body)["config"];
    if (body->contains("labels")) record["labels"] = (*body)["labels"];
    state->PutPlovet(std::move(record));
    base::Json answer = base::Json::object();
    answer["name"] = name;
    return JSONResponse(201, base::JsonDump(answer));
  });

  service.Handle("GET", "/v1/plovets", [state](const Request& req) {
    if (WantsStatusFeed(req)) return StatusFeed(state, req);
    const base::Values q = base::ParseQuery(req.RawQuery()).values;
    std::size_t max = 100;
    if (q.Has("max_results")) {
      max = static_cast<std::size_t>(std::strtoull(q.Get("max_results").c_str(), nullptr, 10));
      if (max == 0) max = 100;
    }
    const std::vector<base::Json> all = state->ListPlovets(q.Get("prefix"));
    const std::string token = q.Get("continuation_token");
    std::size_t start = 0;
    while (start < all.size() && !token.empty() && all[start]["name"].get<std::string>() < token) {
      ++start;
    }
    base::Json page = base::Json::object();
    page["plovets"] = base::Json::array();
    std::size_t i = start;
    for (; i < all.size() && i - start < max; ++i) {
      page["plovets"].push_back(all[i]);
    }
    page["org"] = OrgCounts(*state);
    page["has_more"] = i < all.size();
    if (i < all.size()) page["next_continuation_token"] = all[i]["name"];
    return JSONResponse(200, base::JsonDump(page));
  });

  service.Handle("GET", "/v1/plovets/*", [state](const Request& req) {
    const std::string name = WildcardSegment(req, 0);
    auto record = state->GetPlovet(name);
    if (!record) return PlovetNotFound(name);
    return JSONResponse(200, base::JsonDump(*record));
  });

  service.Handle("PUT", "/v1/plovets/*", [state](const Request& req) {
    const std::string name = WildcardSegment(req, 0);
    auto record = state->GetPlovet(name);
    if (!record) return PlovetNotFound(name);
    auto body = base::JsonParse(req.body);
    if (!body.ok() || !body->is_object()) {
      return ErrorResponse(400, "invalid_request", "the body must be a JSON object");
    }
    if (body->contains("url_settings")) {
      if ((*body)["url_settings"].is_null()) {
        record->erase("url_settings");
      } else {
        (*record)["url_settings"] = (*body)["url_settings"];
      }
    }
    if (body->value("clear_labels", false)) record->erase("labels");
    if (body->contains("labels")) (*record)["labels"] = (*body)["labels"];
    (*record)["updated_at"] = NowText();
    state->PutPlovet(*record);
    return JSONResponse(200, base::JsonDump(*record));
  });

  service.Handle("DELETE", "/v1/plovets/*", [state](const Request& req) {
    const std::string name = WildcardSegment(req, 0);
    if (!state->DeletePlovet(name)) return PlovetNotFound(name);
    return Response{.status = 204};
  });

  // The version probe: answered like every per-plovet route, 404 for a plovet that is not there.
  service.Handle("HEAD", "/v1/plovets/*/exec", [state](const Request& req) {
    const std::string name = WildcardSegment(req, 0);
    if (!state->Exists(name)) return PlovetNotFound(name);
    return Response{.status = 200};
  });

  service.Handle("GET", "/v1/plovets/*/exec", [state](const Request& req) {
    const std::string name = WildcardSegment(req, 0);
    if (!state->Exists(name)) return PlovetNotFound(name);
    base::Json answer = base::Json::object();
    answer["sessions"] = base::Json::array();
    for (const auto& s : state->Registry().Running(name)) {
      answer["sessions"].push_back(s->Record());
    }
    for (base::Json& s : state->Sessions(name)) {
      answer["sessions"].push_back(std::move(s));
    }
    return JSONResponse(200, base::JsonDump(answer));
  });

  service.Handle("POST", "/v1/plovets/*/exec/*/kill", [state](const Request& req) {
    const std::string name = WildcardSegment(req, 0);
    if (!state->Exists(name)) return PlovetNotFound(name);
    const std::string id = WildcardSegment(req, 1);
    const base::Values q = base::ParseQuery(req.RawQuery()).values;
    const std::string signal = q.Has("signal") ? q.Get("signal") : "TERM";
    if (auto session = state->Registry().Find(name, id)) {
      const int sig = SignalNumber(signal);
      if (sig == 0) return ErrorResponse(400, "invalid_signal", "unknown signal: " + signal);
      if (session->Ended()) return ErrorResponse(410, "session_ended", "session has ended: " + id);
      auto timeout = base::ParseDuration(q.Has("timeout") ? q.Get("timeout") : "0s");
      if (!timeout.ok()) {
        return ErrorResponse(400, "invalid_timeout", "invalid timeout: " + q.Get("timeout"));
      }
      session->SignalGroup(sig);
      const auto wait = std::chrono::duration_cast<Millis>(*timeout);
      if (wait.count() > 0 && !session->WaitEnded(wait)) {
        session->SignalGroup(SIGKILL);
        (void)session->WaitEnded(Millis{5000});
      }
      Response r{.status = 200, .headers = {{"Content-Type", "text/plain; charset=utf-8"}}};
      r.body = "Sent " + signal + " to session " + id + "\n";
      return r;
    }
    if (state->KillSession(name, id, signal)) return JSONResponse(200, R"({"ok":true})");
    if (state->KilledSession(name, id)) {
      return ErrorResponse(410, "session_ended", "session has ended: " + id);
    }
    return ErrorResponse(404, "not_found", "session not found: " + id);
  });
}

Response NdjsonStream(const std::vector<std::string>& lines) {
  Response r{.status = 200, .headers = {{"Content-Type", "application/x-ndjson"}}, .chunked = true};
  for (const std::string& line : lines) {
    r.chunks.push_back(Chunk{.data = line + "\n"});
  }
  return r;
}

}  // namespace plovet::fakeservice

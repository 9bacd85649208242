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

#include "lib/base/duration.h"
#include "lib/base/url.h"
#include "testing/fakeservice/login_wrapper.h"
#include "testing/fakeservice/status_feed.h"

extern char** environ;

namespace plovet::fakeservice {
namespace {

std::string NowText() {
  return base::FormatRFC3339(base::Time::Utc(std::chrono::system_clock::now()));
}

constexpr const char* kHome = "/home/plovet";

// The tree of a new plovet: the folders of a small Linux machine, with /bin, /lib ... pointing
// into /usr as on this machine, where the sandbox binds its /usr and /etc read-only.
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
}

// No --die-with-parent: the parent that counts there is the thread that started the command,
// and a terminal session must outlive the connection whose thread started it.
std::vector<std::string> SandboxArgs(const std::string& root, const std::string& workdir) {
  return {"bwrap", "--bind", root,    "/",     "--ro-bind", "/usr",    "/usr",  "--ro-bind", "/etc",
          "/etc",  "--proc", "/proc", "--dev", "/dev",      "--chdir", workdir, "--"};
}

// Whether the sandbox runs here: one trivial command in a throwaway tree.
bool SandboxWorks(const std::string& data_dir) {
  const std::string root = data_dir + "/.sandbox-probe";
  MakeLayout(root);
  std::vector<std::string> args = SandboxArgs(root, kHome);
  args.emplace_back("/bin/true");
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, "bwrap", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 1;
  if (rc == 0) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return rc == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
    sandboxed_ = SandboxWorks(data_dir_);
    if (!sandboxed_) {
      std::fprintf(stderr,
                   "plovet-fake-service: bubblewrap cannot run here; commands run on this machine "
                   "with their working directory and HOME inside the plovet's tree\n");
    }
  }
}

PlovetState::~PlovetState() {
  registry_.EndAll();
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
  const std::lock_guard lock(mu_);
  const std::string name = record.value("name", "");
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
  if (sandboxed_) {
    plan.argv = SandboxArgs(root, workdir);
  } else {
    plan.dir = root + workdir;
  }
  std::vector<std::string> argv = StripLoginWrapper(req.argv);
  // Without the sandbox the plovet's own programs (its console program among them) are found in
  // its tree all the same.
  if (!sandboxed_ && !argv.empty() && argv[0].starts_with("/.plovet/")) argv[0] = root + argv[0];
  for (const auto& a : argv)
    plan.argv.push_back(a);
  return plan;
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

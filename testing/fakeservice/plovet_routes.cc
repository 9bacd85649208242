// The stand-in's plovet state and its management and exec-session routes.
#include "testing/fakeservice/plovet_routes.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "lib/base/url.h"

namespace plovet::fakeservice {
namespace {

std::string NowText() {
  return base::FormatRFC3339(base::Time::Utc(std::chrono::system_clock::now()));
}

std::string Segment(const Request& req, std::size_t i) {
  auto decoded = base::PathUnescape(req.wildcards.at(i));
  return decoded.ok() ? *decoded : req.wildcards.at(i);
}

Response NotFound(const std::string& name) {
  return ErrorResponse(404, "not_found", "plovet not found: " + name);
}

}  // namespace

PlovetState::PlovetState(std::string data_dir) : data_dir_(std::move(data_dir)) {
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
}

PlovetState::~PlovetState() {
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
  const std::lock_guard lock(mu_);
  return plovets_.erase(name) > 0;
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
      return true;
    }
  }
  return false;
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
  ::mkdir(dir.c_str(), 0700);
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
    base::Json org = base::Json::object();
    org["name"] = state->Organization();
    org["running"] = 0;
    org["warm"] = 0;
    org["cold"] = static_cast<std::int64_t>(all.size());
    org["running_limit"] = 10;
    org["warm_limit"] = 10;
    page["org"] = org;
    page["has_more"] = i < all.size();
    if (i < all.size()) page["next_continuation_token"] = all[i]["name"];
    return JSONResponse(200, base::JsonDump(page));
  });

  service.Handle("GET", "/v1/plovets/*", [state](const Request& req) {
    const std::string name = Segment(req, 0);
    auto record = state->GetPlovet(name);
    if (!record) return NotFound(name);
    return JSONResponse(200, base::JsonDump(*record));
  });

  service.Handle("PUT", "/v1/plovets/*", [state](const Request& req) {
    const std::string name = Segment(req, 0);
    auto record = state->GetPlovet(name);
    if (!record) return NotFound(name);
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
    const std::string name = Segment(req, 0);
    if (!state->DeletePlovet(name)) return NotFound(name);
    return Response{.status = 204};
  });

  service.Handle("GET", "/v1/plovets/*/exec", [state](const Request& req) {
    base::Json answer = base::Json::object();
    answer["sessions"] = base::Json::array();
    for (base::Json& s : state->Sessions(Segment(req, 0))) {
      answer["sessions"].push_back(std::move(s));
    }
    return JSONResponse(200, base::JsonDump(answer));
  });

  service.Handle("POST", "/v1/plovets/*/exec/*/kill", [state](const Request& req) {
    const base::Values q = base::ParseQuery(req.RawQuery()).values;
    if (!state->KillSession(Segment(req, 0), Segment(req, 1), q.Get("signal"))) {
      return ErrorResponse(410, "session_gone", "session not found");
    }
    return JSONResponse(200, R"({"ok":true})");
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

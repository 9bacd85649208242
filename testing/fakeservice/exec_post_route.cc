#include "testing/fakeservice/exec_post_route.h"

#include <condition_variable>
#include <deque>
#include <optional>

#include <nlohmann/json.hpp>

#include "lib/base/json.h"
#include "testing/fakeservice/admin_guard.h"
#include "testing/fakeservice/exec_route.h"
#include "testing/fakeservice/plovet_routes.h"
#include "testing/fakeservice/session.h"

namespace plovet::fakeservice {
namespace {

// Collects a session's output as frames for the answer body.
class FrameQueue final : public SessionSink {
 public:
  void Output(int stream, std::string_view data) override {
    Push(std::string(1, static_cast<char>(stream)) + std::string(data), false);
  }
  void Exit(int code) override { Push(std::string{'\x03', static_cast<char>(code & 0xff)}, true); }
  void Text(std::string_view /*text*/) override {}
  void Drop() override { Push({}, true); }
  // Another client attached to the session: this answer ends without an exit frame.
  void Replaced() override { Push({}, true); }

  // The next frame; nullopt once the run ended and every frame was taken.
  std::optional<std::string> Next() {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [this] { return !frames_.empty() || ended_; });
    if (frames_.empty()) return std::nullopt;
    std::string f = std::move(frames_.front());
    frames_.pop_front();
    return f;
  }
  // Everything, once the run ended, as one piece.
  std::optional<std::string> All() {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [this] { return ended_; });
    if (frames_.empty()) return std::nullopt;
    std::string all;
    for (auto& f : frames_)
      all += f;
    frames_.clear();
    return all;
  }

 private:
  void Push(std::string frame, bool end) {
    {
      const std::lock_guard lock(mu_);
      if (ended_) return;
      if (!frame.empty()) frames_.push_back(std::move(frame));
      ended_ = ended_ || end;
    }
    cv_.notify_all();
  }

  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::string> frames_;
  bool ended_ = false;
};

// One answer's run: the session stays attached to the queue until the answer is gone, and a
// command still running then (the client left) is ended.
struct PostRun {
  std::shared_ptr<Session> session;
  FrameQueue frames;
  PostRun() = default;
  PostRun(const PostRun&) = delete;
  PostRun& operator=(const PostRun&) = delete;
  ~PostRun() {
    if (session) session->Detach(&frames, false, Millis{0});
  }
};

Response FramesAnswer(std::vector<std::string> frames) {
  Response res{
      .status = 200, .headers = {{"Content-Type", "application/octet-stream"}}, .chunked = true};
  for (auto& f : frames)
    res.chunks.push_back(Chunk{.data = std::move(f)});
  return res;
}

nlohmann::json Describe(const ExecPostControl& control) {
  const ExecPostScript s = control.Get();
  return {{"coalesce", s.coalesce},
          {"reset_after_frames", s.reset_after_frames},
          {"requests", control.Requests()}};
}

}  // namespace

void ExecPostControl::Set(ExecPostScript script) {
  const std::lock_guard lock(mu_);
  script_ = script;
}

ExecPostScript ExecPostControl::Get() const {
  const std::lock_guard lock(mu_);
  return script_;
}

std::shared_ptr<ExecPostControl> InstallExecPostRoute(FakeService& service,
                                                      ExecPostOptions options) {
  auto control = std::make_shared<ExecPostControl>();
  auto opts = std::make_shared<ExecPostOptions>(std::move(options));
  service.Handle("POST", "/v1/plovets/*/exec", [opts, control](const Request& req) -> Response {
    control->Count();
    const std::string& name = req.wildcards[0];
    if (opts->world && !opts->world->Exists(name)) {
      return ErrorResponse(404, "not_found", "plovet not found");
    }
    const ExecRequest er = ParseExecRequest(req);
    if (er.argv.empty()) return ErrorResponse(400, "bad_request", "no command given");
    if (er.tty) return ErrorResponse(400, "bad_request", "a terminal needs the WebSocket exec");
    if (!opts->run_commands) {
      const std::vector<WsMessage> note = NotRunFrames(false);
      return FramesAnswer({note.front().data, std::string{'\x03', static_cast<char>(126)}});
    }
    auto run = std::make_shared<PostRun>();
    auto started = StartSession(er, ExecTarget{.world = opts->world, .plovet = name});
    if (!started.ok()) return FramesAnswer({std::string{'\x03', static_cast<char>(127)}});
    run->session = *started;
    run->session->Attach(&run->frames);
    if (er.stdin_given) run->session->Input(req.body);
    run->session->CloseInput();

    const ExecPostScript script = control->Get();
    Response res{
        .status = 200, .headers = {{"Content-Type", "application/octet-stream"}}, .chunked = true};
    res.abort_mid_body = script.reset_after_frames >= 0;
    auto sent = std::make_shared<int>(0);
    res.chunk_source = [run, script, sent]() -> std::optional<std::string> {
      if (script.reset_after_frames >= 0 && *sent >= script.reset_after_frames) {
        return std::nullopt;
      }
      ++*sent;
      return script.coalesce ? run->frames.All() : run->frames.Next();
    };
    return res;
  });
  if (!opts->admin_secret.empty()) {
    const std::string path = std::string(kAdminPrefix) + "exec/http-post";
    service.Handle(
        "PUT", path, AdminOnly(opts->admin_secret, [control](const Request& req) {
          const auto j = nlohmann::json::parse(req.body, nullptr, false);
          if (!j.is_object() || (j.contains("coalesce") && !j["coalesce"].is_boolean()) ||
              (j.contains("reset_after_frames") && !j["reset_after_frames"].is_number_integer())) {
            return ErrorResponse(400, "bad_request",
                                 "want {\"coalesce\": bool, \"reset_after_frames\": integer}");
          }
          control->Set(ExecPostScript{.coalesce = j.value("coalesce", false),
                                      .reset_after_frames = j.value("reset_after_frames", -1)});
          return JSONResponse(200, base::JsonDump(Describe(*control)));
        }));
    service.Handle("GET", path, AdminOnly(opts->admin_secret, [control](const Request&) {
                     return JSONResponse(200, base::JsonDump(Describe(*control)));
                   }));
  }
  return control;
}

}  // namespace plovet::fakeservice

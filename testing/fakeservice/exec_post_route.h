// The stand-in's HTTP POST exec: POST /v1/plovets/{name}/exec runs the command of the query (the
// keys of the exec WebSocket) as a session of the plovet with the request body as its standard
// input, and answers 200 with a chunked body of frames, one frame per chunk: [1, output],
// [2, error output], and last [3, status]. Switches, set over the administration route, merge
// all frames of an answer into one chunk or cut the connection after some frames.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "testing/fakeservice/fake_service.h"

namespace plovet::fakeservice {

class PlovetState;

/// How later POST exec answers are sent.
struct ExecPostScript {
  /// All frames of the answer in one chunk, sent when the command ended.
  bool coalesce = false;
  /// Cut the connection (no last chunk) after this many frames; negative: never.
  int reset_after_frames = -1;
};

/// The switches and the request counter. Thread-safe.
class ExecPostControl {
 public:
  void Set(ExecPostScript script);
  [[nodiscard]] ExecPostScript Get() const;
  /// POST exec requests received since the start.
  [[nodiscard]] int Requests() const { return requests_.load(); }
  void Count() { ++requests_; }

 private:
  mutable std::mutex mu_;
  ExecPostScript script_{};
  std::atomic<int> requests_{0};
};

struct ExecPostOptions {
  std::shared_ptr<PlovetState> world{};
  /// false: nothing runs; the answer is the note and status 126 of the exec route.
  bool run_commands = true;
  /// The administration secret for PUT/GET /_stand-in/exec/http-post; empty: no such route.
  std::string admin_secret{};
};

/// Registers the POST exec route and, with a secret, PUT /_stand-in/exec/http-post
/// {"coalesce": bool, "reset_after_frames": n} and GET of the same path, which gives the
/// switches and {"requests": n}.
std::shared_ptr<ExecPostControl> InstallExecPostRoute(FakeService& service,
                                                      ExecPostOptions options);

}  // namespace plovet::fakeservice

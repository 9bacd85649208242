// The stand-in's plovet state and the routes that serve it: plovet management, exec session
// listing and kill, checkpoints with their progress streams, and the file API over a directory
// per plovet.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lib/base/json.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::fakeservice {

/// Plovets kept in memory, with one directory per plovet under a data folder. Thread-safe.
class PlovetState {
 public:
  /// `data_dir` empty: a fresh temporary folder, removed with the state.
  explicit PlovetState(std::string data_dir = {});
  ~PlovetState();
  PlovetState(const PlovetState&) = delete;
  PlovetState& operator=(const PlovetState&) = delete;
  PlovetState(PlovetState&&) = delete;
  PlovetState& operator=(PlovetState&&) = delete;

  /// Organisation reported in records and list pages.
  void SetOrganization(std::string name);
  [[nodiscard]] std::string Organization() const;

  /// Adds or replaces a plovet record (a JSON object with at least "name"); missing "id",
  /// "organization", "status" and times are filled in.
  void PutPlovet(base::Json record);
  [[nodiscard]] std::optional<base::Json> GetPlovet(const std::string& name) const;
  /// Records in name order whose names start with `prefix`.
  [[nodiscard]] std::vector<base::Json> ListPlovets(const std::string& prefix) const;
  bool DeletePlovet(const std::string& name);

  /// The exec sessions the list route reports for a plovet (JSON objects).
  void SetSessions(const std::string& name, std::vector<base::Json> sessions);
  [[nodiscard]] std::vector<base::Json> Sessions(const std::string& name) const;
  /// Removes a session; false when there is none with that ID.
  bool KillSession(const std::string& name, const std::string& id, const std::string& signal);
  /// The signals delivered through the kill route, as "id:SIGNAL", in order.
  [[nodiscard]] std::vector<std::string> DeliveredSignals() const;

  /// Adds a checkpoint record ("id", "create_time", "comment", "is_auto", ...).
  void PutCheckpoint(const std::string& name, base::Json checkpoint);
  [[nodiscard]] std::vector<base::Json> Checkpoints(const std::string& name) const;
  /// Gives the next checkpoint ID ("cp-1", "cp-2", ...).
  std::string NextCheckpointID();

  /// The folder holding every plovet's directory.
  [[nodiscard]] const std::string& DataDir() const { return data_dir_; }
  /// The plovet's root directory (its "/"), made when missing. Names are stored hex-encoded so
  /// that no name can point outside the data folder.
  [[nodiscard]] std::string PlovetDir(const std::string& name) const;

 private:
  mutable std::mutex mu_;
  std::string data_dir_;
  bool owns_data_dir_ = false;
  std::string org_ = "test-org";
  std::map<std::string, base::Json> plovets_;
  std::map<std::string, std::vector<base::Json>> sessions_;
  std::vector<std::string> signals_;
  std::map<std::string, std::vector<base::Json>> checkpoints_;
  std::uint64_t next_id_ = 1;
};

/// Registers every route below on `service`.
void RegisterPlovetRoutes(FakeService& service, const std::shared_ptr<PlovetState>& state);

/// POST /v1/plovets (201 {"name"}; 409 when it exists; 400 without a name), GET /v1/plovets
/// (pages of "max_results", 100 by default, continuing at "continuation_token", filtered by
/// "prefix"), GET, PUT and DELETE /v1/plovets/{name} (404 when unknown; PUT applies
/// "url_settings", "labels" and "clear_labels"; DELETE answers 204), GET /v1/plovets/{name}/exec
/// (the sessions) and POST /v1/plovets/{name}/exec/{id}/kill (200, or 410 for an unknown session).
void RegisterManagementRoutes(FakeService& service, const std::shared_ptr<PlovetState>& state);

/// POST /v1/plovets/{name}/checkpoint and POST .../checkpoints/{id}/restore answer a chunked
/// newline-delimited JSON stream, one flushed line per progress message, ending with
/// {"type":"complete",...}; GET .../checkpoints (optionally "history" and "includeAuto=true")
/// and GET .../checkpoints/{id}.
void RegisterCheckpointRoutes(FakeService& service, const std::shared_ptr<PlovetState>& state);

/// GET /v1/plovets/{name}/fs/list, GET .../fs/read and PUT .../fs/write over the plovet's
/// directory. "path" is resolved against "workingDir" inside that directory, which acts as the
/// plovet's "/": a path that climbs out of it with ".." or through a symbolic link is refused
/// with 403 {"error": "path escapes the plovet's file system"}. Listing a directory gives its
/// entries in name order; listing a file gives that file alone.
void RegisterFileRoutes(FakeService& service, const std::shared_ptr<PlovetState>& state);

/// Lines of a progress stream as chunks, one per message (for scripted stream answers).
Response NdjsonStream(const std::vector<std::string>& lines);

}  // namespace plovet::fakeservice

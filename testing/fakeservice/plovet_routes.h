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
#include "testing/fakeservice/exec_route.h"
#include "testing/fakeservice/fake_service.h"
#include "testing/fakeservice/session.h"

namespace plovet::fakeservice {

class Machine;
class NetNamespace;
class PortWatch;

struct PlovetStateOptions {
  /// Empty: a fresh temporary folder, removed with the state.
  std::string data_dir{};
  /// Only plovets that were created (POST /v1/plovets or PutPlovet) exist; every per-plovet
  /// route answers 404 for others. Otherwise any name is a plovet, made on first use.
  bool known_plovets_only = false;
  /// Give every plovet a machine of its own (Machine: its own network with its own loopback,
  /// process IDs and /proc, host name, and the plovet's tree as "/" with this machine's /usr and
  /// /etc read-only), in which its commands run and to which the relays connect. Where that
  /// cannot run, a note goes to standard error (unless `quiet_fallback`) and commands run on
  /// this machine with their working directory and HOME inside the tree.
  bool sandbox = false;
  /// No note when machines cannot run: the caller checks Sandboxed() and speaks for itself.
  bool quiet_fallback = false;
  /// The program that runs a command inside a machine (plovet-stand-in-enter); empty: the one
  /// next to this executable.
  std::string enter_program{};
  /// The loopback address a plovet's "localhost" stands for in proxied streams without
  /// machines.
  std::string localhost_address = "127.0.0.1";
};

/// Plovets kept in memory, one world each: a file tree under a data folder laid out like a
/// small Linux machine (home and default working directory /home/plovet), the exec sessions
/// that run in it, and its checkpoints. Thread-safe.
class PlovetState {
 public:
  /// `data_dir` empty: a fresh temporary folder, removed with the state.
  explicit PlovetState(std::string data_dir = {});
  explicit PlovetState(PlovetStateOptions options);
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
  /// Removes the plovet with its tree, sessions and checkpoints.
  bool DeletePlovet(const std::string& name);
  /// Whether per-plovet routes serve `name` (see PlovetStateOptions::known_plovets_only).
  [[nodiscard]] bool Exists(const std::string& name) const;

  /// The live sessions of every plovet.
  [[nodiscard]] SessionRegistry& Registry() { return registry_; }
  /// How `req` runs in the plovet's world.
  [[nodiscard]] base::Result<SpawnPlan> PlanCommand(const std::string& name,
                                                    const ExecRequest& req) const;
  /// The working directory of `req` as the plovet sees it.
  [[nodiscard]] static std::string CommandWorkdir(const ExecRequest& req);
  /// Whether commands run in the sandbox (it was asked for and can run here).
  [[nodiscard]] bool Sandboxed() const { return sandboxed_; }
  [[nodiscard]] const std::string& LocalhostAddress() const { return options_.localhost_address; }
  /// The plovet's machine, started when it does not run (sandboxed only).
  [[nodiscard]] base::Result<std::shared_ptr<Machine>> MachineOf(const std::string& name) const;
  /// Ends the plovet's machine, if it runs, with every command in it.
  void StopMachine(const std::string& name);
  /// Ends every session and every machine with the commands in them (the service stops).
  void EndAll();
  /// The network where the plovet's proxied streams connect: its machine's, or nullptr for this
  /// process's own (not sandboxed, or the machine cannot start).
  [[nodiscard]] std::shared_ptr<NetNamespace> Network(const std::string& name) const;

  /// The exec sessions the list route reports for a plovet (JSON objects).
  void SetSessions(const std::string& name, std::vector<base::Json> sessions);
  [[nodiscard]] std::vector<base::Json> Sessions(const std::string& name) const;
  /// Removes a listed session, which then counts as ended; false when there is none with that
  /// ID.
  bool KillSession(const std::string& name, const std::string& id, const std::string& signal);
  /// Whether a listed session with that ID was killed.
  [[nodiscard]] bool KilledSession(const std::string& name, const std::string& id) const;
  /// The signals delivered through the kill route, as "id:SIGNAL", in order.
  [[nodiscard]] std::vector<std::string> DeliveredSignals() const;

  /// Adds a checkpoint record ("id", "create_time", "comment", "is_auto", ...).
  void PutCheckpoint(const std::string& name, base::Json checkpoint);
  [[nodiscard]] std::vector<base::Json> Checkpoints(const std::string& name) const;
  /// Removes a checkpoint record and its copy; false when there is none.
  bool DeleteCheckpoint(const std::string& name, const std::string& id);
  /// Gives the next checkpoint ID ("cp-1", "cp-2", ...).
  std::string NextCheckpointID();
  /// Where the copy of the plovet's tree for checkpoint `id` lives.
  [[nodiscard]] std::string CheckpointDir(const std::string& name, const std::string& id) const;

  /// The folder holding every plovet's directory.
  [[nodiscard]] const std::string& DataDir() const { return data_dir_; }
  /// The plovet's root directory (its "/"), made when missing. Names are stored hex-encoded so
  /// that no name can point outside the data folder.
  [[nodiscard]] std::string PlovetDir(const std::string& name) const;

 private:
  mutable std::mutex mu_;
  PlovetStateOptions options_{};
  std::string data_dir_;
  bool owns_data_dir_ = false;
  bool sandboxed_ = false;
  std::string enter_{};
  mutable std::mutex machines_mu_;
  mutable std::map<std::string, std::shared_ptr<Machine>> machines_;
  SessionRegistry registry_{};
  // Last: it reads the sessions and machines until it is gone.
  std::unique_ptr<PortWatch> port_watch_;
  std::map<std::string, std::vector<std::string>> killed_;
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
/// "url_settings", "labels" and "clear_labels"; DELETE answers 204), HEAD /v1/plovets/{name}/exec
/// (the version probe: 200, 404 when unknown), GET /v1/plovets/{name}/exec
/// (the running sessions of the registry, then the listed ones) and POST
/// /v1/plovets/{name}/exec/{id}/kill?signal=&timeout= (the signal to the session's process
/// group; with a timeout the answer waits that long for the end and then kills; 404 for an
/// unknown session, 410 for an ended one, 400 for an unknown signal).
void RegisterManagementRoutes(FakeService& service, const std::shared_ptr<PlovetState>& state);

/// POST /v1/plovets/{name}/checkpoint copies the plovet's tree and POST
/// .../checkpoints/{id}/restore puts the copy back in its place; both answer a chunked
/// newline-delimited JSON stream, one flushed line per progress message as the work goes on,
/// ending with {"type":"complete",...} (or {"type":"error",...}); GET .../checkpoints
/// (optionally "history" and "includeAuto=true"), GET and DELETE .../checkpoints/{id}.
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

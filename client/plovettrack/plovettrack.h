// The known-plovets tracking file: under which organisations and service URLs each plovet name
// has been used. One file per user, shared by every process of the program.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/env.h"
#include "lib/base/error.h"
#include "lib/base/timefmt.h"
#include "lib/base/tuning.h"

namespace plovet::plovettrack {

struct PlovetRecord {
  std::string organization{};
  std::string url{};
  base::Time last_used{};
  std::int64_t use_count = 0;
};

struct OrgMatch {
  std::string organization{};
  std::string url{};
  base::Time last_used{};
  std::int64_t use_count = 0;
};

/// A snapshot of the file.
struct KnownPlovets {
  std::string version{"1"};
  std::string default_org{};
  std::map<std::string, std::vector<PlovetRecord>> plovets{};

  /// The records of `plovet`, most used first, then most recently used first.
  [[nodiscard]] std::vector<OrgMatch> FindOrgsForPlovet(const std::string& plovet) const;
  /// Every name, in byte order.
  [[nodiscard]] std::vector<std::string> GetAllPlovets() const;
  [[nodiscard]] const std::string& GetDefaultOrg() const { return default_org; }
};

/// The file's content open for change inside Update. At most one record per (organisation, URL)
/// under a name; a name left without records is removed.
struct Tx : KnownPlovets {
  /// One more use of `plovet` by the organisation at `url`, now.
  void RecordUsage(const std::string& plovet, const std::string& org, const std::string& url);
  /// Makes the records of the organisation at `url` agree with the full list of its plovets;
  /// new records carry no use; other organisations' records are never touched.
  void SyncOrg(const std::string& org, const std::string& url,
               const std::vector<std::string>& plovets);
  /// An empty name clears the default.
  void SetDefaultOrg(const std::string& org);
  void RemovePlovetFromOrg(const std::string& plovet, const std::string& org,
                           const std::string& url);

  /// Source of "now" for RecordUsage; null: the system clock. Not owned.
  const base::WallClock* clock = nullptr;
};

/// The stored JSON form: two-space indentation, names in byte order, no final line break.
std::string MarshalKnownPlovets(const KnownPlovets& k);

/// Whole-file advisory record locks (write and read kind), waiting for the lock. They belong to
/// the process: closing any descriptor of the file releases them.
base::Error FileLock(int fd);
base::Error FileRLock(int fd);

/// The handle on one tracking file. Within the process its mutex serialises every operation;
/// between processes the record lock gives a writer the file alone. Thread-safe.
class KnownPlovetsHandle {
 public:
  /// The file ~/.plovets/known_plovets.json; nothing is touched. Error: "failed to get home
  /// directory: %w".
  static base::Result<std::unique_ptr<KnownPlovetsHandle>> New(
      const base::Env& env = base::RealEnv());
  explicit KnownPlovetsHandle(std::string path);
  KnownPlovetsHandle(const KnownPlovetsHandle&) = delete;
  KnownPlovetsHandle& operator=(const KnownPlovetsHandle&) = delete;
  KnownPlovetsHandle(KnownPlovetsHandle&&) = delete;
  KnownPlovetsHandle& operator=(KnownPlovetsHandle&&) = delete;
  /// Waits for every pending View, Update and task started by Go (as Wait does), so that no
  /// writer outlives the handle.
  ~KnownPlovetsHandle() { Wait(); }

  /// Reads the file (an absent one is the empty snapshot) and calls `fn` with no lock held.
  base::Error View(const std::function<void(const KnownPlovets&)>& fn);
  /// Reads the file, lets `fn` change it and replaces the file with the result through a
  /// temporary file and a rename, all under the mutex and the file's write lock. `fn` must not
  /// call View or Update of this handle. A file that does not parse is left as it is.
  base::Error Update(const std::function<void(Tx&)>& fn);
  /// Runs `fn` on a task of its own, counted as pending from before the task starts until `fn`
  /// returns, so that Wait covers it. `fn` must hold copies, not references, of what it uses.
  void Go(std::function<void()> fn);
  /// Blocks until no View, Update or task started by Go is running or about to run.
  void Wait();

  [[nodiscard]] const std::string& path() const { return path_; }
  /// Source of "now" for the transactions' RecordUsage; null: the system clock. Not owned.
  void SetClock(const base::WallClock* clock) { clock_ = clock; }

 private:
  void Add();
  void Done();

  std::string path_;
  const base::WallClock* clock_ = nullptr;
  std::mutex mu_;
  std::mutex wg_mu_;
  std::condition_variable wg_cv_;
  int pending_ = 0;
};

}  // namespace plovet::plovettrack

// JSON records of the plovet management calls: what the service reports about a plovet, the
// organisation's counts and limits, list pages and the create and update requests.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/json.h"
#include "lib/base/timefmt.h"

namespace plovet::plovets {

class Plovet;

/// Machine size and place. Every member is left out of a request when zero or empty.
struct PlovetConfig {
  std::int64_t RAMMB = 0;      ///< "ram_mb"
  std::int64_t CPUs = 0;       ///< "cpus"
  std::string Region{};        ///< "region"
  std::int64_t StorageGB = 0;  ///< "storage_gb"
};

/// Access settings of a plovet's public URL.
struct URLSettings {
  std::string Auth{};           ///< "auth"
  std::string PrivateAccess{};  ///< "private_access"
};

/// The organisation's plovet counts and limits, as a list page reports them.
struct OrgInfo {
  std::string Name{};             ///< "name"
  std::int64_t Running = 0;       ///< "running"
  std::int64_t Warm = 0;          ///< "warm"
  std::int64_t Cold = 0;          ///< "cold"
  std::int64_t RunningLimit = 0;  ///< "running_limit"
  std::int64_t WarmLimit = 0;     ///< "warm_limit"
};

/// One plovet as the service reports it.
struct PlovetInfo {
  std::string ID{};
  std::string Name{};
  std::string Organization{};
  std::string Status{};
  std::optional<PlovetConfig> Config{};
  std::map<std::string, std::string> Environment{};
  base::Time CreatedAt{};
  base::Time UpdatedAt{};
  std::string BucketName{};
  std::string PrimaryRegion{};
  std::string URL{};
  std::optional<plovets::URLSettings> URLSettings{};
  std::vector<std::string> Labels{};
  std::optional<base::Time> LastRunningAt{};
  std::optional<base::Time> LastWarmingAt{};
};

/// One page of a plovet listing.
struct PlovetList {
  std::vector<PlovetInfo> Plovets{};
  std::optional<OrgInfo> Org{};
  bool HasMore = false;
  std::string NextContinuationToken{};
};

struct CreatePlovetRequest {
  std::string Name{};
  std::optional<PlovetConfig> Config{};
  std::map<std::string, std::string> Environment{};
  std::vector<std::string> Labels{};
};

struct CreatePlovetResponse {
  std::string Name{};
};

/// The body of UpdateURLSettings: "url_settings" is always written, null without settings.
struct UpdateURLSettingsRequest {
  std::optional<plovets::URLSettings> URLSettings{};
};

/// A partial update: only the members that are set are written.
struct UpdatePlovetRequest {
  std::optional<plovets::URLSettings> URLSettings{};
  std::vector<std::string> Labels{};
  bool ClearLabels = false;
};

/// Options of one list page; none given means MaxResults 100.
struct ListPlovetsOptions {
  std::string Prefix{};
  std::int64_t MaxResults = 0;
  std::string ContinuationToken{};
};

/// Every plovet of a listing, as handles, and the organisation of the first page that had one.
struct ListResult {
  std::vector<std::shared_ptr<Plovet>> Plovets{};
  std::optional<OrgInfo> Org{};
};

void ReadJson(base::JsonReader& r, PlovetConfig& out);
void ReadJson(base::JsonReader& r, URLSettings& out);
void ReadJson(base::JsonReader& r, OrgInfo& out);
void ReadJson(base::JsonReader& r, PlovetInfo& out);
void ReadJson(base::JsonReader& r, PlovetList& out);
void ReadJson(base::JsonReader& r, CreatePlovetResponse& out);
void ReadJson(base::JsonReader& r, UpdatePlovetRequest& out);

/// The JSON forms, members in the order above, empty optional members left out.
base::Json ToJson(const PlovetConfig& v);
base::Json ToJson(const URLSettings& v);
base::Json ToJson(const OrgInfo& v);
base::Json ToJson(const PlovetInfo& v);
base::Json ToJson(const PlovetList& v);
base::Json ToJson(const CreatePlovetRequest& v);
base::Json ToJson(const UpdateURLSettingsRequest& v);
base::Json ToJson(const UpdatePlovetRequest& v);

}  // namespace plovet::plovets

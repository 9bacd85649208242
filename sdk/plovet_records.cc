// Reading and writing the plovet management records.
#include "sdk/plovet_records.h"

namespace plovet::plovets {
namespace {

base::Json TimeJson(const base::Time& t) {
  return base::FormatRFC3339Nano(t);
}

template <class T>
base::Json ListJson(const std::vector<T>& items) {
  base::Json out = base::Json::array();
  for (const T& item : items) {
    out.push_back(ToJson(item));
  }
  return out;
}

base::Json StringListJson(const std::vector<std::string>& items) {
  base::Json out = base::Json::array();
  for (const std::string& item : items) {
    out.push_back(item);
  }
  return out;
}

base::Json StringMapJson(const std::map<std::string, std::string>& m) {
  base::Json out = base::Json::object();
  for (const auto& [k, v] : m) {
    out[k] = v;
  }
  return out;
}

}  // namespace

void ReadJson(base::JsonReader& r, PlovetConfig& out) {
  r.Get("ram_mb", out.RAMMB).Get("cpus", out.CPUs).Get("region", out.Region);
  r.Get("storage_gb", out.StorageGB);
}

void ReadJson(base::JsonReader& r, URLSettings& out) {
  r.Get("auth", out.Auth).Get("private_access", out.PrivateAccess);
}

void ReadJson(base::JsonReader& r, OrgInfo& out) {
  r.Get("name", out.Name).Get("running", out.Running).Get("warm", out.Warm);
  r.Get("cold", out.Cold).Get("running_limit", out.RunningLimit);
  r.Get("warm_limit", out.WarmLimit);
}

void ReadJson(base::JsonReader& r, PlovetInfo& out) {
  r.Get("id", out.ID).Get("name", out.Name).Get("organization", out.Organization);
  r.Get("status", out.Status).Get("config", out.Config).Get("environment", out.Environment);
  r.Get("created_at", out.CreatedAt).Get("updated_at", out.UpdatedAt);
  r.Get("bucket_name", out.BucketName).Get("primary_region", out.PrimaryRegion);
  r.Get("url", out.URL).Get("url_settings", out.URLSettings).Get("labels", out.Labels);
  r.Get("last_running_at", out.LastRunningAt).Get("last_warming_at", out.LastWarmingAt);
}

void ReadJson(base::JsonReader& r, PlovetList& out) {
  r.Get("plovets", out.Plovets).Get("org", out.Org).Get("has_more", out.HasMore);
  r.Get("next_continuation_token", out.NextContinuationToken);
}

void ReadJson(base::JsonReader& r, CreatePlovetResponse& out) {
  r.Get("name", out.Name);
}

void ReadJson(base::JsonReader& r, UpdatePlovetRequest& out) {
  r.Get("url_settings", out.URLSettings).Get("labels", out.Labels);
  r.Get("clear_labels", out.ClearLabels);
}

base::Json ToJson(const PlovetConfig& v) {
  base::Json out = base::Json::object();
  if (v.RAMMB != 0) out["ram_mb"] = v.RAMMB;
  if (v.CPUs != 0) out["cpus"] = v.CPUs;
  if (!v.Region.empty()) out["region"] = v.Region;
  if (v.StorageGB != 0) out["storage_gb"] = v.StorageGB;
  return out;
}

base::Json ToJson(const URLSettings& v) {
  base::Json out = base::Json::object();
  if (!v.Auth.empty()) out["auth"] = v.Auth;
  if (!v.PrivateAccess.empty()) out["private_access"] = v.PrivateAccess;
  return out;
}

base::Json ToJson(const OrgInfo& v) {
  base::Json out = base::Json::object();
  out["name"] = v.Name;
  out["running"] = v.Running;
  out["warm"] = v.Warm;
  out["cold"] = v.Cold;
  out["running_limit"] = v.RunningLimit;
  out["warm_limit"] = v.WarmLimit;
  return out;
}

base::Json ToJson(const PlovetInfo& v) {
  base::Json out = base::Json::object();
  out["id"] = v.ID;
  out["name"] = v.Name;
  out["organization"] = v.Organization;
  out["status"] = v.Status;
  if (v.Config) out["config"] = ToJson(*v.Config);
  if (!v.Environment.empty()) out["environment"] = StringMapJson(v.Environment);
  out["created_at"] = TimeJson(v.CreatedAt);
  out["updated_at"] = TimeJson(v.UpdatedAt);
  if (!v.BucketName.empty()) out["bucket_name"] = v.BucketName;
  if (!v.PrimaryRegion.empty()) out["primary_region"] = v.PrimaryRegion;
  if (!v.URL.empty()) out["url"] = v.URL;
  if (v.URLSettings) out["url_settings"] = ToJson(*v.URLSettings);
  if (!v.Labels.empty()) out["labels"] = StringListJson(v.Labels);
  if (v.LastRunningAt) out["last_running_at"] = TimeJson(*v.LastRunningAt);
  if (v.LastWarmingAt) out["last_warming_at"] = TimeJson(*v.LastWarmingAt);
  return out;
}

base::Json ToJson(const PlovetList& v) {
  base::Json out = base::Json::object();
  out["plovets"] = ListJson(v.Plovets);
  if (v.Org) out["org"] = ToJson(*v.Org);
  out["has_more"] = v.HasMore;
  if (!v.NextContinuationToken.empty()) out["next_continuation_token"] = v.NextContinuationToken;
  return out;
}

base::Json ToJson(const CreatePlovetRequest& v) {
  base::Json out = base::Json::object();
  out["name"] = v.Name;
  if (v.Config) out["config"] = ToJson(*v.Config);
  if (!v.Environment.empty()) out["environment"] = StringMapJson(v.Environment);
  if (!v.Labels.empty()) out["labels"] = StringListJson(v.Labels);
  return out;
}

base::Json ToJson(const UpdateURLSettingsRequest& v) {
  base::Json out = base::Json::object();
  out["url_settings"] = v.URLSettings ? ToJson(*v.URLSettings) : base::Json();
  return out;
}

base::Json ToJson(const UpdatePlovetRequest& v) {
  base::Json out = base::Json::object();
  if (v.URLSettings) out["url_settings"] = ToJson(*v.URLSettings);
  if (!v.Labels.empty()) out["labels"] = StringListJson(v.Labels);
  if (v.ClearLabels) out["clear_labels"] = true;
  return out;
}

}  // namespace plovet::plovets

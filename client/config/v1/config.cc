// The stored JSON form of the version-1 configuration.
#include "client/config/v1/config.h"

#include <algorithm>
#include <span>

#include "lib/base/json.h"
#include "lib/base/json_scan.h"
#include "lib/base/text.h"

namespace plovet::config {

namespace {

// The members each record knows, in the order they are written.
constexpr std::string_view kSelectionMembers[] = {"url", "org"};
constexpr std::string_view kPlovetMembers[] = {"name"};
constexpr std::string_view kOrgMembers[] = {"name",    "keyring_key",    "token",  "use_keyring",
                                            "user_id", "token_added_at", "plovets"};
constexpr std::string_view kURLMembers[] = {"url", "orgs"};
constexpr std::string_view kUserMembers[] = {"id", "email", "config_path", "token_path"};
constexpr std::string_view kPathEntryMembers[] = {"url", "org", "plovet", "last_used"};
constexpr std::string_view kConfigMembers[] = {
    "version",        "current_selection", "urls",
    "url_aliases",    "disable_keyring",   "last_version_check",
    "latest_version", "current_version",   "channel",
    "users",          "current_user",      "path_history"};

// Keeps the members of the record `r` reads that match none of `known`, each after the known
// member it followed.
void KeepUnknown(const base::JsonReader& r, std::span<const std::string_view> known,
                 UnknownMembers& out) {
  out.members.clear();
  const base::Json* object = r.Object();
  if (object == nullptr) return;
  std::string_view after;
  for (auto it = object->begin(); it != object->end(); ++it) {
    const std::string& key = it.key();
    const auto match = std::find_if(known.begin(), known.end(), [&](std::string_view k) {
      return key == k || base::EqualFold(key, k);
    });
    if (match != known.end()) {
      after = *match;
    } else {
      out.members.push_back({.after = std::string(after), .key = key, .value = it.value()});
    }
  }
}

}  // namespace

// Readers for base::DecodeJson, found by argument-dependent lookup.
void ReadJson(base::JsonReader& r, CurrentSelection& s) {
  r.Get("url", s.url).Get("org", s.org);
  KeepUnknown(r, kSelectionMembers, s.unknown);
}
void ReadJson(base::JsonReader& r, PlovetConfig& p) {
  r.Get("name", p.name);
  KeepUnknown(r, kPlovetMembers, p.unknown);
}
void ReadJson(base::JsonReader& r, OrgConfig& o) {
  r.Get("name", o.name)
      .Get("keyring_key", o.keyring_key)
      .Get("token", o.token)
      .Get("use_keyring", o.use_keyring)
      .Get("user_id", o.user_id)
      .Get("token_added_at", o.token_added_at)
      .Get("plovets", o.plovets);
  KeepUnknown(r, kOrgMembers, o.unknown);
}
void ReadJson(base::JsonReader& r, URLConfig& u) {
  r.Get("url", u.url).Get("orgs", u.orgs);
  KeepUnknown(r, kURLMembers, u.unknown);
}
void ReadJson(base::JsonReader& r, UserInfo& u) {
  r.Get("id", u.id)
      .Get("email", u.email)
      .Get("config_path", u.config_path)
      .Get("token_path", u.token_path);
  KeepUnknown(r, kUserMembers, u.unknown);
}
void ReadJson(base::JsonReader& r, PathEntry& p) {
  r.Get("url", p.url).Get("org", p.org).Get("plovet", p.plovet).Get("last_used", p.last_used);
  KeepUnknown(r, kPathEntryMembers, p.unknown);
}
void ReadJson(base::JsonReader& r, Config& c) {
  r.Get("version", c.version)
      .Get("current_selection", c.current_selection)
      .Get("urls", c.urls)
      .Get("url_aliases", c.url_aliases)
      .Get("disable_keyring", c.disable_keyring)
      .Get("last_version_check", c.last_version_check)
      .Get("latest_version", c.latest_version)
      .Get("current_version", c.current_version)
      .Get("channel", c.channel)
      .Get("users", c.users)
      .Get("current_user", c.current_user)
      .Get("path_history", c.path_history);
  KeepUnknown(r, kConfigMembers, c.unknown);
}

namespace {

using base::Json;

// One record's object: its known members in order, each followed by the unknown members that
// followed it when the record was read. A member left out (empty) keeps its slot for them.
// Members are appended as they come: the keys are unique, and a look-up in an ordered object is
// linear.
class RecordWriter {
 public:
  explicit RecordWriter(const UnknownMembers& unknown) : unknown_(unknown) { PutUnknownAfter({}); }
  RecordWriter& Put(std::string_view key, Json value) {
    base::JsonAppendMember(j_, std::string(key), std::move(value));
    PutUnknownAfter(key);
    return *this;
  }
  RecordWriter& Omit(std::string_view key) {
    PutUnknownAfter(key);
    return *this;
  }
  Json Take() { return std::move(j_); }

 private:
  void PutUnknownAfter(std::string_view known) {
    for (const UnknownMembers::Member& m : unknown_.members) {
      if (m.after == known) base::JsonAppendMember(j_, m.key, m.value);
    }
  }
  const UnknownMembers& unknown_;
  Json j_ = Json::object();
};

// Puts `value` under `key` when `present`, else leaves the member out.
RecordWriter& PutIf(RecordWriter& w, bool present, std::string_view key, Json value) {
  return present ? w.Put(key, std::move(value)) : w.Omit(key);
}

Json OrgJson(const OrgConfig& o) {
  Json plovets = Json::object();
  for (const auto& [name, p] : o.plovets) {
    base::JsonAppendMember(plovets, name, RecordWriter(p.unknown).Put("name", p.name).Take());
  }
  RecordWriter w(o.unknown);
  w.Put("name", o.name).Put("keyring_key", o.keyring_key);
  PutIf(w, !o.token.empty(), "token", o.token);
  PutIf(w, o.use_keyring, "use_keyring", true);
  PutIf(w, !o.user_id.empty(), "user_id", o.user_id);
  w.Put("token_added_at", base::FormatRFC3339Nano(o.token_added_at))
      .Put("plovets", std::move(plovets));
  return w.Take();
}

Json PathEntryJson(const PathEntry& p) {
  RecordWriter w(p.unknown);
  w.Put("url", p.url).Put("org", p.org);
  PutIf(w, !p.plovet.empty(), "plovet", p.plovet);
  w.Put("last_used", base::FormatRFC3339Nano(p.last_used));
  return w.Take();
}

}  // namespace

void SelectOrg(Config& config, const std::string& url, const std::string& org) {
  if (!config.current_selection) config.current_selection.emplace();
  config.current_selection->url = url;
  config.current_selection->org = org;
}

std::string MarshalConfig(const Config& c) {
  RecordWriter w(c.unknown);
  w.Put("version", c.version);
  if (c.current_selection) {
    w.Put("current_selection", RecordWriter(c.current_selection->unknown)
                                   .Put("url", c.current_selection->url)
                                   .Put("org", c.current_selection->org)
                                   .Take());
  } else {
    w.Omit("current_selection");
  }
  Json urls = Json::object();
  for (const auto& [url, u] : c.urls) {
    Json orgs = Json::object();
    for (const auto& [name, o] : u.orgs) {
      base::JsonAppendMember(orgs, name, OrgJson(o));
    }
    base::JsonAppendMember(
        urls, url, RecordWriter(u.unknown).Put("url", u.url).Put("orgs", std::move(orgs)).Take());
  }
  w.Put("urls", std::move(urls));
  if (!c.url_aliases.empty()) {
    Json aliases = Json::object();
    for (const auto& [alias, url] : c.url_aliases) {
      base::JsonAppendMember(aliases, alias, url);
    }
    w.Put("url_aliases", std::move(aliases));
  } else {
    w.Omit("url_aliases");
  }
  PutIf(w, c.disable_keyring, "disable_keyring", true);
  PutIf(w, !c.last_version_check.empty(), "last_version_check", c.last_version_check);
  PutIf(w, !c.latest_version.empty(), "latest_version", c.latest_version);
  PutIf(w, !c.current_version.empty(), "current_version", c.current_version);
  PutIf(w, !c.channel.empty(), "channel", c.channel);
  if (!c.users.empty()) {
    Json users = Json::array();
    for (const UserInfo& u : c.users) {
      users.push_back(RecordWriter(u.unknown)
                          .Put("id", u.id)
                          .Put("email", u.email)
                          .Put("config_path", u.config_path)
                          .Put("token_path", u.token_path)
                          .Take());
    }
    w.Put("users", std::move(users));
  } else {
    w.Omit("users");
  }
  PutIf(w, !c.current_user.empty(), "current_user", c.current_user);
  if (!c.path_history.empty()) {
    Json history = Json::object();
    for (const auto& [dir, p] : c.path_history) {
      base::JsonAppendMember(history, dir, PathEntryJson(p));
    }
    w.Put("path_history", std::move(history));
  } else {
    w.Omit("path_history");
  }
  return base::JsonDump(w.Take(), {.indent = 2});
}

base::Error UnmarshalConfig(std::string_view text, Config& config) {
  auto parsed = base::JsonParse(text);
  if (!parsed.ok()) return parsed.error();
  return UnmarshalParsedConfig(*parsed, config);
}

base::Error UnmarshalParsedConfig(const base::Json& parsed, Config& config) {
  // Decoded into a copy: a failed read leaves the configuration in memory as it was.
  Config c = config;
  if (base::Error err = base::DecodeParsedJson(parsed, c)) return err;
  config = std::move(c);
  return {};
}

namespace {

constexpr std::string_view kPathHistoryKey = "path_history";

// Only the path history, read as the member of a configuration.
struct PathHistoryOnly {
  std::map<std::string, PathEntry>* entries = nullptr;
};
void ReadJson(base::JsonReader& r, PathHistoryOnly& h) {
  r.Get(kPathHistoryKey, *h.entries);
}

}  // namespace

base::Result<ConfigWithPathHistoryText> ParseConfigLeavingPathHistory(std::string_view text) {
  const auto whole = [&]() -> base::Result<ConfigWithPathHistoryText> {
    auto parsed = base::JsonParse(text);
    if (!parsed.ok()) return parsed.error();
    return ConfigWithPathHistoryText{.rest = std::move(*parsed)};
  };
  // A history spelt with other letters or escapes is read with the rest: slower, never wrong.
  if (text.find(kPathHistoryKey) == std::string_view::npos) return whole();
  // The history is only delimited here; reading it later checks it.
  auto members = base::ScanJsonObject(text, [](std::string_view key_text) {
    return key_text.size() == kPathHistoryKey.size() + 2 &&
           base::EqualFold(key_text.substr(1, kPathHistoryKey.size()), kPathHistoryKey);
  });
  if (!members.ok()) return whole();
  const std::string_view* history = nullptr;
  for (const auto& [key, value] : *members) {
    if (base::EqualFold(key, kPathHistoryKey)) history = &value;
  }
  if (history == nullptr || !history->starts_with('{')) return whole();
  // The history's place stays, as null, so that the members that followed it are read in
  // their place.
  std::string rest = "{";
  for (const auto& [key, value] : *members) {
    if (rest.size() > 1) rest += ',';
    rest += base::JsonDump(base::Json(key));
    rest += ':';
    if (base::EqualFold(key, kPathHistoryKey)) {
      rest += "null";
    } else {
      rest += value;
    }
  }
  rest += '}';
  auto parsed = base::JsonParse(rest);
  if (!parsed.ok()) return parsed.error();
  return ConfigWithPathHistoryText{.rest = std::move(*parsed), .path_history = *history};
}

base::Error UnmarshalPathHistory(std::string_view text, Config& config) {
  auto parsed = base::JsonParse(text);
  if (!parsed.ok()) return parsed.error();
  base::Json wrapper = base::Json::object();
  base::JsonAppendMember(wrapper, std::string(kPathHistoryKey), std::move(*parsed));
  std::map<std::string, PathEntry> entries = config.path_history;
  PathHistoryOnly only{.entries = &entries};
  if (base::Error err = base::DecodeParsedJson(wrapper, only)) return err;
  config.path_history = std::move(entries);
  return {};
}

}  // namespace plovet::config

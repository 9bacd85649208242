// The stored JSON form of the version-1 configuration.
#include "client/config/v1/config.h"

#include "lib/base/json.h"
#include "lib/base/json_scan.h"
#include "lib/base/text.h"

namespace plovet::config {

// Readers for base::DecodeJson, found by argument-dependent lookup.
void ReadJson(base::JsonReader& r, CurrentSelection& s) {
  r.Get("url", s.url).Get("org", s.org);
}
void ReadJson(base::JsonReader& r, PlovetConfig& p) {
  r.Get("name", p.name);
}
void ReadJson(base::JsonReader& r, OrgConfig& o) {
  r.Get("name", o.name)
      .Get("keyring_key", o.keyring_key)
      .Get("token", o.token)
      .Get("use_keyring", o.use_keyring)
      .Get("user_id", o.user_id)
      .Get("token_added_at", o.token_added_at)
      .Get("plovets", o.plovets);
}
void ReadJson(base::JsonReader& r, URLConfig& u) {
  r.Get("url", u.url).Get("orgs", u.orgs);
}
void ReadJson(base::JsonReader& r, UserInfo& u) {
  r.Get("id", u.id)
      .Get("email", u.email)
      .Get("config_path", u.config_path)
      .Get("token_path", u.token_path);
}
void ReadJson(base::JsonReader& r, PathEntry& p) {
  r.Get("url", p.url).Get("org", p.org).Get("plovet", p.plovet).Get("last_used", p.last_used);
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
}

namespace {

using base::Json;

// Members of maps are appended as they come: the keys are unique and already in order, and a
// look-up in an ordered object is linear.
Json OrgJson(const OrgConfig& o) {
  Json j = Json::object();
  j["name"] = o.name;
  j["keyring_key"] = o.keyring_key;
  if (!o.token.empty()) j["token"] = o.token;
  if (o.use_keyring) j["use_keyring"] = true;
  if (!o.user_id.empty()) j["user_id"] = o.user_id;
  j["token_added_at"] = base::FormatRFC3339Nano(o.token_added_at);
  Json plovets = Json::object();
  for (const auto& [name, p] : o.plovets) {
    base::JsonAppendMember(plovets, name, Json{{"name", p.name}});
  }
  j["plovets"] = std::move(plovets);
  return j;
}

}  // namespace

std::string MarshalConfig(const Config& c) {
  Json j = Json::object();
  j["version"] = c.version;
  if (c.current_selection) {
    j["current_selection"] =
        Json{{"url", c.current_selection->url}, {"org", c.current_selection->org}};
  }
  Json urls = Json::object();
  for (const auto& [url, u] : c.urls) {
    Json orgs = Json::object();
    for (const auto& [name, o] : u.orgs) {
      base::JsonAppendMember(orgs, name, OrgJson(o));
    }
    Json uj = Json::object();
    uj["url"] = u.url;
    uj["orgs"] = std::move(orgs);
    base::JsonAppendMember(urls, url, std::move(uj));
  }
  j["urls"] = std::move(urls);
  if (!c.url_aliases.empty()) {
    Json aliases = Json::object();
    for (const auto& [alias, url] : c.url_aliases) {
      base::JsonAppendMember(aliases, alias, url);
    }
    j["url_aliases"] = std::move(aliases);
  }
  if (c.disable_keyring) j["disable_keyring"] = true;
  if (!c.last_version_check.empty()) j["last_version_check"] = c.last_version_check;
  if (!c.latest_version.empty()) j["latest_version"] = c.latest_version;
  if (!c.current_version.empty()) j["current_version"] = c.current_version;
  if (!c.channel.empty()) j["channel"] = c.channel;
  if (!c.users.empty()) {
    Json users = Json::array();
    for (const UserInfo& u : c.users) {
      Json uj = Json::object();
      uj["id"] = u.id;
      uj["email"] = u.email;
      uj["config_path"] = u.config_path;
      uj["token_path"] = u.token_path;
      users.push_back(std::move(uj));
    }
    j["users"] = std::move(users);
  }
  if (!c.current_user.empty()) j["current_user"] = c.current_user;
  if (!c.path_history.empty()) {
    Json history = Json::object();
    for (const auto& [dir, p] : c.path_history) {
      Json pj = Json::object();
      pj["url"] = p.url;
      pj["org"] = p.org;
      if (!p.plovet.empty()) pj["plovet"] = p.plovet;
      pj["last_used"] = base::FormatRFC3339Nano(p.last_used);
      base::JsonAppendMember(history, dir, std::move(pj));
    }
    j["path_history"] = std::move(history);
  }
  return base::JsonDump(j, {.indent = 2});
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
  std::string rest = "{";
  for (const auto& [key, value] : *members) {
    if (base::EqualFold(key, kPathHistoryKey)) continue;
    if (rest.size() > 1) rest += ',';
    rest += base::JsonDump(base::Json(key));
    rest += ':';
    rest += value;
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

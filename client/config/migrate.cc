// Schema migrations of configuration texts.
#include "client/config/migrate.h"

#include <sys/stat.h>

#include <ostream>

#include "client/config/v0/config.h"
#include "client/config/v1/config.h"
#include "lib/base/atomicfile.h"
#include "lib/base/json.h"
#include "lib/base/log.h"
#include "lib/base/text.h"

namespace plovet::config {

using base::Json;

namespace {
// Turns older configuration texts into version-1 text and makes plovets.json from config.json.
// Detection decodes only the version member, and its answer picks the converter: "0" goes through
// the typed v0 reader, while "2" is picked apart as raw JSON. Both converters fill a Config that
// MarshalConfig writes out. The first-start move chains these steps: detect, convert when the
// version differs, then write atomically. StripV0Tokens stands apart, as it edits the parsed JSON
// itself rather than going through Config.
struct VersionRecord {
  std::string version{};
};
void ReadJson(base::JsonReader& r, VersionRecord& v) {
  r.Get("version", v.version);
}
}  // namespace

std::string DetectConfigVersion(std::string_view text) {
  auto parsed = base::JsonParse(text);
  // A text that is not JSON counts as version "0", so MigrateConfig hands it to v0::Parse and
  // leaves the verdict to that reader.
  return parsed.ok() ? DetectParsedConfigVersion(*parsed) : "0";
}

std::string DetectParsedConfigVersion(const base::Json& parsed) {
  VersionRecord v;
  if (base::DecodeParsedJson(parsed, v) || v.version.empty()) return "0";
  return v.version;
}

base::Result<std::string> MigrateConfig(std::string_view text, std::ostream& out) {
  std::string version = DetectConfigVersion(text);
  // The notice goes out before the version is known to have a converter: "3" prints it and then
  // ends in the error at the bottom.
  if (version != kConfigVersion) {
    out << "Migrating configuration from version " << version << " to " << kConfigVersion
        << "...\n";
  }
  if (version == "0") {
    out << "Migrating v0 → v1...\n";
    return MigrateV0ToV1(text);
  }
  // Handed back without parsing, so spacing and members that Config does not know survive.
  if (version == "1") return std::string(text);
  if (version == "2") {
    out << "Migrating v2 → v1...\n";
    return MigrateV2ToV1(text, out);
  }
  return base::Errorf("unknown config version: {}", version);
}

base::Result<std::string> MigrateV0ToV1(std::string_view text) {
  auto old = v0::Parse(text);
  if (!old.ok()) return base::Wrap(old.error(), "failed to parse v0 config");
  Config c;
  c.disable_keyring = old->disable_keyring;
  c.last_version_check = old->last_version_check;
  c.latest_version = old->latest_version;
  c.current_version = old->current_version;
  for (const auto& [key, org] : old->orgs) {
    // v0 keys organisations by name, version 1 by URL and then name. Entries "a" and "b" that
    // share one URL end up in a single URLConfig holding both, created by whichever comes first.
    URLConfig& u = c.urls[org.url];
    u.url = org.url;
    OrgConfig entry;
    entry.name = key;
    // The keyring key is the bare v0 name, unlike entries added through the Manager, which get
    // CanonicalKeyringKey(url, name).
    entry.keyring_key = key;
    entry.token = org.token;
    entry.use_keyring = org.use_keyring;
    entry.plovets[key] = PlovetConfig{.name = key};
    u.orgs[key] = std::move(entry);
    // The selection is set only when current_org names an entry of `orgs`; a dangling name leaves
    // it unset.
    if (key == old->current_org) c.current_selection = CurrentSelection{.url = org.url, .org = key};
  }
  return MarshalConfig(c);
}

base::Result<std::string> MigrateV2ToV1(std::string_view text, std::ostream& out) {
  auto parsed = base::JsonParse(text);
  if (!parsed.ok()) return base::Wrap(parsed.error(), "failed to parse v2 config");
  // null is let through like an object without members; other kinds, such as an array, are
  // refused.
  if (!parsed->is_object() && !parsed->is_null()) {
    return base::Wrap(base::Errorf("want an object, got {}", base::detail::JsonKind(*parsed)),
                      "failed to parse v2 config");
  }
  const Json& j = *parsed;
  Config c;
  // Copies a member only when it is a string. A missing member or one of another type leaves the
  // default, so a damaged setting does not fail the whole migration.
  auto text_member = [&](std::string_view key, std::string& dst) {
    auto it = j.find(key);
    if (it != j.end() && it->is_string()) dst = it->get<std::string>();
  };
  if (auto it = j.find("url_aliases"); it != j.end() && it->is_object()) {
    for (const auto& [alias, url] : it->items()) {
      if (url.is_string()) c.url_aliases[alias] = url.get<std::string>();
    }
  }
  if (auto it = j.find("disable_keyring"); it != j.end() && it->is_boolean()) {
    c.disable_keyring = it->get<bool>();
  }
  text_member("last_version_check", c.last_version_check);
  text_member("latest_version", c.latest_version);
  text_member("current_version", c.current_version);
  if (auto it = j.find("users"); it != j.end() && it->is_object()) {
    for (const auto& [_, u] : it->items()) {
      if (!u.is_object()) continue;
      UserInfo info;
      if (auto id = u.find("id"); id != u.end() && id->is_string()) {
        info.id = id->get<std::string>();
      }
      if (auto e = u.find("email"); e != u.end() && e->is_string()) {
        info.email = e->get<std::string>();
      }
      // The id comes from the record, not from its key in `users`, and a record without one is
      // dropped.
      if (!info.id.empty()) c.users.push_back(std::move(info));
    }
    base::LogDebug("Migrated users from v2", {{"count", c.users.size()}});
  }
  text_member("active_user", c.current_user);
  out << "Note: User-specific organizations from v2 have been removed.\n"
      << "Please re-run 'plovet login' to re-authenticate.\n";
  return MarshalConfig(c);
}

base::Result<bool> PerformMigrationIfNeeded(const std::string& dir, std::ostream& out) {
  const std::string target = dir + "/plovets.json";
  struct stat st {};
  // Mere existence of plovets.json ends the move, whatever the file holds.
  if (::stat(target.c_str(), &st) == 0) return false;
  auto old = base::ReadFile(dir + "/config.json");
  if (!old.ok()) {
    // Neither file being there is a plain new setup, not an error.
    if (base::IsNotExist(old.error())) return false;
    return base::Wrap(old.error(), "failed to read config.json");
  }
  std::string text = *old;
  if (DetectConfigVersion(text) != kConfigVersion) {
    auto migrated = MigrateConfig(text, out);
    if (!migrated.ok()) return base::Wrap(migrated.error(), "failed to migrate config");
    text = std::move(*migrated);
  }
  // Written only after conversion has succeeded, so a failed migration creates no plovets.json and
  // the next start tries again.
  if (base::Error err = base::AtomicWriteFile(target, text, 0600)) {
    return base::Wrap(err, "failed to write plovets.json");
  }
  return true;
}

namespace {

// The member of `object` that the lenient reader takes for `key`: the last one that matches it
// without regard to ASCII case.
Json::iterator ReadMember(Json& object, std::string_view key) {
  auto found = object.end();
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (base::EqualFold(it.key(), key)) found = it;
  }
  return found;
}

}  // namespace

std::string StripV0Tokens(const std::string& text, const KeepTokenFunc& keep) {
  auto parsed = base::JsonParse(text);
  if (!parsed.ok() || !parsed->is_object()) return text;
  auto orgs = ReadMember(*parsed, "orgs");
  if (orgs == parsed->end() || !orgs->is_object()) return text;
  bool dropped = false;
  for (auto& [name, org] : orgs->items()) {
    if (!org.is_object()) continue;
    auto token = ReadMember(org, "token");
    if (token == org.end() || !token->is_string()) continue;
    auto url = ReadMember(org, "url");
    // An organisation without a text `url` still reaches `keep`, with an empty URL.
    const std::string url_text =
        url != org.end() && url->is_string() ? url->get<std::string>() : std::string();
    if (keep && keep(name, url_text, token->get<std::string>())) continue;
    // Erasing may invalidate iterators into `org`, so it comes after the last use of `token` and
    // `url`.
    org.erase(token);
    dropped = true;
  }
  // Dumping would reformat the text, so the original is returned when nothing was dropped.
  return dropped ? base::JsonDump(*parsed, {.indent = 2}) : text;
}

}  // namespace plovet::config

// The current (version "1") schema of the configuration files and its stored JSON form.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"
#include "lib/base/json.h"
#include "lib/base/timefmt.h"

namespace plovet::config {

inline constexpr std::string_view kConfigVersion = "1";

/// The members of a stored record that this version does not know (a newer one wrote them),
/// each with the known member it followed: a save writes them back in their place, so that
/// running an older program loses nothing of the file. Every record of the schema has one.
struct UnknownMembers {
  struct Member {
    /// The known member this one followed in the file; empty when it came before all of them.
    std::string after{};
    std::string key{};
    base::Json value{};
    friend bool operator==(const Member&, const Member&) = default;
  };
  std::vector<Member> members{};
  friend bool operator==(const UnknownMembers&, const UnknownMembers&) = default;
};

struct CurrentSelection {
  std::string url{};
  std::string org{};
  UnknownMembers unknown{};
  friend bool operator==(const CurrentSelection&, const CurrentSelection&) = default;
};

/// A plovet entry of an organisation.
struct PlovetConfig {
  std::string name{};
  UnknownMembers unknown{};
};

struct OrgConfig {
  std::string name{};
  /// Key of the organisation's token in the keyring.
  std::string keyring_key{};
  /// A token read from a file of an older version; moved into the keyring, never written once
  /// the move succeeded.
  std::string token{};
  /// Read from files of older versions; never written as true once the token moved.
  bool use_keyring = false;
  /// Read from files of older versions (selects the keyring service when their token moves).
  std::string user_id{};
  /// When the token was last stored; the zero time when never.
  base::Time token_added_at{};
  /// An organisation exists while this table has an entry.
  std::map<std::string, PlovetConfig> plovets{};
  UnknownMembers unknown{};
};

struct URLConfig {
  std::string url{};
  std::map<std::string, OrgConfig> orgs{};
  UnknownMembers unknown{};
};

struct UserInfo {
  std::string id{};
  std::string email{};
  /// Recorded when the user is added; files are always located by the naming rule.
  std::string config_path{};
  std::string token_path{};
  UnknownMembers unknown{};
  friend bool operator==(const UserInfo&, const UserInfo&) = default;
};

/// The organisation and plovet last used in a directory.
struct PathEntry {
  std::string url{};
  std::string org{};
  std::string plovet{};
  base::Time last_used{};
  UnknownMembers unknown{};
};

/// The schema of the global file and of every per-user file.
struct Config {
  std::string version{kConfigVersion};
  std::optional<CurrentSelection> current_selection{};
  /// Organisations grouped by service base URL.
  std::map<std::string, URLConfig> urls{};
  std::map<std::string, std::string> url_aliases{};
  bool disable_keyring = false;
  std::string last_version_check{};
  std::string latest_version{};
  std::string current_version{};
  std::string channel{};
  std::vector<UserInfo> users{};
  std::string current_user{};
  std::map<std::string, PathEntry> path_history{};
  UnknownMembers unknown{};
};

/// Points the current selection at `org` under `url`, changing it in place: what else a newer
/// version keeps in the selection stays.
void SelectOrg(Config& config, const std::string& url, const std::string& org);

/// The stored JSON form: two-space indentation, members in declaration order, table keys in
/// byte order, "<", ">" and "&" escaped, RFC 3339 times at nanosecond precision, no final line
/// break. Empty optional members are left out; `urls` and the times are always written. Each
/// record's unknown members follow the known member they followed when read (its slot, when that
/// member is left out now).
std::string MarshalConfig(const Config& config);

/// Reads `text` into `config`: members the text lacks (or holds as null, for texts, flags and
/// times) leave what `config` holds, tables gain or update the entries the text names, and each
/// record read keeps the members it does not know (matched as the reader matches keys: without
/// regard to ASCII case) for MarshalConfig. A malformed text or a member of the wrong type is an
/// error, and then `config` is left unchanged.
base::Error UnmarshalConfig(std::string_view text, Config& config);
/// The same for a text parsed already.
base::Error UnmarshalParsedConfig(const base::Json& parsed, Config& config);

/// A stored text parsed for a quick start: every member, the path history's value as null (so
/// that the members around it keep their places), and the source text of the path history (a
/// view into the text parsed), the one member that grows with use, for UnmarshalPathHistory once
/// a command reads it. With several members of that name the last one counts, as for reading the
/// whole text. `path_history` is empty when the text holds no such object; then `rest` is the
/// whole text.
struct ConfigWithPathHistoryText {
  base::Json rest{};
  std::string_view path_history{};
};
/// The path history is only delimited, by its strings and brackets; the rest is checked as
/// UnmarshalConfig checks it, and a text it finds malformed gives the same error.
base::Result<ConfigWithPathHistoryText> ParseConfigLeavingPathHistory(std::string_view text);
/// Reads the source text of a path history object into `config.path_history` as UnmarshalConfig
/// reads the member (errors name the field `path_history`); on error `config` is left unchanged.
base::Error UnmarshalPathHistory(std::string_view text, Config& config);

}  // namespace plovet::config

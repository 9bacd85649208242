// Reading the version-0 schema.
#include "client/config/v0/config.h"

#include "lib/base/json.h"

namespace plovet::config::v0 {

void ReadJson(base::JsonReader& r, Organization& o) {
  r.Get("name", o.name).Get("token", o.token).Get("url", o.url).Get("use_keyring", o.use_keyring);
}

void ReadJson(base::JsonReader& r, Config& c) {
  r.Get("current_org", c.current_org)
      .Get("orgs", c.orgs)
      .Get("disable_keyring", c.disable_keyring)
      .Get("last_version_check", c.last_version_check)
      .Get("latest_version", c.latest_version)
      .Get("current_version", c.current_version);
}

base::Result<Config> Parse(std::string_view text) {
  Config c;
  if (base::Error err = base::DecodeJson(text, c)) return err;
  return c;
}

}  // namespace plovet::config::v0

// Bringing configuration texts of older schemas (version 0 and the short-lived version "2") to
// version 1, and the first-start move from config.json to plovets.json.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "lib/base/error.h"
#include "lib/base/json.h"

namespace plovet::config {

/// The text's `version` member; "0" when the text does not parse, `version` is not text, or it
/// is empty.
std::string DetectConfigVersion(std::string_view text);
/// The same for a text parsed already.
std::string DetectParsedConfigVersion(const base::Json& parsed);

/// Version-1 text for a text of any known version; a version-1 text comes back byte for byte.
/// Progress lines go to `out`. Error: "unknown config version: %s".
base::Result<std::string> MigrateConfig(std::string_view text, std::ostream& out);

/// Error: "failed to parse v0 config: %w".
base::Result<std::string> MigrateV0ToV1(std::string_view text);
/// Keeps the aliases, flags, version fields and users; drops everything else, organisations
/// included. Error: "failed to parse v2 config: %w".
base::Result<std::string> MigrateV2ToV1(std::string_view text, std::ostream& out);

/// On a first start (no plovets.json in `dir`), creates plovets.json from config.json, which is
/// left in place. Errors: "failed to read config.json: %w", "failed to migrate config: %w",
/// "failed to write plovets.json: %w".
base::Error PerformMigrationIfNeeded(const std::string& dir, std::ostream& out);

}  // namespace plovet::config

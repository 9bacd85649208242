// Bringing configuration texts of older schemas (version 0 and the short-lived version "2") to
// version 1, and the first-start move from config.json to plovets.json.
#pragma once

#include <functional>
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
/// left in place; gives whether it did. Errors: "failed to read config.json: %w", "failed to
/// migrate config: %w", "failed to write plovets.json: %w".
base::Result<bool> PerformMigrationIfNeeded(const std::string& dir, std::ostream& out);

/// Decides whether a token that a version-0 text holds in clear stays there: the organisation's
/// key in `orgs`, its `url` and the token.
using KeepTokenFunc =
    std::function<bool(const std::string& org, const std::string& url, const std::string& token)>;

/// A version-0 text less the tokens its organisations hold in clear text (the members the
/// version-0 reader takes as tokens), except those `keep` keeps (null: none). Every other member
/// stays, in its order, written in the stored form; a text from which nothing is dropped (or
/// that does not parse) comes back as it is.
std::string StripV0Tokens(const std::string& text, const KeepTokenFunc& keep = {});

}  // namespace plovet::config

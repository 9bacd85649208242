// Exec sessions of a plovet as the service lists them.
#pragma once

#include <optional>
#include <string>

#include "lib/base/json.h"
#include "lib/base/timefmt.h"

namespace plovet::plovets {

/// One exec session. Members the service leaves out or sends with another JSON type stay zero.
struct Session {
  std::string ID{};                          ///< "id", as used by attach and kill
  std::string Command{};                     ///< "command"
  std::string Workdir{};                     ///< "workdir"
  base::Time Created{};                      ///< "created"
  double BytesPerSecond = 0;                 ///< "bytes_per_second"
  bool IsActive = false;                     ///< "is_active"
  std::optional<base::Time> LastActivity{};  ///< "last_activity"
  bool TTY = false;                          ///< "tty"
};

/// A session from one element of the "sessions" list. "id" and "command" become text whatever
/// their JSON type: strings as they are, true/false, "<nil>" when missing or null, numbers in
/// their shortest form ("1.5", "1e+21"); a whole-number "id" is written in full ("1000000").
Session SessionFromJson(const base::Json& object);

/// The text a JSON value of "id" or "command" gives.
std::string SessionValueText(const base::Json* v, bool whole_numbers_in_full);

}  // namespace plovet::plovets

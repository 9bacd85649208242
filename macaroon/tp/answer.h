// What third parties answer the discharge client with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/base/error.h"
#include "lib/base/json.h"

namespace plovet::macaroon::tp {

/// The two addresses of a third party's answer that asks for the user's own check.
struct UserInteractive {
  std::string poll_url{};
  std::string user_url{};
};

/// A third party's answer to a discharge request or a poll. Members other than these are ignored.
struct DischargeAnswer {
  std::string error{};
  std::string discharge{};
  std::string poll_url{};
  std::optional<UserInteractive> user_interactive{};
};

void ReadJson(base::JsonReader& r, UserInteractive& u);
void ReadJson(base::JsonReader& r, DischargeAnswer& a);

/// The answer in a body: its first JSON value, as a stream decoder reads it (what follows is not
/// looked at). Errors: "bad response (%d): %w" with the status.
base::Result<DischargeAnswer> ParseDischargeAnswer(int status, std::string_view body);

}  // namespace plovet::macaroon::tp

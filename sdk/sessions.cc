// Listing exec sessions and signalling one by its ID.
#include "sdk/sessions.h"

#include <cmath>

#include <fmt/core.h>

#include "lib/base/floatfmt.h"
#include "lib/base/trim.h"
#include "lib/base/url.h"
#include "sdk/api_error.h"
#include "sdk/client.h"
#include "sdk/path_segment.h"
#include "sdk/session_list.h"

namespace plovet::plovets {
namespace {

const base::Json* Member(const base::Json& object, std::string_view key) {
  auto it = object.find(std::string(key));
  return it == object.end() ? nullptr : &*it;
}

std::optional<base::Time> TimeMember(const base::Json& object, std::string_view key) {
  const base::Json* v = Member(object, key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  auto t = base::ParseRFC3339(v->get_ref<const std::string&>());
  if (!t.ok()) return std::nullopt;
  return *t;
}

}  // namespace

std::string SessionValueText(const base::Json* v, bool whole_numbers_in_full) {
  if (v == nullptr || v->is_null()) return "<nil>";
  if (v->is_string()) return v->get<std::string>();
  if (v->is_boolean()) return v->get<bool>() ? "true" : "false";
  if (v->is_number()) {
    if (whole_numbers_in_full) {
      // Session IDs are looked up by their text: 1000000 must not become "1e+06".
      if (v->is_number_unsigned()) return std::to_string(v->get<std::uint64_t>());
      if (v->is_number_integer()) return std::to_string(v->get<std::int64_t>());
      const double d = v->get<double>();
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e21) {
        return fmt::format("{:.0f}", d);
      }
    }
    return base::FormatFloat(v->get<double>());
  }
  return base::JsonDump(*v);
}

Session SessionFromJson(const base::Json& object) {
  Session s;
  s.ID = SessionValueText(Member(object, "id"), true);
  s.Command = SessionValueText(Member(object, "command"), false);
  if (const auto* v = Member(object, "workdir"); v != nullptr && v->is_string()) {
    s.Workdir = v->get<std::string>();
  }
  if (auto t = TimeMember(object, "created")) s.Created = *t;
  if (const auto* v = Member(object, "bytes_per_second"); v != nullptr && v->is_number()) {
    s.BytesPerSecond = v->get<double>();
  }
  if (const auto* v = Member(object, "is_active"); v != nullptr && v->is_boolean()) {
    s.IsActive = v->get<bool>();
  }
  s.LastActivity = TimeMember(object, "last_activity");
  if (const auto* v = Member(object, "tty"); v != nullptr && v->is_boolean()) {
    s.TTY = v->get<bool>();
  }
  return s;
}

base::Result<std::vector<Session>> Client::ListSessions(const base::Context& ctx,
                                                        std::string_view name) {
  auto seg = PathSegment("plovet name", name);
  if (!seg.ok()) return base::Wrap(seg.error(), "failed to create request");
  net::Request req{.url = base_url_ + "/v1/plovets/" + *seg + "/exec"};
  if (auto parsed = base::ParseUrl(req.url); !parsed.ok()) {
    return base::Wrap(parsed.error(), "failed to create request");
  }
  req.headers.Set("Authorization", "Bearer " + token_);
  auto resp = http_client_->Do(ctx, std::move(req));
  if (!resp.ok()) return base::Wrap(resp.error(), "failed to list sessions");
  if (resp->status != 200) {
    return StatusTextError(*resp);
  }
  if (resp->body_error) return base::Wrap(resp->body_error, "failed to read response");
  auto sessions = ParseSessionList(resp->body);
  if (!sessions.ok()) return base::Wrap(sessions.error(), "failed to parse response");
  return sessions;
}

base::Result<std::vector<Session>> ParseSessionList(std::string_view text) {
  auto body = base::JsonParse(text);
  if (!body.ok()) return body.error();
  const base::JsonReader object(*body);
  if (base::Error err = object.error()) return err;
  std::vector<Session> out;
  const base::Json* sessions = body->is_object() ? Member(*body, "sessions") : nullptr;
  if (sessions == nullptr || !sessions->is_array()) return out;
  for (const base::Json& item : *sessions) {
    if (item.is_object()) out.push_back(SessionFromJson(item));
  }
  return out;
}

base::Error Client::SignalSession(const base::Context& ctx, std::string_view name,
                                  std::string_view session_id, std::string_view signal) {
  auto seg = PathSegment("plovet name", name);
  if (!seg.ok()) return base::Wrap(seg.error(), "failed to create request");
  auto id_seg = PathSegment("session ID", session_id);
  if (!id_seg.ok()) return base::Wrap(id_seg.error(), "failed to create request");
  net::Request req{.method = "POST",
                   .url = base_url_ + "/v1/plovets/" + *seg + "/exec/" + *id_seg +
                          "/kill?signal=" + base::QueryEscape(signal) + "&timeout=0s"};
  if (auto parsed = base::ParseUrl(req.url); !parsed.ok()) {
    return base::Wrap(parsed.error(), "failed to create request");
  }
  req.headers.Set("Authorization", "Bearer " + token_);
  auto resp = http_client_->Do(ctx, std::move(req));
  if (!resp.ok()) return base::Wrap(resp.error(), "failed to send signal");
  if (resp->status == 200 || resp->status == 410) return {};
  return base::Errorf("signal failed (status {}): {}", resp->status, base::TrimSpace(resp->body));
}

}  // namespace plovet::plovets

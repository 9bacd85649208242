// Exec session listing and the signal fallback against the stand-in.
#include "sdk/sessions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sdk/client.h"
#include "sdk/stand_in_fixture.h"
#include "testing/fakeservice/plovet_routes.h"

namespace plovet::plovets {
namespace {

using fakeservice::JSONResponse;
using fakeservice::Response;
using ::testing::ElementsAre;
using ::testing::StartsWith;

using ListSessions = StandInTest;
using SignalSession = StandInTest;

TEST_F(ListSessions, ReadsEachMemberByItsJSONType) {
  state_->SetSessions("a box",
                      {base::Json::parse(R"({"id":"s-1","command":"bash -l","workdir":"/w",
                   "created":"2024-03-01T12:00:00Z","bytes_per_second":12.5,"is_active":true,
                   "last_activity":"2024-03-01T12:05:00+01:00","tty":true})"),
                       base::Json::parse(R"({"id":42,"command":1000000,"created":"yesterday",
                   "workdir":7,"is_active":"yes","tty":null,"last_activity":"bad"})")});
  auto got = client_->ListSessions({}, "a box");
  ASSERT_TRUE(got.ok()) << got.error().Message();
  ASSERT_EQ(got->size(), 2U);
  const Session& a = (*got)[0];
  EXPECT_EQ(a.ID, "s-1");
  EXPECT_EQ(a.Command, "bash -l");
  EXPECT_EQ(a.Workdir, "/w");
  EXPECT_EQ(base::FormatRFC3339(a.Created), "2024-03-01T12:00:00Z");
  EXPECT_EQ(a.BytesPerSecond, 12.5);
  EXPECT_TRUE(a.IsActive);
  ASSERT_TRUE(a.LastActivity.has_value());
  EXPECT_EQ(base::FormatRFC3339(*a.LastActivity), "2024-03-01T12:05:00+01:00");
  EXPECT_TRUE(a.TTY);
  const Session& b = (*got)[1];
  EXPECT_EQ(b.ID, "42");
  EXPECT_EQ(b.Command, "1e+06");
  EXPECT_TRUE(b.Created.IsZero());
  EXPECT_EQ(b.Workdir, "");
  EXPECT_FALSE(b.IsActive);
  EXPECT_FALSE(b.LastActivity.has_value());
  const auto r = service_.Requests().back();
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.target, "/v1/plovets/a%20box/exec");
  EXPECT_EQ(r.Header("Authorization"), "Bearer svc-token");
}

TEST(SessionValueText, WritesWholeNumberIDsInFull) {
  struct Case {
    const char* json;  // nullptr: the member is missing
    std::string id;
    std::string command;
  };
  const Case cases[] = {
      {"42", "42", "42"},
      {"1000000", "1000000", "1e+06"},
      {"1e6", "1000000", "1e+06"},
      {"18446744073709551615", "18446744073709551615", "1.8446744073709552e+19"},
      {"-7", "-7", "-7"},
      {"1.5", "1.5", "1.5"},
      {"0.00001", "1e-05", "1e-05"},
      {"1e300", "1e+300", "1e+300"},
      {"\"42\"", "42", "42"},
      {"\"1e6\"", "1e6", "1e6"},
      {"true", "true", "true"},
      {"null", "<nil>", "<nil>"},
      {nullptr, "<nil>", "<nil>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json ? c.json : "missing");
    base::Json obj = base::Json::object();
    if (c.json) {
      obj["id"] = *base::JsonParse(c.json);
      obj["command"] = obj["id"];
    }
    const Session s = SessionFromJson(obj);
    EXPECT_EQ(s.ID, c.id);
    EXPECT_EQ(s.Command, c.command);
  }
}

TEST_F(ListSessions, HandlesEachShapeOfAnswer) {
  struct Case {
    const char* name;
    Response answer;
    std::string want_err;  // empty: success
    std::size_t count = 0;
  };
  const Case cases[] = {
      {"sessions null", JSONResponse(200, R"({"sessions":null})"), ""},
      {"no sessions", JSONResponse(200, "{}"), ""},
      {"null answer", JSONResponse(200, "null"), ""},
      {"sessions not a list", JSONResponse(200, R"({"sessions":{"id":"x"}})"), ""},
      {"non-objects skipped", JSONResponse(200, R"({"sessions":[1,"x",{"id":"a"},null]})"), "", 1},
      {"array", JSONResponse(200, "[]"), "failed to parse response: want an object, got a list"},
      {"string", JSONResponse(200, R"("x")"),
       "failed to parse response: want an object, got a string"},
      {"not JSON",
       {.status = 200, .body = "<html>"},
       "failed to parse response: invalid character '<' looking for beginning of value"},
      {"404", {.status = 404, .body = "no plovet\n"}, "API returned status 404: no plovet\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service_.PushResponse("GET", "/v1/plovets/*/exec", c.answer);
    auto got = client_->ListSessions({}, "box");
    if (c.want_err.empty()) {
      ASSERT_TRUE(got.ok()) << got.error().Message();
      EXPECT_EQ(got->size(), c.count);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().Message(), c.want_err);
    }
  }
  service_.Stop();
  EXPECT_THAT(client_->ListSessions({}, "box").error().Message(),
              StartsWith("failed to list sessions: Get \"http://127.0.0.1:"));
}

TEST_F(SignalSession, SendsTheKillRequestAndAcceptsAGoneSession) {
  state_->SetSessions("box", {base::Json{{"id", "s/1"}}});
  EXPECT_FALSE(client_->SignalSession({}, "box", "s/1", "INT"));
  EXPECT_THAT(state_->DeliveredSignals(), ElementsAre("s/1:INT"));
  const auto r = service_.Requests().back();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/v1/plovets/box/exec/s%2F1/kill?signal=INT&timeout=0s");
  EXPECT_EQ(r.Header("Content-Length"), "0");
  EXPECT_EQ(r.body, "");
  // The session is gone now: 410 still counts as delivered.
  EXPECT_FALSE(client_->SignalSession({}, "box", "s/1", "SIG TERM&x"));
  EXPECT_EQ(service_.Requests().back().target,
            "/v1/plovets/box/exec/s%2F1/kill?signal=SIG+TERM%26x&timeout=0s");

  service_.PushResponse("POST", "/v1/plovets/*/exec/*/kill", {.status = 500, .body = "oops\n"});
  EXPECT_EQ(client_->SignalSession({}, "box", "s", "INT").Message(),
            "signal failed (status 500): oops");
  service_.PushResponse("POST", "/v1/plovets/*/exec/*/kill", {.status = 204});
  EXPECT_EQ(client_->SignalSession({}, "box", "s", "INT").Message(),
            "signal failed (status 204): ");
  service_.Stop();
  EXPECT_THAT(client_->SignalSession({}, "box", "s", "INT").Message(),
              StartsWith("failed to send signal: Post \"http://127.0.0.1:"));
}

}  // namespace
}  // namespace plovet::plovets

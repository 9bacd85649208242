// Checkpoint calls and progress streams against the stand-in: streams read line by line while
// they arrive, cancelled, cut, and every odd line the reader must survive.
#include "sdk/checkpoints.h"

#include <chrono>
#include <future>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sdk/api_error.h"
#include "sdk/client.h"
#include "sdk/stand_in_fixture.h"
#include "testing/fakeservice/plovet_routes.h"

namespace plovet::plovets {
namespace {

using fakeservice::JSONResponse;
using fakeservice::NdjsonStream;
using fakeservice::Response;
using ::testing::ElementsAre;
using ::testing::StartsWith;

constexpr const char* kCreate = "/v1/plovets/*/checkpoint";

class CheckpointTest : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    if (HasFatalFailure()) return;
    state_->PutPlovet(base::Json{{"name", "box"}});
  }
  // Every outcome of Next until the end: a message's type and data, or the error text.
  static std::vector<std::string> Drain(MessageStream& s) {
    std::vector<std::string> out;
    for (int i = 0; i < 20; ++i) {
      auto m = s.Next();
      if (!m.ok() && base::Is(m.error(), base::kEOF)) break;
      out.push_back(m.ok() ? m->Type + ":" + m->Data : "error " + m.error().Message());
    }
    return out;
  }
};
using CreateCheckpointWithComment = CheckpointTest;
using RestoreCheckpoint = CheckpointTest;
using ListCheckpointsWithOptions = CheckpointTest;
using GetCheckpoint = CheckpointTest;
using MessageStreamTest = CheckpointTest;

TEST_F(CreateCheckpointWithComment, StreamsTheProgressAndStoresTheCheckpoint) {
  auto s = client_->CreateCheckpointWithComment({}, "box", "before upgrade");
  ASSERT_TRUE(s.ok()) << s.error().Message();
  std::vector<std::string> got;
  EXPECT_FALSE(s->ProcessAll([&](const StreamMessage& m) {
    got.push_back(m.Type + ":" + m.Data);
    return base::Error();
  }));
  EXPECT_THAT(got, ElementsAre("info:Creating checkpoint of box", "info:Saving file system",
                               "info:  ID: cp-2", "complete:cp-2"));
  auto r = service_.Requests().back();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/v1/plovets/box/checkpoint");
  EXPECT_EQ(r.Header("Content-Type"), "application/json");
  EXPECT_EQ(r.Header("Authorization"), "Bearer svc-token");
  EXPECT_EQ(r.body, R"({"comment":"before upgrade"})");

  auto cp = client_->GetCheckpoint({}, "box", "cp-2");
  ASSERT_TRUE(cp.ok()) << cp.error().Message();
  EXPECT_EQ(cp->Comment, "before upgrade");
  EXPECT_FALSE(cp->CreateTime.IsZero());

  ASSERT_TRUE(client_->CreateCheckpointWithComment({}, "box", "").ok());
  EXPECT_EQ(service_.Requests().back().body, "{}");
}

TEST_F(CreateCheckpointWithComment, ReportsAnyOtherStatusWithTheBody) {
  struct Case {
    const char* name;
    Response answer;
    std::string want;
  };
  const Case cases[] = {
      {"500", {.status = 500, .body = "broken"}, "API returned status 500: broken"},
      {"429 is no APIError", fakeservice::ErrorResponse(429, "rate_limited", "wait"),
       R"(API returned status 429: {"error":"rate_limited","message":"wait"})"},
      {"201", {.status = 201}, "API returned status 201: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service_.PushResponse("POST", kCreate, c.answer);
    auto s = client_->CreateCheckpointWithComment({}, "box", "");
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().Message(), c.want);
    EXPECT_EQ(base::As<APIError>(s.error()), nullptr);
  }
  EXPECT_THAT(
      New("t", {WithBaseURL("::x")})->CreateCheckpointWithComment({}, "b", "").error().Message(),
      StartsWith("failed to create request: "));
  service_.Stop();
  EXPECT_THAT(client_->CreateCheckpointWithComment({}, "box", "").error().Message(),
              StartsWith("failed to make request: Post \"http://127.0.0.1:"));
}

TEST_F(CreateCheckpointWithComment, HasNoClientTimeOut) {
  auto http = std::make_shared<net::HttpClient>(nullptr, std::chrono::milliseconds(200));
  auto client = New("t", {WithBaseURL(service_.BaseURL()), WithHTTPClient(http)});
  Response slow = NdjsonStream({R"({"type":"info"})", R"({"type":"complete"})"});
  slow.chunks[1].delay = std::chrono::milliseconds(600);
  service_.PushResponse("POST", kCreate, slow);
  auto s = client->CreateCheckpointWithComment({}, "box", "");
  ASSERT_TRUE(s.ok()) << s.error().Message();
  EXPECT_THAT(Drain(*s), ElementsAre("info:", "complete:"));
}

TEST_F(MessageStreamTest, HandsOutEachLineWhileTheStreamIsStillArriving) {
  std::promise<void> client_saw_first;
  auto seen = client_saw_first.get_future();
  std::atomic<bool> held_too_long{false};
  Response r = NdjsonStream({R"({"type":"info","data":"1"})", R"({"type":"complete"})"});
  r.chunks[1].before = [&] {
    held_too_long = seen.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
  };
  service_.PushResponse("POST", kCreate, r);
  auto s = client_->CreateCheckpointWithComment({}, "box", "");
  ASSERT_TRUE(s.ok());
  auto first = s->Next();
  ASSERT_TRUE(first.ok()) << first.error().Message();
  EXPECT_EQ(first->Data, "1");
  client_saw_first.set_value();
  EXPECT_EQ(s->Next()->Type, "complete");
  EXPECT_TRUE(base::Is(s->Next().error(), base::kEOF));
  EXPECT_FALSE(held_too_long);
}

TEST_F(MessageStreamTest, CancelledMidStreamEndsTheTransfer) {
  std::promise<void> server_holding;
  std::promise<void> release;
  auto released = release.get_future().share();
  Response r = NdjsonStream({R"({"type":"info"})", R"({"type":"late"})"});
  r.chunks[1].before = [&, released] {
    server_holding.set_value();
    released.wait_for(std::chrono::seconds(10));
  };
  service_.PushResponse("POST", "/v1/plovets/*/checkpoints/*/restore", r);
  const base::CancelScope scope(base::Context::Background());
  auto s = client_->PlovetWithOrg("box", nullptr)->RestoreCheckpoint(scope.ctx(), "cp/1");
  ASSERT_TRUE(s.ok()) << s.error().Message();
  EXPECT_EQ(service_.Requests().back().target, "/v1/plovets/box/checkpoints/cp%2F1/restore");
  EXPECT_EQ(service_.Requests().back().Header("Content-Type"), std::nullopt);
  EXPECT_EQ(service_.Requests().back().body, "");
  ASSERT_TRUE(s->Next().ok());

  auto blocked = std::async(std::launch::async, [&] { return s->Next(); });
  server_holding.get_future().wait();
  scope.Cancel();
  auto got = blocked.get();
  ASSERT_FALSE(got.ok());
  EXPECT_TRUE(base::Is(got.error(), base::kCanceled)) << got.error().Message();
  EXPECT_TRUE(base::Is(s->Next().error(), base::kEOF));
  EXPECT_FALSE(s->Close());
  release.set_value();
  // The client is still usable: its connections were not left in a stuck transfer.
  EXPECT_TRUE(client_->GetCheckpoint({}, "box", "none")
                  .error()
                  .Message()
                  .starts_with("API returned status 404"));
}

TEST_F(MessageStreamTest, SurvivesOddLinesAndEndsAfterALineTooLong) {
  const std::string fits = R"({"type":"big","data":")" + std::string(65535 - 24, 'x') + R"("})";
  ASSERT_EQ(fits.size(), 65535U);
  service_.PushResponse(
      "POST", kCreate,
      NdjsonStream({R"({"type":"info","data":"a"})", "", "not json", "   ", "null",
                    R"({"type":"info","data":"crlf"})"
                    "\r",
                    fits, R"({"type":"x","data":")" + std::string(70000, 'y') + R"("})",
                    R"({"type":"never"})"}));
  auto s = client_->CreateCheckpointWithComment({}, "box", "");
  ASSERT_TRUE(s.ok());
  const auto got = Drain(*s);
  ASSERT_EQ(got.size(), 7U);
  EXPECT_EQ(got[0], "info:a");
  EXPECT_EQ(got[1],
            "error failed to parse message: invalid character 'o' in literal null (expecting 'u')");
  EXPECT_EQ(got[2], "error failed to parse message: unexpected end of JSON input");
  EXPECT_EQ(got[3], ":");
  EXPECT_EQ(got[4], "info:crlf");
  EXPECT_EQ(got[5].substr(0, 8), "big:xxxx");
  EXPECT_EQ(got[6], "error bufio.Scanner: token too long");
  EXPECT_TRUE(base::Is(s->Next().error(), base::kEOF));
}

TEST_F(MessageStreamTest, ReportsACutConnectionOnce) {
  Response r = NdjsonStream({R"({"type":"info"})", R"({"type":"info","data":"2"})"});
  r.abort_mid_body = true;
  service_.PushResponse("POST", kCreate, r);
  auto s = client_->CreateCheckpointWithComment({}, "box", "");
  ASSERT_TRUE(s.ok());
  const auto got = Drain(*s);
  ASSERT_EQ(got.size(), 3U);
  EXPECT_EQ(got[1], "info:2");
  EXPECT_THAT(got[2], StartsWith("error "));
  EXPECT_TRUE(base::Is(s->Next().error(), base::kEOF));
}

TEST_F(MessageStreamTest, ProcessAllStopsAtTheFirstFailure) {
  service_.PushResponse("POST", kCreate, NdjsonStream({R"({"type":"a"})", "{", R"({"type":"c"})"}));
  auto s = client_->CreateCheckpointWithComment({}, "box", "");
  int calls = 0;
  EXPECT_EQ(s->ProcessAll([&](const StreamMessage&) {
               ++calls;
               return base::Error();
             }).Message(),
            "failed to parse message: unexpected end of JSON input");
  EXPECT_EQ(calls, 1);

  service_.PushResponse("POST", kCreate, NdjsonStream({R"({"type":"a"})", R"({"type":"b"})"}));
  s = client_->CreateCheckpointWithComment({}, "box", "");
  calls = 0;
  EXPECT_EQ(s->ProcessAll([&](const StreamMessage& m) {
               ++calls;
               return base::Errorf("stop at {}", m.Type);
             }).Message(),
            "stop at a");
  EXPECT_EQ(calls, 1);
}

TEST_F(ListCheckpointsWithOptions, BuildsTheQueryAndReadsTheList) {
  state_->PutCheckpoint(
      "box", base::Json::parse(R"({"id":"v3","create_time":"2024-05-01T10:00:00+02:00"})"));
  state_->PutCheckpoint("box", base::Json::parse(
                                   R"({"id":"a1","create_time":"2024-05-02T10:00:00Z",
                                       "is_auto":true,"history":["v3"],"comment":"c"})"));
  struct Case {
    std::string history;
    bool include_auto;
    std::string target;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {"", false, "/v1/plovets/box/checkpoints", {"v3"}},
      {"", true, "/v1/plovets/box/checkpoints?includeAuto=true", {"v3", "a1"}},
      {"v3", true, "/v1/plovets/box/checkpoints?history=v3&includeAuto=true", {"v3", "a1"}},
      {"v 3/x", false, "/v1/plovets/box/checkpoints?history=v+3%2Fx", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    auto list = client_->ListCheckpointsWithOptions({}, "box", c.history, c.include_auto);
    ASSERT_TRUE(list.ok()) << list.error().Message();
    EXPECT_EQ(service_.Requests().back().target, c.target);
    std::vector<std::string> ids;
    for (const auto& cp : *list) {
      ids.push_back(cp.ID);
    }
    EXPECT_EQ(ids, c.ids);
  }
  auto list = client_->ListCheckpointsWithOptions({}, "box", "", true);
  EXPECT_EQ(base::FormatRFC3339((*list)[0].CreateTime), "2024-05-01T10:00:00+02:00");
  EXPECT_TRUE((*list)[1].IsAuto);
  EXPECT_THAT((*list)[1].History, ElementsAre("v3"));
}

TEST_F(ListCheckpointsWithOptions, ReportsTextAndErrorAnswers) {
  struct Case {
    const char* name;
    Response answer;
    std::string want;
  };
  const Case cases[] = {
      {"text/plain",
       {.status = 200, .headers = {{"Content-Type", "text/plain; charset=utf-8"}}, .body = "v1\n"},
       "text response not supported in SDK: v1\n"},
      {"403", fakeservice::ErrorResponse(403, "forbidden", "no"),
       R"(API returned status 403: {"error":"forbidden","message":"no"})"},
      {"object", JSONResponse(200, "{}"), "failed to parse response: want a list, got an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service_.PushResponse("GET", "/v1/plovets/*/checkpoints", c.answer);
    EXPECT_EQ(client_->ListCheckpointsWithOptions({}, "box", "", false).error().Message(), c.want);
  }
}

TEST_F(GetCheckpoint, EscapesTheIDAndGivesStatusTexts) {
  state_->PutCheckpoint("box", base::Json{{"id", "a b"}, {"create_time", "2024-01-01T00:00:00Z"}});
  auto cp = client_->GetCheckpoint({}, "box", "a b");
  ASSERT_TRUE(cp.ok()) << cp.error().Message();
  EXPECT_EQ(service_.Requests().back().target, "/v1/plovets/box/checkpoints/a%20b");
  auto missing = client_->GetCheckpoint({}, "box", "nope");
  EXPECT_EQ(
      missing.error().Message(),
      R"(API returned status 404: {"error":"not_found","message":"checkpoint not found: nope"})");
  EXPECT_EQ(base::As<APIError>(missing.error()), nullptr);
}

}  // namespace
}  // namespace plovet::plovets

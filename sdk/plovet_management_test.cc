// Plovet management calls against the stand-in over loopback: requests as sent, the records read
// back, and every answer branch.
#include <sys/socket.h>

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/net/http_test_server.h"
#include "sdk/api_error.h"
#include "sdk/client.h"
#include "sdk/cmd.h"
#include "sdk/stand_in_fixture.h"
#include "testing/fakeservice/plovet_routes.h"

namespace plovet::plovets {
namespace {

using fakeservice::JSONResponse;
using fakeservice::Response;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The suites below are aliases of this one fixture, so a test is reported under the name of the
// call it covers while the setup stays shared.
class ManagementTest : public StandInTest {
 protected:
  // Gives the one request seen since the last ClearRequests. Any other count is recorded as a
  // failure but does not stop the test, and with none seen an empty request is returned, so that
  // back() is not called on an empty vector.
  fakeservice::Request Only() {
    const auto r = service_.Requests();
    EXPECT_EQ(r.size(), 1U);
    return r.empty() ? fakeservice::Request{} : r.back();
  }
};
using CreatePlovetWithOrg = ManagementTest;
using GetPlovetWithOrg = ManagementTest;
using ListPlovets = ManagementTest;
using ListAllPlovetsResult = ManagementTest;
using DeletePlovet = ManagementTest;
using UpdatePlovet = ManagementTest;

TEST_F(CreatePlovetWithOrg, SendsTheRequestAndGivesACreatedHandle) {
  const auto org = std::make_shared<OrganizationInfo>(OrganizationInfo{"acme", "https://a"});
  auto p = client_->CreatePlovetWithOrg({}, "box", PlovetConfig{.RAMMB = 2048, .Region = "ams"},
                                        org, {"web", "db"});
  ASSERT_TRUE(p.ok()) << p.error().Message();
  EXPECT_EQ((*p)->Name(), "box");
  EXPECT_EQ((*p)->Status, "created");
  // Compares pointers: the handle has to hold the caller's organisation object itself, not a copy.
  // The client below is compared in the same way.
  EXPECT_EQ((*p)->Org(), org);
  EXPECT_EQ((*p)->Client(), client_);
  // Create keeps no more than the name from the answer, so the ID stays empty, and making a handle
  // must not run the control probe.
  EXPECT_EQ((*p)->ID, "");
  EXPECT_FALSE((*p)->ControlProbed());
  const auto r = Only();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/v1/plovets");
  EXPECT_EQ(r.Header("Authorization"), "Bearer svc-token");
  EXPECT_EQ(r.Header("Content-Type"), "application/json");
  // The raw text is compared, which pins the order of the members and shows that config members
  // left unset, such as the CPUs, are not sent.
  EXPECT_EQ(r.body,
            R"({"name":"box","config":{"ram_mb":2048,"region":"ams"},"labels":["web","db"]})");

  service_.ClearRequests();
  ASSERT_TRUE(client_->CreatePlovetWithOrg({}, "b<2>", std::nullopt, nullptr).ok());
  EXPECT_EQ(Only().body, R"({"name":"b\u003c2\u003e"})");
}

TEST_F(CreatePlovetWithOrg, ReportsEachUnacceptedAnswer) {
  struct Case {
    const char* name;
    Response answer;
    std::string want;
    int api_status;  // 0: not an APIError
  };
  fakeservice::RateLimit limit{.message = "slow down", .retry_after_seconds = 7};
  // The cases follow the order of the checks in the call: statuses other than 201 below 400 give
  // the call's own text, statuses from 400 up give an APIError, and a 201 gets as far as the JSON
  // parser.
  const Case cases[] = {
      {"200 with an empty body", {.status = 200}, "failed to create plovet (status 200): ", 0},
      {"302 with text",
       {.status = 302, .body = "moved"},
       "failed to create plovet (status 302): moved",
       0},
      {"403 JSON", fakeservice::ErrorResponse(403, "forbidden", "no access"), "no access", 403},
      {"429 rate limit", fakeservice::RateLimitResponse(limit), "slow down", 429},
      {"201 not JSON",
       {.status = 201, .body = "nope"},
       "failed to parse response: invalid character 'o' in literal null (expecting 'u')",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case queues one answer and makes one call, so nothing is left over for the next case.
    service_.PushResponse("POST", "/v1/plovets", c.answer);
    auto p = client_->CreatePlovetWithOrg({}, "box", std::nullopt, nullptr);
    // Has to end the test on a success, because the lines below read p.error().
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(p.error().Message(), c.want);
    const APIError* api = IsAPIError(p.error());
    // Zero stands for an error that is not an APIError, so one comparison covers both kinds.
    EXPECT_EQ(api ? api->StatusCode : 0, c.api_status);
    if (c.api_status == 429) {
      // The two numbers differ so that the source shows: the header says 30, but
      // GetRetryAfterSeconds gives the 7 set in the limit above.
      EXPECT_EQ(api->RetryAfterHeader, 30);
      EXPECT_EQ(api->GetRetryAfterSeconds(), 7);
    }
  }
}

TEST_F(CreatePlovetWithOrg, WrapsTransportAndRequestFailures) {
  // This base URL does not parse, so the call fails before any transport and the text names the
  // request, not the operation.
  auto bad = New("t", {WithBaseURL("::bad")})->CreatePlovetWithOrg({}, "x", std::nullopt, nullptr);
  EXPECT_THAT(bad.error().Message(), StartsWith("failed to create request: "));
  // With the service stopped, its port refuses connections, which gives a transport failure
  // without a wait. It comes last because the service is gone for the rest of the test.
  service_.Stop();
  auto down = client_->CreatePlovetWithOrg({}, "x", std::nullopt, nullptr);
  EXPECT_THAT(down.error().Message(), StartsWith("failed to create plovet: Post \"http://"));
  EXPECT_THAT(down.error().Message(), HasSubstr("connection refused"));
}

TEST_F(GetPlovetWithOrg, CopiesEveryReportedField) {
  state_->PutPlovet(*base::JsonParse(R"({"name":"box","id":"p1","organization":"acme",
      "status":"running","config":{"ram_mb":1024,"cpus":2,"region":"ams","storage_gb":10},
      "environment":{"A":"1"},"created_at":"2024-01-02T03:04:05Z",
      "updated_at":"2024-01-03T00:00:00+02:00","bucket_name":"bk","primary_region":"ams",
      "url":"https://box.test","url_settings":{"auth":"public"},"labels":["x"],
      "last_running_at":"2024-02-01T00:00:00Z"})"));
  auto p = client_->GetPlovetWithOrg({}, "box", nullptr);
  ASSERT_TRUE(p.ok()) << p.error().Message();
  const Plovet& h = **p;
  EXPECT_EQ(h.ID, "p1");
  EXPECT_EQ(h.Organization, "acme");
  EXPECT_EQ(h.Status, "running");
  // The optional is dereferenced just below, so an absent config must end the test here. The same
  // goes for URLSettings further down.
  ASSERT_TRUE(h.Config.has_value());
  EXPECT_EQ(h.Config->CPUs, 2);
  EXPECT_EQ(h.Config->StorageGB, 10);
  EXPECT_EQ(h.Environment.at("A"), "1");
  EXPECT_EQ(base::FormatRFC3339(h.CreatedAt), "2024-01-02T03:04:05Z");
  // The +02:00 offset has to survive: a change to UTC would name the same instant but read
  // 2024-01-02T22:00:00Z.
  EXPECT_EQ(base::FormatRFC3339(h.UpdatedAt), "2024-01-03T00:00:00+02:00");
  EXPECT_EQ(h.BucketName, "bk");
  EXPECT_EQ(h.PrimaryRegion, "ams");
  EXPECT_EQ(h.URL, "https://box.test");
  ASSERT_TRUE(h.URLSettings.has_value());
  EXPECT_EQ(h.URLSettings->Auth, "public");
  EXPECT_THAT(h.Labels, ElementsAre("x"));
  ASSERT_TRUE(h.LastRunningAt.has_value());
  EXPECT_FALSE(h.LastWarmingAt.has_value());
  EXPECT_EQ(Only().target, "/v1/plovets/box");
}

TEST_F(GetPlovetWithOrg, ReportsEachUnacceptedAnswer) {
  struct Case {
    const char* name;
    Response answer;
    std::string want;
    bool api;
  };
  // Both 404s give the same text, with or without a JSON error. A 204 is refused because a get
  // needs a record to read, and a plain text 500 is still an APIError with the body as its
  // message.
  const Case cases[] = {
      {"404 with JSON", fakeservice::ErrorResponse(404, "not_found", "gone"),
       "plovet not found: box", false},
      {"404 without a body", {.status = 404}, "plovet not found: box", false},
      {"403 JSON", fakeservice::ErrorResponse(403, "forbidden", "not yours"), "not yours", true},
      {"500 text", {.status = 500, .body = "boom"}, "boom", true},
      {"204", {.status = 204}, "failed to get plovet (status 204): ", false},
      {"empty time", JSONResponse(200, R"({"name":"box","created_at":""})"),
       R"(failed to parse response: field created_at: want a time in RFC 3339 form, got "")",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service_.PushResponse("GET", "/v1/plovets/*", c.answer);
    auto p = client_->GetPlovetWithOrg({}, "box", nullptr);
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(p.error().Message(), c.want);
    EXPECT_EQ(IsAPIError(p.error()) != nullptr, c.api);
  }
}

TEST_F(GetPlovetWithOrg, EscapesTheNameAsOneSegment) {
  struct Case {
    std::string name;
    std::string target;
  };
  // Three dots pass unchanged, since just one and two dots have a meaning as path segments. A
  // percent sign becomes %25, so a name that already looks escaped is not decoded into another
  // one.
  const Case cases[] = {
      {"a/b", "/v1/plovets/a%2Fb"},   {"a?b#c", "/v1/plovets/a%3Fb%23c"},
      {"a b", "/v1/plovets/a%20b"},   {"...", "/v1/plovets/..."},
      {"100%", "/v1/plovets/100%25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state_->PutPlovet(base::Json{{"name", c.name}});
    // Drops the previous case's request, so that Only sees one. PutPlovet above writes to the
    // state directly and sends nothing.
    service_.ClearRequests();
    auto p = client_->GetPlovetWithOrg({}, c.name, nullptr);
    ASSERT_TRUE(p.ok()) << p.error().Message();
    EXPECT_EQ((*p)->Name(), c.name);
    EXPECT_EQ(Only().target, c.target);
  }
}

// A name or ID that cannot be one path segment is refused before any request: "..", "." and ""
// would address another path of the service ("DELETE /v1/plovets/.." is "DELETE /v1").
TEST_F(GetPlovetWithOrg, EveryCallRefusesNamesAndIDsThatAreNoPathSegment) {
  const base::Context ctx;
  for (const std::string bad : {"", ".", ".."}) {
    SCOPED_TRACE("\"" + bad + "\"");
    service_.ClearRequests();
    const std::string name_err =
        "invalid plovet name \"" + bad + "\": must not be empty, \".\" or \"..\"";
    // A missing error is recorded first and its message is then skipped, so one wrong call gives
    // one failure and the calls after it still run. The match is on a part of the text because
    // some callers put their own words in front.
    auto is_name_err = [&](const base::Error& err) {
      EXPECT_TRUE(err);
      if (err) {
        EXPECT_THAT(err.Message(), HasSubstr(name_err));
      }
    };
    is_name_err(client_->GetPlovetWithOrg(ctx, bad, nullptr).error());
    is_name_err(client_->DeletePlovet(ctx, bad));
    is_name_err(client_->UpdatePlovet(ctx, bad, {}));
    is_name_err(client_->UpdateURLSettings(ctx, bad, std::nullopt));
    is_name_err(client_->CreateCheckpointWithComment(ctx, bad, "").error());
    is_name_err(client_->ListCheckpointsWithOptions(ctx, bad, "", false).error());
    is_name_err(client_->GetCheckpoint(ctx, bad, "c1").error());
    is_name_err(client_->RestoreCheckpoint(ctx, bad, "c1").error());
    is_name_err(client_->ListSessions(ctx, bad).error());
    is_name_err(client_->SignalSession(ctx, bad, "s1", "INT"));
    is_name_err(client_->FetchVersion(ctx, bad));
    // Neither making the handle nor FilesystemAt checks the name, so the refusal has to come from
    // the read. The command below likewise fails in Run, not when it is built.
    is_name_err(client_->Plovet(bad)->FilesystemAt("/").ReadFile("f").error());
    is_name_err(CommandContext(client_->Plovet(bad), ctx, "true")->Run());
    // From here the plovet name is a good one, so the refusal can come only from the checkpoint or
    // session ID.
    const std::string id_tail = " \"" + bad + "\": must not be empty, \".\" or \"..\"";
    EXPECT_THAT(client_->GetCheckpoint(ctx, "box", bad).error().Message(),
                HasSubstr("invalid checkpoint ID" + id_tail));
    EXPECT_THAT(client_->RestoreCheckpoint(ctx, "box", bad).error().Message(),
                HasSubstr("invalid checkpoint ID" + id_tail));
    EXPECT_THAT(client_->SignalSession(ctx, "box", bad, "INT").Message(),
                HasSubstr("invalid session ID" + id_tail));
    if (!bad.empty()) {
      // An empty session ID is no attach at all.
      EXPECT_THAT(AttachSessionContext(client_, ctx, "box", bad)->Run().Message(),
                  HasSubstr("invalid session ID" + id_tail));
    }
    // The loop should have no turns. Listing each request instead of comparing a count shows which
    // call got through.
    for (const auto& r : service_.Requests())
      ADD_FAILURE() << "request sent: " << r.method << " " << r.target;
  }
}

TEST_F(ListPlovets, SendsSortedQueryKeys) {
  ASSERT_TRUE(client_->ListPlovets({}).ok());
  EXPECT_EQ(Only().target, "/v1/plovets?max_results=100");
  service_.ClearRequests();
  // The options are given as prefix, maximum, token, but the target has the keys in sorted order.
  // A space is "+" in a query, while the path test above has it as %20.
  ASSERT_TRUE(
      client_
          ->ListPlovets(
              {}, ListPlovetsOptions{.Prefix = "we b", .MaxResults = 5, .ContinuationToken = "t/1"})
          .ok());
  EXPECT_EQ(Only().target, "/v1/plovets?continuation_token=t%2F1&max_results=5&prefix=we+b");
  service_.ClearRequests();
  // Default options are not the same as no options: MaxResults is 0 here, so nothing is set and
  // the target has no question mark.
  ASSERT_TRUE(client_->ListPlovets({}, ListPlovetsOptions{}).ok());
  EXPECT_EQ(Only().target, "/v1/plovets");
}

TEST_F(ListPlovets, ReportsUnacceptedAnswers) {
  // 202 is below 400, so the call's own text is used with the body after it. The 401 that follows
  // gives the service's message alone.
  service_.PushResponse("GET", "/v1/plovets", {.status = 202, .body = "later"});
  EXPECT_EQ(client_->ListPlovets({}).error().Message(),
            "failed to list plovets (status 202): later");
  service_.PushResponse("GET", "/v1/plovets", fakeservice::ErrorResponse(401, "x", "who?"));
  EXPECT_EQ(client_->ListPlovets({}).error().Message(), "who?");
  // A page of the wrong shape is told in this program's words: which field, what was expected.
  service_.PushResponse("GET", "/v1/plovets", JSONResponse(200, R"({"plovets":"box"})"));
  EXPECT_EQ(client_->ListPlovets({}).error().Message(),
            "failed to parse response: field plovets: want a list, got a string");
  service_.PushResponse("GET", "/v1/plovets",
                        JSONResponse(200, R"({"plovets":[{"name":"a","config":{"cpus":"2"}}]})"));
  // The field path goes through the list without an index, so it reads plovets.config.cpus
  // whichever entry is wrong.
  EXPECT_EQ(client_->ListPlovets({}).error().Message(),
            "failed to parse response: field plovets.config.cpus: want a whole number, got a "
            "string");
  // A listing parses the URL itself to add its query, so the text differs from the "failed to
  // create request" of a create with the same base URL.
  EXPECT_THAT(New("t", {WithBaseURL("::bad")})->ListPlovets({}).error().Message(),
              StartsWith("failed to parse URL: "));
}

TEST_F(ListAllPlovetsResult, FollowsPagesUntilTheTokenRunsOut) {
  // Three pages are scripted but two should be fetched. The second says has_more with an empty
  // token, which ends the walk; the plovet named "never" would appear if has_more alone were
  // trusted. The organisation is on the second page, to show that a later page can supply it.
  service_.Script("GET", "/v1/plovets",
                  {JSONResponse(200, R"({"plovets":[{"name":"a","labels":["l"],"status":"running"}],
           "has_more":true,"next_continuation_token":"t2"})"),
                   JSONResponse(200, R"({"plovets":[{"name":"b"}],"org":{"name":"acme","running":1,
           "warm":2,"cold":3,"running_limit":4,"warm_limit":5},"has_more":true,
           "next_continuation_token":""})"),
                   JSONResponse(200, R"({"plovets":[{"name":"never"}],"has_more":false})")});
  auto r = client_->ListAllPlovetsResult({}, "pre", nullptr);
  ASSERT_TRUE(r.ok()) << r.error().Message();
  ASSERT_EQ(r->Plovets.size(), 2U);
  EXPECT_EQ(r->Plovets[0]->Name(), "a");
  EXPECT_EQ(r->Plovets[0]->Status, "running");
  // The first page did send the label "l"; the listing removes it.
  EXPECT_TRUE(r->Plovets[0]->Labels.empty());
  EXPECT_EQ(r->Plovets[1]->Name(), "b");
  ASSERT_TRUE(r->Org.has_value());
  EXPECT_EQ(r->Org->Name, "acme");
  EXPECT_EQ(r->Org->WarmLimit, 5);
  const auto reqs = service_.Requests();
  // Two requests prove that the third page was not asked for, and the exact size makes the two
  // indexes below valid.
  ASSERT_EQ(reqs.size(), 2U);
  EXPECT_EQ(reqs[0].target, "/v1/plovets?max_results=100&prefix=pre");
  // The prefix and page size have to be repeated along with the token; the first request above
  // carries no token at all.
  EXPECT_EQ(reqs[1].target, "/v1/plovets?continuation_token=t2&max_results=100&prefix=pre");
}

TEST_F(ListAllPlovetsResult, WalksTheStandInsPagesAndStopsAtAFailingPage) {
  // 230 plovets at 100 a page make pages of 100, 100 and 30, hence the three requests below. Zero
  // padding makes the text order the number order, so p229 is last.
  for (int i = 0; i < 230; ++i) {
    state_->PutPlovet(base::Json{{"name", fmt::format("p{:03}", i)}, {"labels", {"x"}}});
  }
  auto r = client_->ListAllPlovetsResult({}, "", nullptr);
  ASSERT_TRUE(r.ok()) << r.error().Message();
  ASSERT_EQ(r->Plovets.size(), 230U);
  EXPECT_EQ(r->Plovets[229]->Name(), "p229");
  EXPECT_EQ(service_.Requests().size(), 3U);
  // A get of one of the listed plovets still has its label, so the labels are dropped by the
  // listing and not missing from the service.
  auto g = client_->GetPlovetWithOrg({}, "p007", nullptr);
  ASSERT_TRUE(g.ok());
  EXPECT_THAT((*g)->Labels, ElementsAre("x"));

  // The first page is good and the second fails. The result must be the error alone, without the
  // plovet already read.
  service_.Script("GET", "/v1/plovets",
                  {JSONResponse(200, R"({"plovets":[{"name":"a"}],"has_more":true,
                       "next_continuation_token":"n"})"),
                   fakeservice::ErrorResponse(500, "internal", "page failed")});
  EXPECT_EQ(client_->ListAllPlovetsResult({}, "", nullptr).error().Message(), "page failed");
}

TEST_F(DeletePlovet, AcceptsOnly200And204) {
  struct Case {
    const char* name;
    Response answer;
    std::string want;  // empty: success
  };
  const Case cases[] = {
      {"200", {.status = 200, .body = "{}"}, ""},
      {"204", {.status = 204}, ""},
      {"202", {.status = 202}, "failed to delete plovet (status 202): "},
      {"404", fakeservice::ErrorResponse(404, "not_found", "no such plovet"), "no such plovet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service_.PushResponse("DELETE", "/v1/plovets/*", c.answer);
    // An empty error reads "<nil>", so a case with an empty want is compared with that text.
    EXPECT_EQ(client_->DeletePlovet({}, "a/b").Message(), c.want.empty() ? "<nil>" : c.want);
  }
  EXPECT_EQ(service_.Requests().back().target, "/v1/plovets/a%2Fb");
  EXPECT_EQ(service_.Requests().back().method, "DELETE");

  state_->PutPlovet(base::Json{{"name", "gone"}});
  EXPECT_FALSE(client_->DeletePlovet({}, "gone"));
  EXPECT_FALSE(state_->GetPlovet("gone"));
}

TEST_F(UpdatePlovet, SendsOnlyTheGivenMembers) {
  // The old label gives the clearing call below something to remove.
  state_->PutPlovet(base::Json{{"name", "box"}, {"labels", {"old"}}});
  EXPECT_FALSE(client_->UpdateURLSettings({}, "box", std::nullopt));
  EXPECT_FALSE(client_->UpdateURLSettings(
      {}, "box", URLSettings{.Auth = "private", .PrivateAccess = "admins"}));
  EXPECT_FALSE(client_->UpdatePlovet({}, "box", UpdatePlovetRequest{.ClearLabels = true}));
  EXPECT_FALSE(client_->UpdatePlovet({}, "box", UpdatePlovetRequest{.Labels = {"n"}}));
  const auto reqs = service_.Requests();
  // Must stop the test on another count, as the four indexes below would otherwise reach past the
  // end.
  ASSERT_EQ(reqs.size(), 4U);
  EXPECT_EQ(reqs[0].method, "PUT");
  EXPECT_EQ(reqs[0].target, "/v1/plovets/box");
  EXPECT_EQ(reqs[0].Header("Content-Type"), "application/json");
  // Absent settings are written as null, while the label updates below have no url_settings member
  // at all.
  EXPECT_EQ(reqs[0].body, R"({"url_settings":null})");
  EXPECT_EQ(reqs[1].body, R"({"url_settings":{"auth":"private","private_access":"admins"}})");
  EXPECT_EQ(reqs[2].body, R"({"clear_labels":true})");
  EXPECT_EQ(reqs[3].body, R"({"labels":["n"]})");
  // The state shows the sum of the four updates in order: "old" was cleared before "n" was set,
  // and the private settings came after the null.
  EXPECT_EQ(state_->GetPlovet("box")->at("labels"), base::Json({"n"}));
  EXPECT_EQ(state_->GetPlovet("box")->at("url_settings").at("auth"), "private");

  // 201 and 204 are both successes in HTTP, yet updates refuse them, unlike a delete, which takes
  // 204.
  service_.PushResponse("PUT", "/v1/plovets/*", {.status = 201});
  EXPECT_EQ(client_->UpdatePlovet({}, "box", {}).Message(),
            "failed to update plovet (status 201): ");
  service_.PushResponse("PUT", "/v1/plovets/*", {.status = 204});
  EXPECT_EQ(client_->UpdateURLSettings({}, "box", std::nullopt).Message(),
            "failed to update URL settings (status 204): ");
  EXPECT_EQ(client_->UpdatePlovet({}, "nope", {}).Message(), "plovet not found: nope");
}

}  // namespace
}  // namespace plovet::plovets

namespace plovet::plovets {
namespace {

TEST(PlovetRecordsJson, WritesMembersInOrderAndLeavesOutEmptyOnes) {
  PlovetInfo info{.ID = "p1", .Name = "box", .Organization = "acme", .Status = "running"};
  // A half second and an offset other than Z are used because both must come back out. UpdatedAt
  // stays unset and is still written, as the year 1 time, although other empty members are left
  // out.
  info.CreatedAt = *base::ParseRFC3339("2024-01-02T03:04:05.5+01:00");
  EXPECT_EQ(base::JsonDump(ToJson(info)),
            R"({"id":"p1","name":"box","organization":"acme","status":"running",)"
            R"("created_at":"2024-01-02T03:04:05.5+01:00","updated_at":"0001-01-01T00:00:00Z"})");
  info.Config = PlovetConfig{.CPUs = 2};
  // Given as B then A but written in key order, so the text does not depend on how the map was
  // filled.
  info.Environment = {{"B", "2"}, {"A", "1"}};
  // Set but empty: it is written as {} because what counts is whether the optional holds a value,
  // not what is in it.
  info.URLSettings = URLSettings{};
  info.Labels = {"x"};
  info.LastWarmingAt = info.CreatedAt;
  const std::string full = base::JsonDump(ToJson(info));
  EXPECT_EQ(full,
            R"({"id":"p1","name":"box","organization":"acme","status":"running",)"
            R"("config":{"cpus":2},"environment":{"A":"1","B":"2"},)"
            R"("created_at":"2024-01-02T03:04:05.5+01:00","updated_at":"0001-01-01T00:00:00Z",)"
            R"("url_settings":{},"labels":["x"],"last_warming_at":"2024-01-02T03:04:05.5+01:00"})");
  PlovetInfo back;
  ASSERT_FALSE(base::DecodeJson(full, back));
  // Compares the text of the record read back with the first text, which covers the members in one
  // step and shows that reading loses none of those written.
  EXPECT_EQ(base::JsonDump(ToJson(back)), full);

  // A page differs from a plovet record: its empty list is written as [], has_more is written
  // though false, and the organisation's zero counts are kept.
  PlovetList page{.Plovets = {}, .Org = OrgInfo{.Name = "acme", .Cold = 3}};
  EXPECT_EQ(base::JsonDump(ToJson(page)),
            R"({"plovets":[],"org":{"name":"acme","running":0,"warm":0,"cold":3,)"
            R"("running_limit":0,"warm_limit":0},"has_more":false})");
  EXPECT_EQ(base::JsonDump(ToJson(UpdatePlovetRequest{})), "{}");
  EXPECT_EQ(base::JsonDump(ToJson(StreamMessage{.Type = "info"})), R"({"type":"info"})");
  Checkpoint cp{.ID = "c", .CreateTime = info.CreatedAt, .IsAuto = true};
  EXPECT_EQ(base::JsonDump(ToJson(cp)),
            R"({"id":"c","create_time":"2024-01-02T03:04:05.5+01:00","is_auto":true})");
}

// A service that answers without end: listings stop at the bound of a service answer, and an
// error read from a progress stream at the bound of an error.
TEST(ServiceAnswers, AreRefusedPastTheirBound) {
  // One server reaches both bounds: a POST gets an endless 500, held to the 1 MiB of an error, and
  // other methods get an endless 200, held to the 16 MiB of an answer.
  net::testing::TestServer srv([](const net::testing::SeenRequest& r, net::testing::ServerConn& c) {
    c.ReplyEndlessly(r.method == "POST" ? 500 : 200);
  });
  auto client = New("t", {WithBaseURL(srv.url())});
  const std::string listing = "failed to read response: response body too large: more than 16 MiB";
  EXPECT_EQ(client->ListPlovets({}).error().Message(), listing);
  EXPECT_EQ(client->ListSessions({}, "box").error().Message(), listing);
  EXPECT_EQ(client->ListCheckpointsWithOptions({}, "box", "", false).error().Message(), listing);
  EXPECT_EQ(client->GetPlovetWithOrg({}, "box", nullptr).error().Message(), listing);
  // The only POST here, so it gets the 500 and stops at the smaller bound.
  EXPECT_EQ(client->CreateCheckpointWithComment({}, "box", "").error().Message(),
            "API returned status 500: response body too large: more than 1 MiB");
}

// An error answer is read only to the bound of an error, and one whose body never came whole
// says so after the service's status instead of passing for the whole answer.
TEST(ServiceAnswers, ErrorsWhoseBodyCouldNotBeReadSaySo) {
  net::testing::TestServer srv([](const net::testing::SeenRequest& r, net::testing::ServerConn& c) {
    if (r.target.starts_with("/v1/plovets/slow")) {
      // Headers and a first piece, then nothing until the client gives up.
      (void)c.Write(
          "HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/json\r\n"
          "Content-Length: 100\r\n\r\n{\"mess");
      // Waits for the client to act while the connection stays open. Closing at once would test a
      // cut connection instead of a body that stopped: the header promised 100 bytes and 7 were
      // sent.
      char byte = 0;
      (void)::recv(c.fd(), &byte, 1, 0);
      c.Close();
      return;
    }
    c.ReplyEndlessly(500);
  });
  // The slow case lasts until the client gives up, so its time limit is set to a short 300 ms.
  auto http = std::make_shared<net::HttpClient>(nullptr, std::chrono::milliseconds(300));
  auto client = New("t", {WithBaseURL(srv.url()), WithHTTPClient(http)});
  struct Case {
    const char* name;
    // The calls give Results of different types, so each is reduced to its error to fit one table.
    std::function<base::Error()> call;
    std::string text;
  };
  // The wording around the status differs by call, but each text has the status first and the read
  // failure after it. The last one stops at the colon, since how the client words its giving up is
  // not what is tested.
  const std::vector<Case> cases = {
      {"endless 500 on a listing", [&] { return client->ListPlovets({}).error(); },
       "API error (status 500) (its body could not be read: response body too large: more than "
       "1 MiB)"},
      {"endless 500 on the session list", [&] { return client->ListSessions({}, "box").error(); },
       "API returned status 500: (its body could not be read: response body too large: more "
       "than 1 MiB)"},
      {"endless 500 on a checkpoint",
       [&] { return client->GetCheckpoint({}, "box", "v1").error(); },
       "API returned status 500: (its body could not be read: response body too large: more "
       "than 1 MiB)"},
      {"500 whose body stopped coming",
       [&] { return client->GetPlovetWithOrg({}, "slow", nullptr).error(); },
       "API error (status 500) (its body could not be read: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const base::Error err = c.call();
    EXPECT_THAT(err.Message(), ::testing::StartsWith(c.text));
  }
  // The service's status is still the error's own.
  const base::Error slow = client->GetPlovetWithOrg({}, "slow", nullptr).error();
  // As has to look through the added text about the body to the APIError beneath it, which is how
  // callers that test the status code still find 500.
  const auto* api = base::As<APIError>(slow);
  ASSERT_NE(api, nullptr);
  EXPECT_EQ(api->StatusCode, 500);
}

}  // namespace
}  // namespace plovet::plovets

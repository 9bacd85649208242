// What a user reads when a command cannot go ahead: each prefix said once, and a missing name
// asked for only where somebody can answer.
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/commands/program/root.h"
#include "client/commands/shared/commands_fixture.h"
#include "client/commands/shared/errors.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::commands {
namespace {

class Messages : public testing::CommandsTest {
 protected:
  void UseOrg(const std::string& url) {
    AddOrg("acme", url);
    env.Set("PLOVET_URL", url);
  }
  int Run(const std::vector<std::string>& args) {
    out_stream.str("");
    err_stream.str("");
    RootCommand tree = NewCmdRoot(gctx, {.out = &out_stream, .err = &err_stream});
    auto r = cli::Execute(*tree.root, base::Context::Background(), args);
    return ExitStatusFor(r.error, r.command, err_stream);
  }
};

TEST_F(Messages, AFailedListSaysItsPrefixOnce) {
  // Nothing listens on the discard port.
  UseOrg("http://127.0.0.1:9");
  EXPECT_EQ(Run({"list", "-o", "acme"}), 1);
  EXPECT_THAT(err_stream.str(), ::testing::StartsWith("Error: failed to list plovets: "));
  EXPECT_THAT(err_stream.str(),
              ::testing::Not(::testing::HasSubstr("failed to list plovets: failed to list")));
}

TEST_F(Messages, CreateWithoutANameAndWithoutATerminalAsksForNothing) {
  UseOrg("http://127.0.0.1:9");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"create", "-o", "acme"},
        std::vector<std::string>{"create", "", "-o", "acme"}}) {
    SCOPED_TRACE(args.size());
    EXPECT_EQ(Run(args), 2);
    EXPECT_THAT(err_stream.str(), ::testing::StartsWith("Error: a plovet name is required\n"));
    EXPECT_EQ(out_file.Contents(), "");
  }
}

TEST_F(Messages, AttachWithAnEmptyTargetMatchesEverySession) {
  fakeservice::FakeService svc;
  ASSERT_FALSE(svc.Start());
  UseOrg(svc.BaseURL());
  svc.PushResponse(
      "GET", "/v1/plovets/*/exec",
      fakeservice::JSONResponse(
          200, R"({"sessions":[{"id":"7","command":"bash","created":"2026-01-01T00:00:00Z"},)"
               R"({"id":"8","command":"sleep 9","created":"2026-01-02T00:00:00Z"}]})"));
  (void)Run({"attach", "", "-o", "acme", "-s", "box"});
  EXPECT_THAT(out_file.Contents(),
              ::testing::StartsWith("Found 2 sessions matching '', attaching to oldest (ID: 7)\n"));
}

// Failures in the program's own words: what failed, where, and what to do, around the texts
// the client library fixes.
TEST_F(Messages, FailuresSayWhatFailedAndWhatToDo) {
  fakeservice::FakeService svc;
  ASSERT_FALSE(svc.Start());
  const std::string refused = R"({"error":"unauthorized","message":"invalid token"})";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"proxy to an unknown plovet",
       [&] {
         svc.PushUpgradeResponse(
             "/v1/plovets/nosuch/**",
             fakeservice::ErrorResponse(404, "not_found", "plovet not found: nosuch"));
       },
       {"proxy", "-W", "22", "-o", "acme", "-s", "nosuch"},
       "Error: failed to establish proxy connection: failed to connect: websocket: bad handshake "
       "(HTTP 404: plovet not found: nosuch)\n"},
      {"a refused token on the checkpoint list",
       [&] {
         svc.PushResponse("GET", "/v1/plovets/*/checkpoints",
                          fakeservice::JSONResponse(401, refused));
       },
       {"checkpoint", "list", "-o", "acme", "-s", "box"},
       "Error: failed to list checkpoints: API returned status 401: " + refused +
           ". The service did not accept the token. Run 'plovet login' to authenticate\n"},
      {"a refused token on the session list",
       [&] {
         svc.PushResponse("GET", "/v1/plovets/*/exec", fakeservice::JSONResponse(401, refused));
       },
       {"sessions", "list", "-o", "acme", "-s", "box"},
       "Error: failed to list sessions: API returned status 401: " + refused +
           ". The service did not accept the token. Run 'plovet login' to authenticate\n"},
      // Last: the variable stays set.
      {"a service URL without a scheme",
       [&] { env.Set("PLOVET_URL", "127.0.0.1:8080"); },
       {"list", "-o", "acme"},
       "Error: PLOVET_URL is \"127.0.0.1:8080\", which lacks a scheme: use http://127.0.0.1:8080 "
       "or https://127.0.0.1:8080\n"},
  };
  UseOrg(svc.BaseURL());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    EXPECT_EQ(Run(c.args), 1);
    EXPECT_EQ(err_stream.str(), c.err);
  }
}

TEST_F(Messages, TheSessionListSuggestsAnAttachThatWorks) {
  fakeservice::FakeService svc;
  ASSERT_FALSE(svc.Start());
  UseOrg(svc.BaseURL());
  svc.PushResponse(
      "GET", "/v1/plovets/*/exec",
      fakeservice::JSONResponse(
          200, R"({"sessions":[{"id":"7","command":"bash","created":"2026-01-01T00:00:00Z"}]})"));
  EXPECT_EQ(Run({"sessions", "list", "-o", "acme", "-s", "demo"}), 0);
  EXPECT_THAT(
      out_file.Contents(),
      ::testing::HasSubstr("To attach to a session:\n  plovet attach -s demo <session_id>\n"));
}

}  // namespace
}  // namespace plovet::commands

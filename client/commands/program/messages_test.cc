// What a user reads when a command cannot go ahead: each prefix said once, and a missing name
// asked for only where somebody can answer.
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

}  // namespace
}  // namespace plovet::commands

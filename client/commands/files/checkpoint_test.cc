// Tests of the checkpoint commands against the in-process stand-in: stream rendering and exit
// statuses, the listing table, and the deletion answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/commands/program/root.h"
#include "client/commands/shared/commands_fixture.h"
#include "client/commands/shared/errors.h"
#include "testing/fakeservice/fake_service.h"
#include "testing/fakeservice/plovet_routes.h"

namespace plovet::commands {
namespace {

using fakeservice::NdjsonStream;
using fakeservice::Response;

class CheckpointCommands : public testing::CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    ASSERT_FALSE(svc.Start());
    AddOrg("acme", svc.BaseURL());
    env.Set("NO_COLOR", "1");
    env.Set("PLOVET_URL", svc.BaseURL());
  }

  // Runs `plovet <args> -o acme -s box`; gives the exit status.
  int Run(std::vector<std::string> args) {
    args.insert(args.end(), {"-o", "acme", "-s", "box"});
    std::ostringstream dummy;
    RootCommand tree = NewCmdRoot(gctx, {.out = &out_stream, .err = &err_stream});
    auto r = cli::Execute(*tree.root, base::Context::Background(), args);
    return ExitStatusFor(r.error, r.command, err_stream);
  }

  fakeservice::FakeService svc;
};

TEST_F(CheckpointCommands, CreateRendersTheStreamAndDecidesTheStatus) {
  struct Case {
    std::vector<std::string> lines;
    std::string out;
    std::string err;
    int status;
  };
  const std::vector<Case> cases = {
      {{R"({"type":"info","data":"Saving"})", R"({"type":"info","data":"  ID: v7"})",
        R"({"type":"stdout","data":"noise"})", R"({"type":"complete","data":"v7"})"},
       "● Creating checkpoint...\n✓ Checkpoint v7 created\n  Restore with: plovet restore v7\n",
       "",
       0},
      // No complete event: a success all the same, without an ID.
      {{R"({"type":"stderr","data":"disk busy"})"},
       "● Creating checkpoint...\n✓ Checkpoint created\n",
       "disk busy\n",
       0},
      // An error followed by complete shows both and still fails.
      {{R"({"type":"error","error":"no space"})", R"({"type":"complete"})"},
       "● Creating checkpoint...\n✗ no space\n✓ Checkpoint created\n",
       "",
       1},
      {{"not json"}, "● Creating checkpoint...\n", "Error: failed to process stream: ", 1},
      // The service's error text reaches the terminal with its controls made visible.
      {{R"({"type":"error","error":"disk\u001b[2J gone"})"},
       "● Creating checkpoint...\n✗ disk\\x1b[2J gone\n",
       "",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    out_stream.str("");
    err_stream.str("");
    svc.PushResponse("POST", "/v1/plovets/*/checkpoint", NdjsonStream(c.lines));
    EXPECT_EQ(Run({"checkpoint", "create"}), c.status);
    EXPECT_EQ(out_stream.str(), c.out);
    EXPECT_THAT(err_stream.str(), ::testing::StartsWith(c.err));
  }
}

TEST_F(CheckpointCommands, OnlyTheGroupsRestoreShowsWarnings) {
  const std::vector<std::string> lines = {R"({"type":"warning","data":"slow disk"})",
                                          R"({"type":"complete"})"};
  svc.PushResponse("POST", "/v1/plovets/*/checkpoints/*/restore", NdjsonStream(lines));
  EXPECT_EQ(Run({"checkpoint", "restore", "v3"}), 0);
  EXPECT_EQ(err_stream.str(), "Warning: slow disk\n");
  EXPECT_EQ(out_stream.str(), "● Restoring checkpoint v3...\n✓ Restored to checkpoint v3\n");

  out_stream.str("");
  err_stream.str("");
  svc.PushResponse("POST", "/v1/plovets/*/checkpoints/*/restore", NdjsonStream(lines));
  EXPECT_EQ(Run({"restore", "v3"}), 0);
  EXPECT_EQ(err_stream.str(), "");
  EXPECT_THAT(out_stream.str(), ::testing::HasSubstr("Restoring checkpoint v3 for plovet box\n\n"
                                                     "● Restoring checkpoint v3...\n"));
}

TEST_F(CheckpointCommands, ListShowsTheTable) {
  // 78 ASCII bytes and a two-byte character straddling byte 79: the cut keeps the character
  // whole.
  const std::string long_comment = std::string(78, 'c') + "é" + "tail";
  svc.PushResponse(
      "GET", "/v1/plovets/*/checkpoints",
      fakeservice::JSONResponse(
          200, R"([{"id":"Current","create_time":"2024-05-01T10:00:00+02:00","is_auto":true},)"
               R"({"id":"v7","create_time":"2024-04-30T22:15:03Z","is_auto":true,)"
               R"("comment":")" +
                   long_comment + R"("}])"));
  EXPECT_EQ(Run({"checkpoint", "list", "--include-auto"}), 0);
  const std::string want = "ID                             CREATED             COMMENT\n" +
                           std::string(30, '-') + " " + std::string(19, '-') + " " +
                           std::string(80, '-') +
                           "\n"
                           "→ Current (active)             2024-05-01 10:00:00 \n"
                           "v7 (auto)                      2024-04-30 22:15:03 " +
                           std::string(78, 'c') + "…\n";
  EXPECT_EQ(out_stream.str(), want);
  EXPECT_EQ(svc.Requests().back().target, "/v1/plovets/box/checkpoints?includeAuto=true");

  out_stream.str("");
  svc.PushResponse("GET", "/v1/plovets/*/checkpoints", fakeservice::JSONResponse(200, "[]"));
  EXPECT_EQ(Run({"checkpoint", "ls"}), 0);
  EXPECT_EQ(out_stream.str(), "No checkpoints found.\n");
}

// A comment of up to 80 bytes is shown whole; a longer one is cut to at most 79 bytes, never
// inside a character, and ends in "…". Bytes are counted, not characters.
TEST_F(CheckpointCommands, ListCutsCommentsLongerThan80Bytes) {
  auto times = [](std::string_view unit, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
      s += unit;
    return s;
  };
  struct Case {
    std::string comment;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {times("a", 80), times("a", 80)},
      {times("a", 81), times("a", 79) + "…"},
      {times("é", 40), times("é", 40)},                // 80 bytes in 40 characters
      {times("é", 40) + "a", times("é", 39) + "…"},    // byte 79 is inside a character
      {times("a", 79) + "é", times("a", 79) + "…"},    // 81 bytes
      {times("€", 26) + "ab", times("€", 26) + "ab"},  // 80 bytes in 28 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    out_stream.str("");
    svc.PushResponse("GET", "/v1/plovets/*/checkpoints",
                     fakeservice::JSONResponse(
                         200, R"([{"id":"v1","create_time":"2024-04-30T22:15:03Z","comment":")" +
                                  c.comment + R"("}])"));
    EXPECT_EQ(Run({"checkpoint", "list"}), 0);
    EXPECT_THAT(out_stream.str(),
                ::testing::EndsWith("v1                             2024-04-30 22:15:03 " +
                                    c.shown + "\n"));
  }
}

TEST_F(CheckpointCommands, DeleteMapsTheAnswersAndEscapesTheID) {
  struct Case {
    int status;
    std::string line;
    int exit;
  };
  for (const Case& c : std::vector<Case>{{204, "✓ Checkpoint v/1 deleted\n", 0},
                                         {404, "✗ Checkpoint not found\n", 1},
                                         {409, "✗ Cannot delete active checkpoint\n", 1},
                                         {500, "✗ Server returned 500\n", 1}}) {
    SCOPED_TRACE(c.status);
    out_stream.str("");
    svc.PushResponse("DELETE", "/v1/plovets/*/checkpoints/*", Response{.status = c.status});
    EXPECT_EQ(Run({"checkpoint", "rm", "v/1"}), c.exit);
    EXPECT_EQ(out_stream.str(), c.line);
    const auto req = svc.Requests().back();
    EXPECT_EQ(req.target, "/v1/plovets/box/checkpoints/v%2F1");
    EXPECT_EQ(req.Header("Authorization"), "Bearer qz7_token_of_acme");
  }
}

TEST_F(CheckpointCommands, ArgumentCountsAreUsageErrors) {
  EXPECT_EQ(Run({"checkpoint", "create", "extra"}), 2);
  EXPECT_THAT(err_stream.str(), ::testing::StartsWith("Error: unexpected argument 'extra'\n"));
  err_stream.str("");
  EXPECT_EQ(Run({"checkpoint", "info"}), 2);
  EXPECT_THAT(
      err_stream.str(),
      ::testing::StartsWith("Error: checkpoint info requires exactly one argument (version ID)\n"));
}

}  // namespace
}  // namespace plovet::commands

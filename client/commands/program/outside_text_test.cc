// Text from outside (service answers, progress events, names) reaches the terminal on every
// output path with its control characters shown, never obeyed.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "client/commands/program/tree_fixture.h"
#include "client/terminal/title.h"
#include "lib/base/json.h"
#include "lib/tui/form.h"
#include "lib/tui/hostile_text.h"
#include "testing/fakeservice/plovet_routes.h"

namespace plovet::commands {
namespace {

using fakeservice::JSONResponse;
using fakeservice::NdjsonStream;

using tui::testing::HostileText;
using tui::testing::HostileTexts;
using tui::testing::TerminalUnsafe;

class OutsideText : public testing::StandInTreeTest {
 protected:
  // Runs `plovet <args>`; gives what reached standard output and standard error.
  std::string Run(const std::vector<std::string>& args) {
    (void)RunTree(args);
    return out_stream.str() + err_stream.str();
  }

  static std::string Quoted(const std::string& text) { return base::JsonDump(base::Json(text)); }

  struct Path {
    const char* name;
    // Gives what the user sees when `hostile` comes from outside on this path.
    std::function<std::string(const std::string& hostile)> shown;
  };

  static void ExpectSafe(const std::vector<Path>& paths) {
    for (const Path& p : paths) {
      for (const HostileText& f : HostileTexts()) {
        SCOPED_TRACE(std::string(p.name) + " / " + f.name);
        const std::string shown = p.shown(f.text);
        EXPECT_EQ(TerminalUnsafe(shown), "") << shown;
      }
    }
  }
};

TEST_F(OutsideText, EveryEscapeFamilyIsShownOnEveryPath) {
  const std::vector<Path> paths = {
      {"error line of a service answer",
       [&](const std::string& h) {
         svc.PushResponse("GET", "/v1/plovets",
                          JSONResponse(500, R"({"error":"boom","message":)" + Quoted(h) + "}"));
         return Run({"list", "-o", "acme"});
       }},
      {"error line naming the plovet",
       [&](const std::string& h) {
         return Run({"info", "-o", "acme", "-s", "b" + h + "ox"});
       }},
      {"usage error line",
       [&](const std::string& h) {
         return Run({"checkpoint", "info", "-o", "acme", "-s", "box", "v1", h});
       }},
      {"checkpoint progress on standard error",
       [&](const std::string& h) {
         svc.PushResponse("POST", "/v1/plovets/*/checkpoint",
                          NdjsonStream({R"({"type":"stderr","data":)" + Quoted(h) + "}",
                                        R"({"type":"complete"})"}));
         return Run({"checkpoint", "create", "-o", "acme", "-s", "box"});
       }},
      {"restore warning",
       [&](const std::string& h) {
         svc.PushResponse("POST", "/v1/plovets/*/checkpoints/*/restore",
                          NdjsonStream({R"({"type":"warning","data":)" + Quoted(h) + "}",
                                        R"({"type":"complete"})"}));
         return Run({"checkpoint", "restore", "v3", "-o", "acme", "-s", "box"});
       }},
      {"prompt title and choices",
       [&](const std::string& h) {
         tui::testing::FileCapture answers, prompt;
         EXPECT_EQ(::pwrite(answers.fd(), "1\n", 2, 0), 2);
         tui::Select select;
         select.Title("Pick " + h).Description("from " + h).Options({{h, "a"}, {"b" + h, "b"}});
         tui::LineIO io(answers.fd(), prompt.fd());
         EXPECT_FALSE(select.RunAccessible(io));
         return prompt.Contents();
       }},
      {"window title",
       [&](const std::string& h) {
         return terminal::BuildTitle("box" + h, "s" + h, "vi " + h);
       }},
  };
  ExpectSafe(paths);
}

// Paths that show what a plovet holds: its checkpoints' records and the names of its files,
// and local file names echoed on the way in.
TEST_F(OutsideText, CheckpointRecordsAndFileNamesAreShown) {
  auto state = std::make_shared<fakeservice::PlovetState>();
  fakeservice::RegisterPlovetRoutes(svc, state);
  int n = 0;
  // A plovet of its own for each case, so that no record of an earlier case is shown too.
  auto fresh = [&] {
    return "box" + std::to_string(++n);
  };
  auto checkpoint = [](const std::string& id, const std::string& h) {
    return base::Json{{"id", id},
                      {"create_time", "2024-01-02T03:04:05Z"},
                      {"comment", "c" + h},
                      {"history", base::Json::array({"v0" + h})}};
  };
  const std::vector<Path> paths = {
      {"checkpoint list",
       [&](const std::string& h) {
         const std::string box = fresh();
         state->PutCheckpoint(box, checkpoint("v" + h, h));
         return Run({"checkpoint", "list", "-o", "acme", "-s", box});
       }},
      {"checkpoint info",
       [&](const std::string& h) {
         const std::string box = fresh();
         state->PutCheckpoint(box, checkpoint("v1" + h, h));
         return Run({"checkpoint", "info", "-o", "acme", "-s", box, "v1" + h});
       }},
      {"pushed paths and a skipped local link",
       [&](const std::string& h) {
         const std::string name = fresh();
         const std::string dir = work + "/" + name;
         std::filesystem::create_directories(dir);
         std::ofstream(dir + "/f" + h) << "x\n";
         std::filesystem::create_symlink("f" + h, dir + "/l" + h);
         return Run({"file", "push", "-r", "-o", "acme", "-s", "box", dir, "/tmp/" + name});
       }},
      {"skipped remote link on pull",
       [&](const std::string& h) {
         const std::string box = fresh();
         const std::string tree = state->PlovetDir(box);
         std::filesystem::create_directories(tree + "/srv");
         std::filesystem::create_symlink("/etc", tree + "/srv/l" + h);
         return Run({"file", "pull", "-r", "-o", "acme", box + ":/srv", work + "/" + box});
       }},
  };
  ExpectSafe(paths);
}

// What the service answers to a kill: the body of `sessions kill` on standard output, and the
// refusal the selector reports after k.
TEST_F(OutsideText, KillAnswersAreShown) {
  const std::vector<Path> paths = {
      {"sessions kill answer",
       [&](const std::string& h) {
         svc.PushResponse("POST", "/v1/plovets/*/exec/*/kill",
                          fakeservice::Response{.status = 200, .body = "killed " + h});
         tui::testing::FileCapture answer;
         gctx.io.out_fd = answer.fd();
         Run({"sessions", "kill", "-o", "acme", "-s", "box", "7"});
         gctx.io.out_fd = out_file.fd();
         return answer.Contents();
       }},
      {"kill error in the selector",
       [&](const std::string& h) {
         svc.PushResponse("GET", "/v1/plovets/*/exec",
                          JSONResponse(200, R"({"sessions":[{"id":"7","command":"sh"}]})"));
         svc.PushResponse("POST", "/v1/plovets/*/exec/*/kill",
                          fakeservice::Response{.status = 500, .body = "refused " + h});
         tui::testing::Pty pty;
         EXPECT_TRUE(pty.ok());
         tui::testing::FileCapture err;
         gctx.io.in_fd = gctx.io.out_fd = pty.slave();
         gctx.io.err_fd = err.fd();
         // k once the selector shows; the refreshed list (refused here) then has no session left.
         std::thread typist([&pty] {
           if (pty.WaitFor("enter attach")) pty.Type("k");
         });
         Run({"sessions", "list", "-o", "acme", "-s", "box"});
         typist.join();
         gctx.io.in_fd = in_file.fd();
         gctx.io.out_fd = out_file.fd();
         gctx.io.err_fd = 2;
         const std::string shown = err.Contents();
         EXPECT_NE(shown.find("Error killing session: "), std::string::npos) << shown;
         return shown;
       }},
  };
  ExpectSafe(paths);
}

TEST_F(OutsideText, TheRestoreWarningIsColouredByStandardError) {
  const std::vector<std::string> lines = {R"({"type":"warning","data":"slow disk"})",
                                          R"({"type":"complete"})"};
  // The null device is a character device (a terminal for the colour rule); the capture file
  // of standard output is not.
  const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(null_fd, 0);
  gctx.io.err_fd = null_fd;
  svc.PushResponse("POST", "/v1/plovets/*/checkpoints/*/restore", NdjsonStream(lines));
  Run({"checkpoint", "restore", "v3", "-o", "acme", "-s", "box"});
  EXPECT_EQ(err_stream.str(), "\x1b[94mWarning: slow disk\x1b[0m\n");

  gctx.io.err_fd = out_file.fd();
  gctx.io.out_fd = null_fd;
  svc.PushResponse("POST", "/v1/plovets/*/checkpoints/*/restore", NdjsonStream(lines));
  Run({"checkpoint", "restore", "v3", "-o", "acme", "-s", "box"});
  EXPECT_EQ(err_stream.str(), "Warning: slow disk\n");
  ::close(null_fd);
}

}  // namespace
}  // namespace plovet::commands

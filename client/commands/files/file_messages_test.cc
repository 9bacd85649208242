// What file push and pull say when the service refuses the token or the connection ends before
// the whole file went across.
#include <fstream>

#include <gtest/gtest.h>

#include "client/commands/program/tree_fixture.h"

namespace plovet::commands {
namespace {

using fakeservice::ErrorResponse;
using fakeservice::JSONResponse;
using fakeservice::Response;

class FileMessages : public testing::StandInTreeTest {
 protected:
  void SetUp() override {
    StandInTreeTest::SetUp();
    std::ofstream(work + "/local.txt") << "x\n";
  }
};

TEST_F(FileMessages, NameTheFileAndSayWhatWentWrong) {
  const Response refused = ErrorResponse(401, "unauthorized", "invalid token");
  const std::string file_listing =
      R"({"path":"/srv/x","entries":[{"name":"x","path":"/srv/x","size":4,"mode":"644"}]})";
  struct Answer {
    const char* method;
    const char* route;
    Response response;
  };
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"push, refused token",
       {{"GET", "/v1/plovets/*/fs/list", refused}},
       {"file", "push", "local.txt", "box:/srv/x"},
       "Error: stat /srv: invalid token\n"},
      {"push -p, refused token",
       {{"PUT", "/v1/plovets/*/fs/write", refused}},
       {"file", "push", "-p", "local.txt", "box:/a/b/c"},
       "Error: write /a/b/c: invalid token\n"},
      {"pull, refused token",
       {{"GET", "/v1/plovets/*/fs/list", refused}},
       {"file", "pull", "box:/srv/x", "got"},
       "Error: /srv/x: stat /srv/x: invalid token\n"},
      {"pull, refused read",
       {{"GET", "/v1/plovets/*/fs/list", JSONResponse(200, file_listing)},
        {"GET", "/v1/plovets/*/fs/list", JSONResponse(200, file_listing)},
        {"GET", "/v1/plovets/*/fs/read", refused}},
       {"file", "pull", "box:/srv/x", "got"},
       "Error: read /srv/x: invalid token\n"},
      {"pull, body cut short",
       {{"GET", "/v1/plovets/*/fs/list", JSONResponse(200, file_listing)},
        {"GET", "/v1/plovets/*/fs/list", JSONResponse(200, file_listing)},
        {"GET", "/v1/plovets/*/fs/read",
         Response{.status = 200, .body = "abcdefgh", .abort_mid_body = true}}},
       {"file", "pull", "box:/srv/x", "got"},
       "Error: read /srv/x: the connection ended before the whole file arrived\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Answer& a : c.answers)
      svc.PushResponse(a.method, a.route, a.response);
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 2, {"-o", "acme"});
    for (std::string& a : args) {
      if (a == "local.txt" || a == "got") a = work + "/" + a;
    }
    EXPECT_EQ(RunTree(args), 1);
    EXPECT_EQ(err_stream.str(), c.err);
  }
}

}  // namespace
}  // namespace plovet::commands

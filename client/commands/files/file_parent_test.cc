// The parent check of file push: a missing parent directory is reported as such, every other
// failure of the check as what it is.
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/commands/program/tree_fixture.h"

namespace plovet::commands {
namespace {

using fakeservice::ErrorResponse;
using fakeservice::Response;

class FilePushParent : public testing::StandInTreeTest {
 protected:
  void SetUp() override {
    StandInTreeTest::SetUp();
    std::ofstream(work + "/local.txt") << "x\n";
  }

  int Push(const std::string& target) {
    return RunTree({"file", "push", "-o", "acme", "-s", "box", work + "/local.txt", target});
  }
};

TEST_F(FilePushParent, OnlyAMissingParentReadsAsOne) {
  struct Case {
    const char* name;
    Response answer;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"missing", ErrorResponse(404, "not_found", "no such directory"),
       "Error: directory . does not exist\n"},
      {"wrong token", ErrorResponse(401, "unauthorized", "invalid token"),
       "Error: stat .: invalid token\n"},
      {"forbidden", ErrorResponse(403, "forbidden", "not a member"), "Error: stat .: forbidden\n"},
      {"service failing", ErrorResponse(503, "unavailable", "try later"),
       "Error: stat .: unavailable\n"},
      {"connection dropped", Response{.drop = true}, "stat ."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A dropped connection may be tried again; it comes last, so spare answers harm no case.
    for (int i = 0; i < (c.answer.drop ? 3 : 1); ++i)
      svc.PushResponse("GET", "/v1/plovets/*/fs/list", c.answer);
    EXPECT_EQ(Push("new.txt"), 1);
    EXPECT_THAT(err_stream.str(), ::testing::HasSubstr(c.err));
    if (std::string_view(c.name) != "missing") {
      EXPECT_THAT(err_stream.str(), ::testing::Not(::testing::HasSubstr("does not exist")));
    }
  }
}

}  // namespace
}  // namespace plovet::commands

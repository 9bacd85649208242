// Tests of the api command's word split and URLs.
#include "client/commands/files/api.h"

#include <gtest/gtest.h>

namespace plovet::commands {
namespace {

TEST(SplitApiWords, SeparatesFlagsPathAndCurlOptions) {
  struct Case {
    std::vector<std::string> in, leading, rest;
    bool deprecated;
  };
  for (const Case& c : std::vector<Case>{
           {{"/x", "--", "-X", "POST"}, {"/x", "--"}, {"-X", "POST"}, false},
           {{"/x", "-X", "POST"}, {"/x"}, {"-X", "POST"}, true},
           {{"--", "/x", "-X", "POST"}, {"--"}, {"/x", "-X", "POST"}, false},
           {{"--plovet", "web", "-o", "acme", "/x"},
            {"--plovet", "web", "-o", "acme", "/x"},
            {},
            false},
           {{"-s", "web"}, {"-s", "web"}, {}, false},
           {{"-s"}, {"-s"}, {}, false},
       }) {
    const ApiWords w = SplitApiWords(c.in);
    EXPECT_EQ(w.leading, c.leading);
    EXPECT_EQ(w.rest, c.rest);
    EXPECT_EQ(w.deprecated_order, c.deprecated);
  }
}

TEST(ApiURL, AppliesThePathRules) {
  config::Organization org;
  org.name = "acme";
  org.url = "https://api.example.test/";
  const base::MapEnv env;
  const std::string b = "https://api.example.test";
  EXPECT_EQ(*ApiURL(&org, "web", "/checkpoints", env), b + "/v1/plovets/web/checkpoints");
  EXPECT_EQ(*ApiURL(&org, "web", "checkpoints", env), b + "/v1/plovets/web/checkpoints");
  EXPECT_EQ(*ApiURL(&org, "", "/plovets", env), b + "/v1/plovets");
  EXPECT_EQ(*ApiURL(&org, "", "v1/plovets", env), b + "/v1/plovets");
  EXPECT_EQ(*ApiURL(&org, "", "/v1", env), b + "/v1");
  EXPECT_EQ(*ApiURL(&org, "web", "/v1/plovets/x/exec", env), b + "/v1/plovets/x/exec");
  // A name from a cloned repository's .plovet file stays one path segment.
  EXPECT_EQ(*ApiURL(&org, "prod#", "/checkpoints", env), b + "/v1/plovets/prod%23/checkpoints");
}

}  // namespace
}  // namespace plovet::commands

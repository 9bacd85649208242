// `plovet auth setup` and `plovet auth migrate` through the command tree, over the fixture's
// configuration and in-memory keyring.
#include "client/commands/accounts/auth_setup.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "client/commands/program/root.h"
#include "client/commands/shared/commands_fixture.h"
#include "client/commands/shared/errors.h"
#include "client/config/config.h"

namespace plovet::commands {
namespace {

namespace fs = std::filesystem;
using config::fixture::ReadText;

class AuthTest : public testing::CommandsTest {
 protected:
  base::Error Run(std::vector<std::string> args) {
    out_stream.str("");
    err_stream.str("");
    tree = NewCmdRoot(gctx, {.out = &out_stream, .err = &err_stream});
    args.insert(args.begin(), "auth");
    return cli::Execute(*tree.root, base::Context::Background(), args).error;
  }
  RootCommand tree;
  const std::string manual = "plovets-cli:manual-tokens";
};

TEST_F(AuthTest, SetupRefusesMalformedTokensAndStoresNothing) {
  struct Case {
    std::string token;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"a/b/c",
       "Invalid token format. Expected: org-slug/org-id/token-id/token-value\nGot 3 parts, "
       "expected 4"},
      {"abc",
       "Invalid token format. Expected: org-slug/org-id/token-id/token-value\nGot 1 parts, "
       "expected 4"},
      {"acme/id/ \t/value", "Token part 3 is empty"},
      {" /id/t/value", "Token part 1 is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    const base::Error err = Run({"setup", "--token", c.token});
    ASSERT_TRUE(err);
    EXPECT_EQ(err.Message(), c.text);
    EXPECT_EQ(base::As<UsageError>(err), nullptr);
  }
  EXPECT_FALSE(fs::exists(GlobalPath()));
  EXPECT_EQ(out_stream.str(), "");

  // Missing flag (the parser's required check) and an empty value (a usage error).
  base::Error err = Run({"setup"});
  ASSERT_TRUE(err);
  EXPECT_NE(err.Message().find("required flag(s)"), std::string::npos) << err.Message();
  err = Run({"setup", "--token", ""});
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Message(), "--token is required");
  EXPECT_NE(base::As<UsageError>(err), nullptr);
  err = Run({"setup", "--token", "a/b/c/d", "extra"});
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Message(), "unexpected argument 'extra'");
}

TEST_F(AuthTest, SetupStoresTheWholeTokenUnderTheEnvironmentURLAndSelectsTheOrg) {
  env.Set("PLOVET_URL", "http://127.0.0.1:9/");  // kept as written, trailing "/" included
  const std::string token = "acme/org_1/tok_2/val/with/slashes";
  ASSERT_FALSE(Run({"setup", "--token", token}));
  EXPECT_EQ(out_stream.str(), "✓ Set up authentication for acme\n");
  EXPECT_EQ(backend->Item(manual, "plovets:org:http://127.0.0.1:9/:acme"), token);
  auto org = mgr->FindOrgAtURL("http://127.0.0.1:9/", "acme");
  ASSERT_TRUE(org.ok()) << org.error().Message();
  auto stored = org->GetToken(env);
  ASSERT_TRUE(stored.ok());
  EXPECT_EQ(*stored, token);
  EXPECT_NE(ReadText(GlobalPath())
                .find("\"current_selection\": {\n    \"url\": \"http://127.0.0.1:9/\",\n    "
                      "\"org\": \"acme\""),
            std::string::npos)
      << ReadText(GlobalPath());
}

TEST_F(AuthTest, SetupReadsTheTokenFromStandardInputForADash) {
  env.Set("PLOVETS_API_URL", "https://api.example.test");
  const std::string token = "beta/org_9/tok_8/from-stdin";
  ASSERT_EQ(::pwrite(in_file.fd(), (token + "\n").data(), token.size() + 1, 0),
            static_cast<ssize_t>(token.size() + 1));
  ASSERT_FALSE(Run({"setup", "--token", "-"}));
  EXPECT_EQ(backend->Item(manual, "plovets:org:https://api.example.test:beta"), token);
}

TEST_F(AuthTest, MigrateReportsEachMovedTokenAndTheTotal) {
  ASSERT_FALSE(Run({"migrate"}));
  EXPECT_EQ(out_stream.str(), "✓ All token keys are already using URL-based format\n");

  WriteConfig("plovets.json", R"({"version": "1",
    "urls": {"https://h": {"url": "https://h", "orgs": {
      "named": {"name": "named", "keyring_key": "named", "plovets": {}}}}}})");
  backend->Put(manual, "plovets:org:named", "tok-named");
  mgr = MustNewManager();
  gctx.config_mgr = mgr.get();
  ASSERT_FALSE(Run({"migrate"}));
  EXPECT_EQ(out_stream.str(),
            "✓ Migrated named\n    plovets:org:named → plovets:org:https://h:named\n"
            "✓ Migrated 1 token keys to URL-based format\n");
  EXPECT_EQ(backend->Item(manual, "plovets:org:https://h:named"), "tok-named");
}

}  // namespace
}  // namespace plovet::commands

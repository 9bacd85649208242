// Tests of the legacy flag rewrite, enumeration flags and the completion of -o, -s and plovet
// names.
#include "client/commands/shared/flags.h"

#include <sstream>

#include <gtest/gtest.h>

#include "client/commands/program/root.h"
#include "client/commands/shared/args.h"
#include "client/commands/shared/commands_fixture.h"
#include "client/commands/shared/errors.h"
#include "sdk/client.h"

namespace plovet::commands {
namespace {

using testing::CommandsTest;

// A small tree shaped like the program's: exec with -o/-s, a terminal flag and a directory.
struct TestTree {
  explicit TestTree(GlobalContext& gctx) {
    root.flag_error_func = RootFlagError;
    root.SetStreams({.out = &out, .err = &err});
    auto e = std::make_unique<cli::Command>("exec [flags] -- <command> [args...]", "Run");
    e->aliases = {"x"};
    WithPlovetFlags(*e, gctx);
    e->Flags().Bool(&tty, "tty", "t", false, "Terminal");
    e->Flags().Bool(&interactive, "interactive", "i", false, "Interactive");
    e->Flags().Bool(&http_post, "http-post", "", false, "POST mode");
    e->Flags().String(&dir, "dir", "", "", "Directory");
    e->run = [](cli::Command&, const cli::Args&) {
      return base::Error();
    };
    exec = &root.AddCommand(std::move(e));
    auto u = std::make_unique<cli::Command>("update [flags] [plovet-name]", "Update");
    StringVarEnumDescription(
        *u, &url_auth, "url-auth", "", "",
        {{"public", "No authentication"}, {"plovet", "Require org membership"}},
        "URL authentication");
    u->run = [](cli::Command&, const cli::Args&) {
      return base::Error();
    };
    update = &root.AddCommand(std::move(u));
  }
  cli::Command root{"plovet [flags] <command>", ""};
  cli::Command* exec = nullptr;
  cli::Command* update = nullptr;
  bool tty = false;
  bool interactive = false;
  bool http_post = false;
  std::string dir;
  std::string url_auth;
  std::ostringstream out;
  std::ostringstream err;
};

TEST(FixLegacyArgs, RewritesOnlyBeforeTheFirstPositionalWord) {
  GlobalContext gctx;
  struct Case {
    const char* name;
    std::vector<std::string> in, want;
    int warnings;
  };
  const Case cases[] = {
      {"value attached with = is no match", {"-org=x", "exec"}, {"-org=x", "exec"}, 0},
      {"organisation before the command word, terminal flag after it",
       {"-org", "acme", "exec", "-tty"},
       {"--org", "acme", "exec", "--tty"},
       2},
      {"after the remote command's first word",
       {"exec", "-s", "p", "ls", "-tty"},
       {"exec", "-s", "p", "ls", "-tty"},
       0},
      {"after --", {"exec", "--", "-tty"}, {"exec", "--", "-tty"}, 0},
      {"a value equal to a command name is skipped",
       {"-o", "exec", "exec", "-tty"},
       {"-o", "exec", "exec", "--tty"},
       1},
      {"a group of value-less shorthands skips nothing",
       {"exec", "-ti", "-http-post", "ls"},
       {"exec", "-ti", "--http-post", "ls"},
       1},
      {"a value of a rewritten flag is not looked at",
       {"exec", "-dir", "-tty", "ls"},
       {"exec", "--dir", "-tty", "ls"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestTree t(gctx);
    EXPECT_EQ(FixLegacyArgs(t.root, c.in), c.want);
    const std::string warnings = t.err.str();
    int n = 0;
    for (std::size_t at = 0; (at = warnings.find("Warning: ", at)) != std::string::npos; ++at)
      ++n;
    EXPECT_EQ(n, c.warnings) << warnings;
  }
  TestTree t(gctx);
  (void)FixLegacyArgs(t.root, {"-org", "acme", "exec"});
  EXPECT_EQ(t.err.str(), "Warning: -org is deprecated, use --org instead\n");
}

TEST(StringVarEnumDescription, RefusesOtherValuesAsAUsageErrorAndCompletesTheChoices) {
  GlobalContext gctx;
  TestTree t(gctx);
  auto r = cli::Execute(t.root, base::Context::Background(), {"update", "--url-auth", "bogus"});
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error.Message(),
            "invalid argument \"bogus\" for \"--url-auth\" flag: must be \"public\" or \"plovet\"");
  EXPECT_NE(base::As<UsageError>(r.error), nullptr);

  TestTree t2(gctx);
  r = cli::Execute(t2.root, base::Context::Background(),
                   {"__complete", "update", "--url-auth", ""});
  EXPECT_FALSE(r.error);
  EXPECT_EQ(t2.out.str(), "public\tNo authentication\nplovet\tRequire org membership\n:4\n");

  std::string one;
  cli::EnumValue single(&one, {"only"});
  EXPECT_EQ(single.Set("x").Message(), "must be \"only\"");
  std::string three;
  cli::EnumValue triple(&three, {"a", "b", "c"});
  EXPECT_EQ(triple.Set("x").Message(), "must be \"a\", \"b\", or \"c\"");
}

class CompletionTest : public CommandsTest {};

TEST_F(CompletionTest, OffersConfiguredOrganisationsAndTheirTrackedPlovets) {
  const std::string url = plovets::DefaultBaseURL();
  AddOrg("acme", url);
  AddOrg("beta", url);
  Track("web", "acme", url);
  Track("worker", "acme", url);
  Track("db", "acme", "https://elsewhere.test");  // same name, another URL: not offered
  Track("wiki", "beta", url);
  gctx.completion_mode = true;

  TestTree t(gctx);
  auto r = cli::Execute(t.root, base::Context::Background(), {"__complete", "exec", "-o", ""});
  EXPECT_FALSE(r.error);
  EXPECT_EQ(t.out.str(), "acme\nbeta\n:4\n");

  TestTree t2(gctx);
  r = cli::Execute(t2.root, base::Context::Background(),
                   {"__complete", "exec", "-o", "acme", "-s", "w"});
  EXPECT_FALSE(r.error);
  EXPECT_EQ(t2.out.str(), "web\nworker\n:4\n");

  // Without tracking, or for an organisation that cannot be resolved: nothing.
  TestTree t3(gctx);
  r = cli::Execute(t3.root, base::Context::Background(),
                   {"__complete", "exec", "-o", "nope", "-s", ""});
  EXPECT_EQ(t3.out.str(), ":4\n");
  config::Organization acme{.name = "acme", .url = url};
  cli::Command dummy;
  EXPECT_TRUE(ValidPlovetNames(nullptr, acme)(dummy, {}, "").candidates.empty());
}

}  // namespace
}  // namespace plovet::commands

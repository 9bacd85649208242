// Tests of the console's preparation (shell variables, the terminal description, its upload or
// its place in the environment) and of the command's arguments.
#include "client/commands/exec/console.h"

#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/commands/program/root.h"
#include "client/commands/shared/commands_fixture.h"
#include "client/commands/shared/errors.h"
#include "macaroon/base64.h"

namespace plovet::commands {
namespace {

namespace fs = std::filesystem;

TEST(ConsoleShellVars, ListsTheSetShellVariablesInTheirFixedOrder) {
  const base::MapEnv env{{"SHELL", "/bin/zsh"},
                         {"ZSH_VERSION", "5.9"},
                         {"BASH_VERSION", ""},
                         {"tcsh", "6.24"},
                         {"OTHER", "x"}};
  EXPECT_EQ(ConsoleShellVars(env),
            (std::vector<std::string>{"ZSH_VERSION=5.9", "tcsh=6.24", "SHELL=/bin/zsh"}));
}

TEST(IsValidTermName, TakesOnlyNamesThatStayInsideTheDatabase) {
  for (const char* ok :
       {"xterm-256color", "xterm-kitty", "screen.xterm-new", "rxvt+pcfkeys", "vt100", "a_b"}) {
    EXPECT_TRUE(IsValidTermName(ok)) << ok;
  }
  const std::vector<std::string> bad_names = {"",     "../../../home/u/.ssh/id_ed25519",
                                              "x/y",  "..",
                                              "-x",   "xterm 256",
                                              "x\ny", std::string(65, 'a')};
  for (const std::string& bad : bad_names) {
    EXPECT_FALSE(IsValidTermName(bad)) << bad;
  }
  EXPECT_TRUE(IsValidTermName(std::string(64, 'a')));
}

class TerminfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("console-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void Put(const fs::path& rel, const std::string& data) const {
    fs::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel, std::ios::binary) << data;
  }
  static std::optional<std::string> NoInfocmp(const std::string&, const base::Env&) {
    return std::nullopt;
  }
  fs::path dir;
};

TEST_F(TerminfoTest, FindsLocalEntriesInEitherLayoutWithoutInfocmp) {
  Put("a/78/xterm-256color", "hex entry");
  Put("b/x/xterm-256color", "letter entry");
  Put("b/78/xterm-256color", "later hex entry");
  base::MapEnv env{{"TERM", "xterm-256color"},
                   {"TERMINFO", (dir / "a").string()},
                   {"HOME", (dir / "home").string()}};
  auto found = GetTerminfoData(env, NoInfocmp);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->entry, "hex entry");
  EXPECT_EQ(found->term, "xterm-256color");

  env.Unset("TERMINFO");
  env.Set("TERMINFO_DIRS", ":" + (dir / "missing").string() + ":" + (dir / "b").string());
  found = GetTerminfoData(env, NoInfocmp);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->entry, "letter entry");

  env.Set("TERMINFO_DIRS", "");
  Put("home/.terminfo/x/xterm-256color", "home entry");
  found = GetTerminfoData(env, NoInfocmp);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->entry, "home entry");
}

TEST_F(TerminfoTest, IgnoresAnUnsafeOrMissingTerm) {
  Put("secret", "private key");
  Put("t/x/xterm", "entry");
  int asked = 0;
  auto infocmp = [&](const std::string&, const base::Env&) -> std::optional<std::string> {
    ++asked;
    return std::nullopt;
  };
  base::MapEnv env{{"TERMINFO", (dir / "t").string()}};
  EXPECT_FALSE(GetTerminfoData(env, infocmp));
  env.Set("TERM", "../secret");
  EXPECT_FALSE(GetTerminfoData(env, infocmp));
  EXPECT_EQ(asked, 0);
  env.Set("TERM", "nosuchterm");
  EXPECT_FALSE(GetTerminfoData(env, infocmp));
  EXPECT_EQ(asked, 1);
}

TEST_F(TerminfoTest, CompilesTheDescriptionWithInfocmpAndTic) {
  const base::MapEnv env{{"PATH", "/usr/bin:/bin"}};
  auto compiled = GetTerminfoViaInfocmp("dumb", env);
  ASSERT_TRUE(compiled);
  // The compiled format's magic number: the legacy 0432 or the extended 01036, little-endian.
  ASSERT_GE(compiled->size(), 2U);
  const auto magic = static_cast<unsigned>(static_cast<unsigned char>((*compiled)[0])) |
                     static_cast<unsigned>(static_cast<unsigned char>((*compiled)[1])) << 8;
  EXPECT_TRUE(magic == 0432 || magic == 01036) << magic;
  EXPECT_NE(compiled->find("dumb"), std::string::npos);

  const base::MapEnv no_tools{{"PATH", dir.string()}};
  EXPECT_FALSE(GetTerminfoViaInfocmp("dumb", no_tools));
}

TEST(ConsoleEnvVars, UploadsTheDescriptionOrSendsItInTheEnvironment) {
  const base::MapEnv env{{"TERM", "xterm-kitty"}, {"SHELL", "/bin/bash"}, {"BASH_VERSION", "5.2"}};
  auto infocmp = [](const std::string& term, const base::Env&) -> std::optional<std::string> {
    return "compiled " + term;
  };
  std::vector<std::pair<std::string, std::string>> uploads;
  auto accept = [&](const std::string& path, const std::string& entry) -> base::Error {
    uploads.emplace_back(path, entry);
    return {};
  };
  EXPECT_EQ(ConsoleEnvVars(env, accept, infocmp), "BASH_VERSION=5.2,SHELL=/bin/bash");
  ASSERT_EQ(uploads.size(), 1U);
  EXPECT_EQ(uploads[0].first, "/usr/share/terminfo/x/xterm-kitty");
  EXPECT_EQ(uploads[0].second, "compiled xterm-kitty");

  auto refuse = [](const std::string&, const std::string&) -> base::Error {
    return base::Errorf("ro");
  };
  EXPECT_EQ(ConsoleEnvVars(env, refuse, infocmp),
            "BASH_VERSION=5.2,SHELL=/bin/bash,PLOVET_TERMINFO_DATA=" +
                macaroon::Base64Encode("compiled xterm-kitty"));

  const base::MapEnv bare{{"TERM", "x"}};
  auto none = [](const std::string&, const base::Env&) -> std::optional<std::string> {
    return std::nullopt;
  };
  // x is not in any of this machine's databases under that name.
  EXPECT_EQ(ConsoleEnvVars(bare, refuse, none), "");
}

class ConsoleCommand : public testing::CommandsTest {
 protected:
  int Run(std::vector<std::string> args) {
    RootCommand tree = NewCmdRoot(gctx, {.out = &out_stream, .err = &err_stream});
    auto r = cli::Execute(*tree.root, base::Context::Background(), args);
    return ExitStatusFor(r.error, r.command, err_stream);
  }
};

TEST_F(ConsoleCommand, TakesNoArgumentsAndNeedsAPlovetWithoutATerminal) {
  EXPECT_EQ(Run({"console", "box"}), 2);
  EXPECT_THAT(err_stream.str(), ::testing::StartsWith("Error: unexpected argument 'box'\n"));
  err_stream.str("");
  env.Set("PLOVET_TOKEN", "qz7_stateless");
  env.Set("PLOVET_URL", "http://127.0.0.1:9");
  EXPECT_EQ(Run({"c"}), 1);
  EXPECT_EQ(err_stream.str(),
            "Error: plovet name required: use -s flag or create a .plovet file\n");
}

TEST_F(ConsoleCommand, FillsTheConsoleEntryOfCreate) {
  EXPECT_FALSE(gctx.run_console);
  RootCommand tree = NewCmdRoot(gctx, {.out = &out_stream, .err = &err_stream});
  EXPECT_TRUE(gctx.run_console);
}

}  // namespace
}  // namespace plovet::commands

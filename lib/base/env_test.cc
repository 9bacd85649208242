// Tests of the environment seam, descriptor checks and the home directory.
#include "lib/base/env.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "lib/base/paths.h"
#include "lib/base/term.h"

namespace plovet::base {
namespace {

TEST(MapEnv, KeepsUnsetAndEmptyApart) {
  MapEnv env{{"EMPTY", ""}, {"HOME", "/home/me"}};
  EXPECT_EQ(env.Lookup("EMPTY"), std::optional<std::string>(""));
  EXPECT_EQ(env.Lookup("MISSING"), std::nullopt);
  env.Set("MISSING", "now");
  EXPECT_EQ(env.Get("MISSING"), "now");
  env.Unset("MISSING");
  EXPECT_EQ(env.Get("MISSING"), "");
  EXPECT_EQ(env.Lookup("MISSING"), std::nullopt);
}

TEST(RealEnv, ReadsTheProcessEnvironment) {
  // Each test runs in its own process, with no other threads reading the environment.
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  setenv("PLOVET_ENV_TEST_EMPTY", "", 1);
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  unsetenv("PLOVET_ENV_TEST_UNSET");
  EXPECT_EQ(RealEnv().Lookup("PLOVET_ENV_TEST_EMPTY"), std::optional<std::string>(""));
  EXPECT_EQ(RealEnv().Lookup("PLOVET_ENV_TEST_UNSET"), std::nullopt);
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  unsetenv("PLOVET_ENV_TEST_EMPTY");
}

TEST(IsCharDevice, CountsTheNullDeviceButNotPipesOrFiles) {
  const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  ASSERT_GE(null_fd, 0);
  EXPECT_TRUE(IsCharDevice(null_fd));
  EXPECT_FALSE(IsTerminal(null_fd));
  close(null_fd);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(IsCharDevice(fds[0]));
  EXPECT_FALSE(IsTerminal(fds[0]));
  close(fds[0]);
  close(fds[1]);
  EXPECT_FALSE(IsCharDevice(-1));
}

TEST(HomeDir, PrefersHomeAndFallsBackToThePasswordEntry) {
  EXPECT_EQ(*HomeDir(MapEnv{{"HOME", "/home/me"}}), "/home/me");
  auto fallback = HomeDir(MapEnv{{"HOME", ""}});
  // Every account that runs the tests has a password entry with a home directory.
  ASSERT_TRUE(fallback.ok());
  EXPECT_FALSE(fallback->empty());
}

}  // namespace
}  // namespace plovet::base

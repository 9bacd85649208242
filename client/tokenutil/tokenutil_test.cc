#include "client/tokenutil/tokenutil.h"

#include <map>
#include <mutex>
#include <sstream>

#include <gtest/gtest.h>

#include "client/keyring/fake_backend.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::tokenutil {
namespace {

TEST(IsLegacyToken, RecognisesExactlyThreeParts) {
  const std::map<std::string, bool> cases = {
      {"", false},  {"a", false},  {"a/b", false}, {"a/b/c", true},
      {"//", true}, {"a//", true}, {"/a/", true},  {"a/b/c/d", false},
  };
  for (const auto& [token, want] : cases)
    EXPECT_EQ(IsLegacyToken(token), want) << token;
}

using MemoryBackend = keyring::FakeBackend;

class UpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(service.Start());
    service.SetIssuedToken("acme/o/t/v");
  }
  base::Result<UpgradeResult> Run(std::string_view token, std::string_view key,
                                  std::string_view svc) {
    return UpgradeTokenIfNeeded(
        token, "acme", service.BaseURL(), key, std::string("u1"),
        [](const std::string&) -> base::Result<std::string> { return std::string("zam"); }, svc,
        {.keyring = &kr, .notices = &notices});
  }
  fakeservice::FakeService service;
  std::shared_ptr<MemoryBackend> backend = std::make_shared<MemoryBackend>();
  keyring::Keyring kr{{.system = backend}};
  std::ostringstream notices;
};

TEST_F(UpgradeTest, CurrentTokenComesBackWithoutARequest) {
  auto got = Run("acme/o/t/old", "k", "s");
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->token, "acme/o/t/old");
  EXPECT_FALSE(got->upgraded);
  EXPECT_TRUE(service.Requests().empty());
  EXPECT_EQ(notices.str(), "");
}

TEST_F(UpgradeTest, LegacyTokenIsExchangedAndStored) {
  auto got = Run("acme/o/old", "key1", "svc1");
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_EQ(got->token, "acme/o/t/v");
  EXPECT_TRUE(got->upgraded);
  EXPECT_EQ(backend->Item("svc1", "key1").value_or(""), "acme/o/t/v");
  EXPECT_NE(notices.str().find("Upgrading to new token format for organization acme..."),
            std::string::npos);
  EXPECT_EQ(notices.str().find("acme/o"), std::string::npos);

  // Without a key or a service the new token is returned but not stored.
  backend->Clear();
  got = Run("acme/o/old", "", "svc1");
  ASSERT_TRUE(got.ok());
  EXPECT_TRUE(got->upgraded);
  EXPECT_EQ(backend->Size(), 0U);
}

TEST_F(UpgradeTest, FailuresKeepTheOldToken) {
  service.SetIssuedToken("still/legacy/form");
  auto got = Run("acme/o/old", "k", "s");
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(),
            "server returned a token in legacy format - please ensure the plovets API is updated");
  EXPECT_EQ(backend->Size(), 0U);

  got = UpgradeTokenIfNeeded("acme/o/old", "acme", service.BaseURL(), "k", std::nullopt, {}, "s",
                             {.keyring = &kr, .notices = &notices});
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(),
            "no active user found - please run 'plovet login' to re-authenticate");

  got = UpgradeTokenIfNeeded(
      "acme/o/old", "acme", service.BaseURL(), "k", std::string("u1"),
      [](const std::string&) -> base::Result<std::string> { return base::New("no file"); }, "s",
      {.keyring = &kr, .notices = &notices});
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(),
            "failed to get Zam token for upgrade - please run 'plovet login' to re-authenticate: "
            "no file");
}

}  // namespace
}  // namespace plovet::tokenutil

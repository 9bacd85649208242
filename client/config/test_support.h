// Shared fixtures of the configuration tests: a temporary home, a recording in-memory system
// keyring, a fixed clock and zone, and file helpers.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/config/config.h"
#include "client/keyring/fake_backend.h"
#include "lib/base/atomicfile.h"

namespace plovet::config::fixture {

namespace fs = std::filesystem;

inline std::string Testdata(const std::string& name) {
  auto text = base::ReadFile(std::string(PLOVET_CONFIG_TESTDATA) + "/" + name);
  EXPECT_TRUE(text.ok()) << name;
  return text.ok() ? *text : std::string();
}

inline std::string ReadText(const std::string& path) {
  auto text = base::ReadFile(path);
  return text.ok() ? *text : std::string("<missing>");
}

inline mode_t ModeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

inline std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size()) {
    s.replace(pos, from.size(), to);
  }
  return s;
}

/// The system keyring in memory; FailWith(base::New("keyring locked")) makes it unreachable.
using FakeBackend = keyring::FakeBackend;

/// 2024-05-01T12:34:56.123456789+02:00 in a fixed +02:00 zone.
inline std::chrono::system_clock::time_point FixedTime() {
  return std::chrono::system_clock::time_point(std::chrono::seconds(1714559696)) +
         std::chrono::nanoseconds(123456789);
}

/// A temporary home with a Manager factory over fakes.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the test starts any thread.
    ::setenv("TZ", "XST-2", 1);
    ::tzset();
    std::string tmpl = (fs::temp_directory_path() / "config-test-XXXXXX").string();
    home = ::mkdtemp(tmpl.data());
    config_dir = home + "/.plovets";
    backend = std::make_shared<FakeBackend>();
    kr = MakeKeyring();
  }
  void TearDown() override { fs::remove_all(home); }

  // A keyring over the fake whose file store cannot be set up, so that a failing system keyring
  // fails outright.
  std::unique_ptr<keyring::Keyring> MakeKeyring() {
    return std::make_unique<keyring::Keyring>(
        keyring::KeyringOptions{.system = backend,
                                .home_dir = []() -> base::Result<std::string> {
                                  return base::New("no file store in tests");
                                },
                                .warnings = &warnings});
  }

  base::Result<std::unique_ptr<Manager>> NewManager() {
    return Manager::New({.home_dir = [h = home]() -> base::Result<std::string> { return h; },
                         .keyring = kr.get(),
                         .clock = &wall_clock,
                         .out = &out});
  }
  std::unique_ptr<Manager> MustNewManager() {
    auto m = NewManager();
    EXPECT_TRUE(m.ok()) << m.error().Message();
    return m.ok() ? std::move(*m) : nullptr;
  }

  void WriteConfig(const std::string& name, const std::string& text) {
    ASSERT_FALSE(base::MkdirAll(config_dir, 0700));
    ASSERT_FALSE(base::WriteFile(config_dir + "/" + name, text, 0600));
  }
  std::string GlobalPath() const { return config_dir + "/plovets.json"; }
  std::string UserPath(const std::string& id) const {
    return config_dir + "/users/" + id + "-" + HashUserID(id) + ".json";
  }

  std::string home;
  std::string config_dir;
  std::shared_ptr<FakeBackend> backend;
  std::ostringstream warnings;
  std::unique_ptr<keyring::Keyring> kr;
  base::FakeWallClock wall_clock{FixedTime()};
  std::ostringstream out;
};

}  // namespace plovet::config::fixture

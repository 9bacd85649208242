// Shared fixture of the command tests: a temporary home with a real configuration over an
// in-memory system keyring, a tracking file, a GlobalContext wired to them, and files for the
// streams.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "client/commands/shared/global_context.h"
#include "client/config/test_support.h"
#include "client/plovettrack/plovettrack.h"
#include "lib/base/env.h"
#include "lib/tui/pty_harness.h"

namespace plovet::commands::testing {

namespace fs = std::filesystem;

class CommandsTest : public config::fixture::ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    work = home + "/work";
    fs::create_directories(work);
    old_cwd = fs::current_path().string();
    const char* pwd = ::getenv("PWD");
    old_pwd = pwd != nullptr ? pwd : "";
    // The .plovet file and the path history are looked up from the working directory.
    fs::current_path(work);
    ::setenv("PWD", work.c_str(), 1);
    mgr = MustNewManager();
    tracker = std::make_unique<plovettrack::KnownPlovetsHandle>(config_dir + "/known_plovets.json");
    gctx.config_mgr = mgr.get();
    gctx.tracker = tracker.get();
    gctx.io.out = &out_stream;
    gctx.io.err = &err_stream;
    gctx.io.env = &env;
    // Neither a terminal nor a character device: nothing may prompt.
    gctx.io.in_fd = in_file.fd();
    gctx.io.out_fd = out_file.fd();
  }
  void TearDown() override {
    if (tracker) tracker->Wait();
    fs::current_path(old_cwd);
    ::setenv("PWD", old_pwd.c_str(), 1);
    ConfigTest::TearDown();
  }

  // Adds a manual organisation with a current-format token.
  void AddOrg(const std::string& name, const std::string& url) {
    ASSERT_FALSE(mgr->AddOrgGlobal(name, "qz7_token_of_" + name, url));
  }
  void Track(const std::string& plovet, const std::string& org, const std::string& url) {
    ASSERT_FALSE(tracker->Update([&](plovettrack::Tx& tx) { tx.RecordUsage(plovet, org, url); }));
  }

  std::string work;
  std::string old_cwd;
  std::string old_pwd;
  std::unique_ptr<config::Manager> mgr;
  std::unique_ptr<plovettrack::KnownPlovetsHandle> tracker;
  base::MapEnv env;
  GlobalContext gctx;
  std::ostringstream out_stream;
  std::ostringstream err_stream;
  tui::testing::FileCapture in_file;
  tui::testing::FileCapture out_file;
};

}  // namespace plovet::commands::testing

// Fixture of the tests that run the whole command tree against the in-process stand-in: the
// commands fixture with a running service, an organisation "acme" at its address and
// PLOVET_URL pointing there.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/commands/program/root.h"
#include "client/commands/shared/commands_fixture.h"
#include "client/commands/shared/errors.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::commands::testing {

class StandInTreeTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    ASSERT_FALSE(svc.Start());
    AddOrg("acme", svc.BaseURL());
    env.Set("PLOVET_URL", svc.BaseURL());
  }

  // Runs `plovet <args>` with both streams emptied first; gives the exit status, whose message
  // (if any) is written to the error stream as the program writes it.
  int RunTree(const std::vector<std::string>& args) {
    out_stream.str("");
    err_stream.str("");
    RootCommand tree = NewCmdRoot(gctx, {.out = &out_stream, .err = &err_stream});
    auto r = cli::Execute(*tree.root, base::Context::Background(), args);
    return ExitStatusFor(r.error, r.command, err_stream);
  }

  fakeservice::FakeService svc;
};

}  // namespace plovet::commands::testing

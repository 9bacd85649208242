/*
 * Checks the decision table of ClassifyWait without a connection or a driver. Each row pairs a
 * wait error with the facts of the run and names the expected outcome, and one loop compares them
 * all. PrintTo makes a mismatch show the outcome's name instead of a number.
 */
#include "client/commands/exec/exec_driver.h"

#include <cerrno>
#include <ostream>

#include <gtest/gtest.h>

#include "sdk/cmd.h"
#include "sdk/exec_io.h"

namespace plovet::commands {

// Names in failure messages.
void PrintTo(WaitOutcome o, std::ostream* os) {
  // Indexed by the enumerator's value, so the order must follow WaitOutcome; an enumerator added
  // there needs its name here, or the lookup goes wrong.
  static constexpr const char* kNames[] = {
      "kSuccess",         "kExit",      "kOutputClosed", "kOutputFailed",
      "kClosedByService", "kReconnect", "kFailed"};
  *os << kNames[static_cast<int>(o)];
}

namespace {

TEST(ClassifyWait, TrustsAnExitStatusOnlyWhenItsExitMessageWasSeen) {
  const base::Error exit3 = base::Make<plovets::ExitError>(3);
  // The rows using this error rely on IsConnectionLostError recognising its text.
  const base::Error closed = base::New("connection closed");
  // The three sets differ from one another in one or two fields, so a changed outcome for the same
  // error can be traced to exit_seen or tty.
  const WaitFacts terminal{.exit_seen = false, .tty = true, .has_session_id = true};
  const WaitFacts seen{.exit_seen = true, .tty = true, .has_session_id = true};
  const WaitFacts piped{.exit_seen = false, .tty = false, .has_session_id = true};
  struct Case {
    const char* name;
    base::Error err;
    WaitFacts facts;
    WaitOutcome want;
  } cases[] = {
      {"success", {}, terminal, WaitOutcome::kSuccess},
      {"exit status with its message", exit3, seen, WaitOutcome::kExit},
      {"exit status without its message attaches again", exit3, terminal, WaitOutcome::kReconnect},
      {"without a terminal it ends as it came", exit3, piped, WaitOutcome::kFailed},
      {"a lost connection attaches again", closed, terminal, WaitOutcome::kReconnect},
      {"not without a session ID", closed, {.tty = true}, WaitOutcome::kFailed},
      {"the service's own close is not attached again", plovets::kClosedByService, terminal,
       WaitOutcome::kClosedByService},
      {"also without a terminal", plovets::kClosedByService, piped, WaitOutcome::kClosedByService},
      {"output's reader gone", plovets::kOutputClosed, terminal, WaitOutcome::kOutputClosed},
      {"output not written",
       base::Make<plovets::OutputError>("stdout", base::FromErrno(ECONNRESET)), terminal,
       WaitOutcome::kOutputFailed},
      {"cancelled", base::kCanceled, terminal, WaitOutcome::kFailed},
  };
  for (const auto& c : cases) {
    // Adds the row's name to a failure, since all rows share the one expectation below.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClassifyWait(c.err, c.facts), c.want);
  }
}

}  // namespace
}  // namespace plovet::commands

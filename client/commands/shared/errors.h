// The two errors that decide the exit status, and the mapping of a command's outcome to it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>

#include "lib/base/error.h"

namespace plovet::cli {
class Command;
}  // namespace plovet::cli

namespace plovet::commands {

/// A wrong command line: the program prints "Error: <text>", the usage line and the hint, and
/// ends with status 2. Its text is the inner error's, "bad arguments" without one.
class UsageError final : public base::ErrorNode {
 public:
  UsageError(base::Error err, std::string hint) : err_(std::move(err)), hint_(std::move(hint)) {}
  [[nodiscard]] std::string Message() const override {
    return err_ ? err_.Message() : "bad arguments";
  }
  [[nodiscard]] std::span<const base::Error> Causes() const override {
    return err_ ? std::span<const base::Error>(&err_, 1) : std::span<const base::Error>();
  }
  [[nodiscard]] const base::Error& Err() const { return err_; }
  [[nodiscard]] const std::string& Hint() const { return hint_; }

 private:
  base::Error err_;
  std::string hint_;
};

/// An exit status chosen by a command (a remote exit status, an api call's status): the
/// program ends with it and prints nothing. Its text is the inner error's, "exit code N"
/// without one.
class ExitError final : public base::ErrorNode {
 public:
  explicit ExitError(std::int64_t code, base::Error err = {}) : code_(code), err_(std::move(err)) {}
  [[nodiscard]] std::string Message() const override;
  [[nodiscard]] std::span<const base::Error> Causes() const override {
    return err_ ? std::span<const base::Error>(&err_, 1) : std::span<const base::Error>();
  }
  [[nodiscard]] std::int64_t Code() const { return code_; }
  [[nodiscard]] const base::Error& Err() const { return err_; }

 private:
  std::int64_t code_;
  base::Error err_;
};

base::Error NewUsageError(base::Error err, std::string hint = {});
base::Error NewUsageError(std::string text, std::string hint = {});
base::Error NewExitError(std::int64_t code, base::Error err = {});
/// The end of a command whose output's reader went away: the status a shell reports for a
/// local command that SIGPIPE ended (128 + SIGPIPE), nothing printed.
base::Error NewOutputClosedExit();

/// The process status of an ExitError code: its low byte, except that a non-zero code whose
/// low byte is 0 gives 1, so that no failure reads as success.
int ExitStatusForCode(std::int64_t code);

/// Maps the outcome of a command to the exit status, printing to `err` what the user sees, in
/// this order: success 0; a cancellation anywhere in the chain 1, silent; an ExitError its code,
/// silent; a UsageError "Error: <text>\n", then "\nUsage: <usage line>\n" of the command reached
/// (when one was), then "\n<hint>\n" (when there is one), 2; any other error "Error: <text>\n",
/// 1.
int ExitStatusFor(const base::Error& error, const cli::Command* reached, std::ostream& err);

}  // namespace plovet::commands

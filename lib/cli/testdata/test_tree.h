// A small command tree that exercises every feature of the command layer, for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lib/cli/command.h"

namespace plovet::cli::testing {

/// The values the tree's flags are bound to, and a record of what ran.
struct TestState {
  bool no_pager = false;
  std::string org{};
  std::string plovet{};
  std::string dir{};
  bool tty = false;
  bool control = false;
  std::vector<std::string> files{};
  int64_t count = 0;
  bool keep = false;
  bool ssh = false;
  std::string stdio{};
  std::string auth{};
  /// One entry per hook or run step: "pre <path>", "run <path> [args...]", "help <path>".
  std::vector<std::string> log{};
};

/// The tree of "cli_testprog":
///   root (version "1.2.3", persistent --no-pager, pre-run hook, runs with any args)
///   exec|x        persistent -o/--org, -s/--plovet; --dir, -t/--tty, --file (repeatable),
///                 -n/--count, hidden --control
///   sessions|s    group with persistent -k/--keep: list (no args), kill (exactly one, completes
///                 session IDs)
///   proxy         --ssh, -W/--stdio, hidden --control; ssh excludes stdio and control
///   url           deprecated; child update with the required enumeration -a/--auth
///   api           flag parsing disabled; -s/--plovet for its own partial parse
///   keyring       hidden
///   file          group: edit (completes *.md, *.txt), pull (completes directories)
///   completion    valid args bash zsh fish powershell; writes the script
std::unique_ptr<Command> BuildTestTree(TestState& state);

}  // namespace plovet::cli::testing

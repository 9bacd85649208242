#!/usr/bin/env bash
# Keys typed as a relay cuts the console's connection without a close frame: it ends its side
# and drops whatever still arrives, so keys the program sends after the end must be kept for the
# re-attach. CUT_ROUNDS cuts (10 unless given), CUT_LINES lines typed around each (200 unless
# given): the two thousand lines of ten cuts must all reach the remote, whole and once.
DROP_VIA=relay DROP_ROUNDS=${CUT_ROUNDS:-10} DROP_LINES=${CUT_LINES:-200} \
  exec bash "$(dirname "$0")/console_drop_typing_test.sh"

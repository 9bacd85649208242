#!/usr/bin/env bash
# Nothing of the stand-in reaches a plovet's commands: a command finds only its own open
# descriptors, none of the service's listeners or connections. And the stand-in stops when told:
# on SIGTERM it ends its plovets' running commands and exits at once, even while a remote cat
# reads its input for good and a command run over HTTP POST never ends its answer.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands --unix "$WORK/stand-in.sock"
use_token
create_plovet box

expect_only_standard_fds box

# A remote cat that never sees the end of its input (the test holds the pipe open).
marker="$WORK/never-read"
mkfifo "$WORK/in"
exec 3<>"$WORK/in"
"$PLOVET" exec -s box -- sh -c 'echo started; exec cat - "$1"' sh "$marker" \
  <"$WORK/in" >"$WORK/cat.out" 2>&1 &
client=$!
# The answer of a command over HTTP POST lasts as long as the command.
name=$(basename "$WORK")
run_plovet exec -s box -- touch "$name"
"$PLOVET" exec --http-post -s box -- sh -c 'echo started; exec tail -f "$1"' sh "$name" \
  </dev/null >"$WORK/tail.out" 2>&1 &
poster=$!
started() { grep -qx started "$WORK/cat.out" && grep -qx started "$WORK/tail.out"; }
wait_until started
pgrep -f "^cat - $marker$" >/dev/null || fail "the remote cat is not running"
pgrep -f "^tail -f $name$" >/dev/null || fail "the remote tail is not running"
kill -TERM "$FAKE_PID"
stopped() { ! kill -0 "$FAKE_PID"; }
wait_until stopped
wait "$FAKE_PID" || fail "the stand-in's exit status on SIGTERM: $?"
FAKE_PID=
gone() { ! pgrep -f "^cat - $marker$" >/dev/null && ! pgrep -f "^tail -f $name$" >/dev/null; }
wait_until gone
kill "$client" "$poster" 2>/dev/null || true
wait "$client" "$poster" 2>/dev/null || true
exec 3>&-
echo "stand-in host: ok"

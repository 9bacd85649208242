#!/usr/bin/env bash
# A session attached by a second client while `plovet exec` runs it: the service closes the first
# client's connection, and that exec ends at once saying so with status 1, without a terminal
# and with one, never attaching again to take the session back. The second client keeps the
# session to its end.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands
use_token
create_plovet box
api() { curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" "$@"; }
home="$(plovet_dir box)/home/plovet"
# The ID of the running session whose command holds $1.
session_of() {
  api "$PLOVET_URL/v1/plovets/box/exec" |
    jq -r --arg c "$1" '.sessions[] | select(.command | contains($c)) | .id | tostring'
}
# The remote command of case $1: it says it started, ticks until the file go-$1 appears in its
# home, then ends with status 3. (The quotes keep the tick out of the command line, which the
# window title shows.)
remote() {
  printf 'touch started-%s; while [ ! -e go-%s ]; do echo t""ick; sleep 0.2; done; exit 3' "$1" "$1"
}
# wait_ended PID: waits (bounded) for the background PID to end; its status in $STATUS.
wait_ended() {
  local i
  for i in $(seq 1 400); do kill -0 "$1" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$1" 2>/dev/null; then
    kill -KILL "$1"
    fail "the first exec runs on after another client took its session"
  fi
  set +e
  wait "$1"
  STATUS=$?
  set -e
}
taken_over() { # session-id
  printf 'session %s: connection closed: session attached by another client' "$1"
}

# Without a terminal: the second client is `sessions attach` without one too.
"$PLOVET" exec -s box -- sh -c "$(remote piped)" >"$WORK/first.out" 2>"$WORK/first.err" </dev/null &
first=$!
wait_until test -e "$home/started-piped"
id=$(session_of go-piped)
"$PLOVET" sessions attach -s box "$id" >"$WORK/second.out" 2>"$WORK/second.err" </dev/null &
second=$!
wait_ended "$first"
expect_status 1
[ "$(cat "$WORK/first.err")" = "Error: $(taken_over "$id")" ] ||
  fail "the first exec said: $(cat "$WORK/first.err")"
# The output goes to the second client now, which ends with the command's status.
wait_until grep -q tick "$WORK/second.out"
touch "$home/go-piped"
wait_ended "$second"
expect_status 3

# With terminals: the first exec in one, `sessions attach` in another, which detaches. The first
# ends by itself (a reconnection would wait for a key until e2e_pty's time-out, 124).
"$E2E_PTY" --timeout 60 -- "$PLOVET" exec --tty -s box -- sh -c "$(remote tty)" \
  >"$WORK/first.out" 2>&1 &
first=$!
wait_until test -e "$home/started-tty"
id=$(session_of go-tty)
run_pty --timeout 60 --expect tick --send '\x1c' -- "$PLOVET" sessions attach -s box "$id"
expect_status 0
expect_out_contains "Detached from session $id."
wait_ended "$first"
OUT=$(cat "$WORK/first.out")
expect_status 1
expect_out_contains "Error: $(taken_over "$id")"
# The detached session is still the second client's, running, until its command ends.
[ "$(session_of go-tty)" = "$id" ] || fail "the session is gone: $(api "$PLOVET_URL/v1/plovets/box/exec")"
touch "$home/go-tty"
no_session() { [ -z "$(session_of go-tty)" ]; }
wait_until no_session
echo PASS

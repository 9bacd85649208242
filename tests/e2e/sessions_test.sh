#!/usr/bin/env bash
# `plovet sessions list|kill` and `plovet attach`: the plain table of running sessions, a kill
# with a signal and a time-out, re-joining a detached terminal session (with the output written
# meanwhile) by ID and by the start of its command, and the console offer of an empty plovet.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands --admin-secret-file "$WORK/admin-secret"
use_token
create_plovet box
api() { curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" "$@"; }
session_id() { # command text: the ID of the listed session running it
  api "$PLOVET_URL/v1/plovets/box/exec" |
    jq -r --arg c "$1" '.sessions[] | select(.command == $c) | .id | tostring'
}
session_count() {
  api "$PLOVET_URL/v1/plovets/box/exec" | jq '.sessions | length'
}
has_sessions() { [ "$(session_count)" = "$1" ]; }

# Two commands started by exec in the background: the table shows both.
"$PLOVET" exec -s box -- sleep 101 </dev/null >/dev/null 2>&1 &
bg1=$!
"$PLOVET" exec -s box -- sh -c 'sleep 102' </dev/null >/dev/null 2>&1 &
bg2=$!
wait_until has_sessions 2
run_plovet sessions list -s box
expect_status 0
id1=$(session_id "sleep 101")
id2=$(session_id "sh -c sleep 102")
for want in "ID" "Command" "Workdir" "Started" "Activity" "sleep 101" "sh -c sleep 102" \
  "To attach to a session:" "  plovet attach -s box <session_id>"; do
  expect_out_contains "$want"
done
grep -qE "^$id1 +sleep 101 +~ +[0-9]+s ago" <<<"$OUT" || fail "no row for session $id1"
grep -qE "^$id2 +sh -c sleep 102 " <<<"$OUT" || fail "no row for session $id2"
run_plovet s ls -s box extra
expect_status 2
expect_err_contains "unexpected argument 'extra'"

# Kill with a signal and a time-out: the remote process ends and the session leaves the list.
run_plovet sessions kill "$id1" -s box --signal INT --timeout 5s
expect_status 0
wait "$bg1" || true
wait_until has_sessions 1
run_plovet sessions list -s box
expect_out_lacks "sleep 101"
expect_out_contains "sh -c sleep 102"
admin_get /_stand-in/requests | jq -r '.[].target' |
  grep -qxF "/v1/plovets/box/exec/$id1/kill?signal=INT&timeout=5s" || fail "kill query not sent"
run_plovet sessions kill 424242 -s box
expect_status 1
expect_err_contains "Error: kill failed (status 404): "
run_plovet sessions kill -s box
expect_status 2
expect_err_contains "session ID required"
kill "$bg2"
wait "$bg2" || true
wait_until has_sessions 0

# A terminal session left with the detach key keeps running; attach shows what it wrote since.
# (The quotes keep the awaited words out of the command line, which the window title shows.)
run_pty --expect "first" --send '\x1c' -- "$PLOVET" exec -s box --tty -- \
  sh -c 'echo fi""rst; sleep 1; echo later-out""put; : >wrote; exec sleep 300'
expect_status 0
expect_out_contains "Detached."
id=$(session_id 'sh -c echo fi""rst; sleep 1; echo later-out""put; : >wrote; exec sleep 300')
[ -n "$id" ] || fail "the detached session is not listed"
# The session writes its second line while nobody is attached.
wait_until test -e "$(plovet_dir box)/home/plovet/wrote"
run_pty --expect "later-output" --send '\x1c' -- "$PLOVET" attach -s box "$id"
expect_status 0
expect_out_contains "Attaching to session $id..."
expect_out_contains "Detached from session $id."
run_plovet sessions kill "$id" -s box --signal KILL --timeout 1s
expect_status 0
wait_until has_sessions 0

# By the start of a command: the older of two matches.
for n in 1 2; do
  run_pty --expect "ready-$n" --send '\x1c' -- "$PLOVET" exec -s box --tty -- \
    sh -c "echo rea\"\"dy-$n; while sleep 0.3; do echo ti\"\"ck-$n; done"
  expect_status 0
  sleep 1.1 # creation times a second apart
done
ida=$(session_id 'sh -c echo rea""dy-1; while sleep 0.3; do echo ti""ck-1; done')
idb=$(session_id 'sh -c echo rea""dy-2; while sleep 0.3; do echo ti""ck-2; done')
[ -n "$ida" ] && [ -n "$idb" ] || fail "the detached sessions are not listed"
# Each session prints its tick: seeing it shows which one was joined, and that the detach key
# now reaches a running attach.
run_pty --expect "attaching to oldest" --expect "tick-1" --send '\x1c' -- \
  "$PLOVET" attach -s box "sh -c echo rea"
expect_status 0
expect_out_contains "Found 2 sessions matching 'sh -c echo rea', attaching to oldest (ID: $ida)"
run_pty --expect "Attaching" --expect "tick-2" --send '\x1c' -- \
  "$PLOVET" attach -s box 'sh -c echo rea""dy-2'
expect_status 0
expect_out_contains "Attaching to session $idb (command: sh -c echo rea\"\"dy-2; while sleep 0.3; do echo ti\"\"ck-2; done)..."
run_plovet attach -s box nomatch
expect_status 0
expect_err_contains "Error: No session found with ID or command matching 'nomatch'"
expect_err_contains "Available sessions:"
expect_out_contains "$ida"
for i in "$ida" "$idb"; do
  run_plovet sessions kill "$i" -s box --signal KILL --timeout 1s
  expect_status 0
done
wait_until has_sessions 0

# No sessions: a new console is offered; "n" ends with status 1.
set +e
printf 'n\n' | "$PLOVET" attach -s box sleep >"$OUT_FILE" 2>"$ERR_FILE"
STATUS=$?
set -e
ERR=$(cat "$ERR_FILE")
expect_status 1
expect_err_eq "No active sessions found.
Start a new console session? [Y/n]: "
# On a terminal the answer "yes" opens the console, whose shell ends at the "exit" typed there.
# (The quotes keep the awaited word out of what the terminal echoes.)
run_pty --expect "[Y/n]: " --send 'yes\r' --expect '#' --send 'echo rea""dy\r' --expect ready \
  --send 'exit\r' -- "$PLOVET" attach -s box sleep
expect_status 0
expect_out_contains "No active sessions found."
# "yes" opens the console: its window title names the plovet and the console program.
grep -qF $'\e]0;box: /.plovet/bin/plovet-console' "$OUT_FILE" ||
  fail "the console was not opened: $(cat "$OUT_FILE")"
wait_until has_sessions 0

# Without a terminal a console could never be used nor ended: input at its end counts as "yes"
# to the offer, and the console then fails at once, as `console` does, before it sends anything
# (no upload of the terminal description, no command).
no_console() { # command...: the console refused, nothing started
  curl -sS -X DELETE -H "X-Stand-In-Secret: $(cat "$WORK/admin-secret")" \
    "$PLOVET_URL/_stand-in/requests" >/dev/null
  set +e
  timeout 60 "$PLOVET" "$@" </dev/null >"$OUT_FILE" 2>"$ERR_FILE"
  STATUS=$?
  set -e
  ERR=$(cat "$ERR_FILE")
  expect_status 1
  expect_err_contains "Error: a console needs a terminal on standard input; use 'plovet exec -s <plovet> -- <command>' to run commands without one"
  ! admin_get /_stand-in/requests | jq -r '.[].target' | grep -qE '/exec\?|/fs/' ||
    fail "the console sent something: $(admin_get /_stand-in/requests | jq -r '.[].target')"
}
no_console attach -s box sleep
[[ "$ERR" == "No active sessions found."*"[Y/n]: Error: "* ]] || fail "no console offer: $ERR"
no_console console -s box
wait_until has_sessions 0
echo PASS

#!/usr/bin/env bash
# `plovet exec` without a terminal against the stand-in: the remote streams and exit status, the
# input forwarded byte for byte, the environment and uploads, signals passed on (as signal
# messages and through the kill request), start retries and the rate-limit refusal.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands --admin-secret-file "$WORK/secret"
use_token
secret=$(cat "$WORK/secret")
admin() { curl -sS -H "X-Stand-In-Secret: $secret" "$@"; }
api() { curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" "$@"; }
# How many exec upgrades reached the stand-in since the log was last cleared.
upgrades() {
  admin "$PLOVET_URL/_stand-in/requests" |
    jq '[.[] | select(.method == "GET" and (.target | startswith("/v1/plovets/box/exec")) and
         any(.headers[]; (.name | ascii_downcase) == "upgrade"))] | length'
}
api -X POST -d '{"name":"box"}' "$PLOVET_URL/v1/plovets" >/dev/null

# Both streams reach their own descriptors, and the remote status is the process's.
run_plovet exec -s box -- sh -c 'echo out; echo err >&2; exit 3'
expect_status 3
expect_out_eq "out"
expect_err_eq "err"

# The alias, and a status reported only by the stream-3 frame.
run_plovet x -s box -- sh -c 'exit 7'
expect_status 7
admin -X PUT -d '{"exit_by_stream": true}' "$PLOVET_URL/_stand-in/exec/script" >/dev/null
run_plovet exec -s box -- sh -c 'echo by-frame; exit 7'
expect_status 7
expect_out_eq "by-frame"
admin -X PUT -d '{}' "$PLOVET_URL/_stand-in/exec/script" >/dev/null

# One MiB of random bytes through a remote cat comes back identical.
head -c 1048576 /dev/urandom >"$WORK/random.bin"
set +e
"$PLOVET" exec -s box -- cat <"$WORK/random.bin" >"$WORK/random.out" 2>"$ERR_FILE"
STATUS=$?
set -e
expect_status 0
cmp -s "$WORK/random.bin" "$WORK/random.out" || fail "the bytes through cat differ"

# Usage errors.
run_plovet exec -s box
expect_status 2
expect_err_contains "Error: command required"
expect_err_contains "Use 'plovet sessions' to list, attach to, or kill running sessions."
run_plovet exec -s box ls -la
expect_status 2
expect_err_contains "unknown shorthand flag: 'l' in -la"
expect_err_contains "Use 'plovet exec -s <plovet> -- <command>' to pass flags to the remote command."
run_plovet exec -s box --file nocolon -- true
expect_status 2
expect_err_contains 'invalid file spec "nocolon", expected source:dest format'

# The environment (pieces trimmed, a user's TERM kept) and an upload with a second ":" in its
# destination, resolved against --dir.
printf 'uploaded text' >"$WORK/a.txt"
run_plovet exec -s box --dir /home/plovet --env "A=1, B=2" --file "$WORK/a.txt:sub/b:c" \
  -- sh -c 'cat "sub/b:c"; echo; echo "$A-$B"'
expect_status 0
expect_out_eq "uploaded text
1-2"
expect_err_eq "Uploaded $WORK/a.txt -> sub/b:c (13 bytes)"
# A missing local file: nothing runs.
admin -X DELETE "$PLOVET_URL/_stand-in/requests" >/dev/null
run_plovet exec -s box --file "$WORK/a.txt:one" --file "$WORK/missing:two" -- echo ran
expect_status 1
expect_err_contains "Error: failed to upload files: reading $WORK/missing: open $WORK/missing: no such file or directory"
expect_out_lacks "ran"
[ "$(upgrades)" = 0 ] || fail "the command started although an upload failed"

# SIGINT reaches the remote command, which decides when it ends: as a signal message, and through
# the kill request when the service announces no signal capability.
# Job control on: a background job of a script otherwise starts with SIGINT and SIGQUIT ignored.
set -m
signal_case() {
  # Emptied here, not by the background job's own redirection, which may come after the wait
  # below has read what the last case left.
  : >"$OUT_FILE"
  "$PLOVET" exec -s box -- sh -c 'trap "echo got-int; exit 5" INT; echo ready; while :; do sleep 0.1; done' \
    >"$OUT_FILE" 2>"$ERR_FILE" </dev/null &
  local pid=$!
  eventually grep -q ready "$OUT_FILE" || fail "remote command did not start"
  kill -INT "$pid"
  set +e
  wait "$pid"
  STATUS=$?
  set -e
  OUT=$(cat "$OUT_FILE")
  # The remote trap ran, and the status is the command's own.
  expect_out_contains "got-int"
  expect_status 5
}
signal_case
admin -X PUT -d '{"capabilities": ""}' "$PLOVET_URL/_stand-in/exec/script" >/dev/null
admin -X DELETE "$PLOVET_URL/_stand-in/requests" >/dev/null
signal_case
admin "$PLOVET_URL/_stand-in/requests" |
  jq -e '[.[] | select(.method == "POST" and (.target | test("/exec/[0-9]+/kill\\?signal=INT")))]
         | length == 1' >/dev/null || fail "no kill request for the signal"
admin -X PUT -d '{}' "$PLOVET_URL/_stand-in/exec/script" >/dev/null

# A kill through the sessions command: a command that catches the signal ends with its own
# status, one killed by it with 128 + n.
kill_case() { # signal wanted-status
  : >"$OUT_FILE"
  "$PLOVET" exec -s box -- sh -c "trap 'exit 3' TERM; echo ready; sleep 30" \
    >"$OUT_FILE" 2>"$ERR_FILE" </dev/null &
  local pid=$! id
  eventually grep -q ready "$OUT_FILE" || fail "remote command did not start"
  id=$(api "$PLOVET_URL/v1/plovets/box/exec" | jq -r '.sessions[] | select(.command | contains("exit 3")) | .id')
  "$PLOVET" sessions kill "$id" -s box --signal "$1" >/dev/null || fail "sessions kill failed"
  set +e
  wait "$pid"
  STATUS=$?
  set -e
  expect_status "$2"
}
kill_case TERM 3
kill_case KILL 137

# SIGQUIT (Ctrl-\) detaches: the session goes on without the client and can be attached again,
# which gives what it wrote meanwhile and its status. (The quotes keep the awaited words out of
# the command line, which the session list shows.)
home="$(plovet_dir box)/home/plovet"
: >"$OUT_FILE"
"$PLOVET" exec -s box -- sh -c 'echo rea""dy; until [ -e one ]; do sleep 0.05; done
  echo while-""detached; until [ -e two ]; do sleep 0.05; done; echo aft""er; exit 4' \
  >"$OUT_FILE" 2>"$ERR_FILE" </dev/null &
pid=$!
eventually grep -q ready "$OUT_FILE" || fail "remote command did not start"
kill -QUIT "$pid"
set +e
wait "$pid"
STATUS=$?
set -e
OUT=$(cat "$OUT_FILE")
expect_status 0
set +m
[ "$(tail -c 13 "$OUT_FILE" | od -An -c | tr -s ' ')" = "$(printf '\r\nDetached.\r\n' | od -An -c | tr -s ' ')" ] ||
  fail "no detach message"
id=$(api "$PLOVET_URL/v1/plovets/box/exec" |
  jq -r '.sessions[] | select(.command | contains("while-")) | .id | tostring')
[ -n "$id" ] || fail "the detached session is not listed"
touch "$home/one"
"$PLOVET" sessions attach "$id" -s box >"$OUT_FILE" 2>"$ERR_FILE" </dev/null &
pid=$!
eventually grep -q while-detached "$OUT_FILE" || fail "no output written while detached"
touch "$home/two"
set +e
wait "$pid"
STATUS=$?
set -e
OUT=$(cat "$OUT_FILE")
expect_status 4
expect_out_eq "while-detached
after"
rm -f "$home/one" "$home/two"

# Start retries: two refusals with a passing cause, then a start; PLOVET_EXEC_MAX_RETRIES bounds
# the attempts.
refuse_next() {
  admin -X POST -d "{\"path\": \"/v1/plovets/box/exec\", \"action\": \"refuse\", \"status\": $1,
    \"body\": $2}" "$PLOVET_URL/_stand-in/upgrades" >/dev/null
}
timeout_body='{"error": "gateway_timeout", "message": "upstream timeout"}'
admin -X DELETE "$PLOVET_URL/_stand-in/requests" >/dev/null
refuse_next 504 "$timeout_body"
refuse_next 504 "$timeout_body"
PLOVET_EXEC_MAX_RETRIES=3 run_plovet --debug exec -s box -- echo third-time
expect_status 0
expect_out_contains "third-time"
[ "$(grep -c 'Retrying command start' "$OUT_FILE")" = 2 ] || fail "want one retry line per retry"
[ "$(upgrades)" = 3 ] || fail "want three handshakes, got $(upgrades)"
admin -X DELETE "$PLOVET_URL/_stand-in/requests" >/dev/null
refuse_next 504 "$timeout_body"
refuse_next 504 "$timeout_body"
PLOVET_EXEC_MAX_RETRIES=2 run_plovet exec -s box -- echo never
expect_status 1
expect_err_contains "Error: failed to start plovet command: upstream timeout"
[ "$(upgrades)" = 2 ] || fail "want two handshakes, got $(upgrades)"

# A rate-limited start: the rate-limit text, the upgrade page, status 1, one handshake.
admin -X DELETE "$PLOVET_URL/_stand-in/requests" >/dev/null
refuse_next 429 '{"error": "concurrent_plovet_limit_exceeded", "message": "too many running plovets",
  "limit": 3, "current_count": 3, "upgrade_available": true,
  "upgrade_url": "https://example.invalid/upgrade"}'
run_plovet exec -s box -- echo never
expect_status 1
expect_err_contains "too many running plovets"
expect_err_contains "https://example.invalid/upgrade"
[ "$(upgrades)" = 1 ] || fail "want one handshake, got $(upgrades)"
echo "PASS"

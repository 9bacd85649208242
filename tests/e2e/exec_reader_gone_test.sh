#!/usr/bin/env bash
# `plovet exec` whose output's reader goes away (`| head -1`) ends as a local command does: at
# once, with the status of SIGPIPE in the pipeline and nothing on standard error, and the remote
# command does not run on. Over the WebSocket and over HTTP POST, and for `attach`, whose terminal
# session outlives the connection as it does at a detach.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands
use_token
create_plovet box
session_count() {
  curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" "$PLOVET_URL/v1/plovets/box/exec" |
    jq '.sessions | length'
}
has_sessions() { [ "$(session_count)" = "$1" ]; }

# mode (empty: WebSocket), remote command, the first line it writes. `yes` never ends by itself;
# `seq` would, after far longer than the bound.
cases=(
  "|yes|y"
  "|seq 1 100000000|1"
  "--http-post|yes|y"
  "--http-post|seq 1 100000000|1"
)
for c in "${cases[@]}"; do
  IFS='|' read -r mode cmd first <<<"$c"
  echo "case: ${mode:-websocket} $cmd"
  set +e
  # The bound only catches a hang.
  # shellcheck disable=SC2086
  timeout 60 "$PLOVET" exec $mode -s box -- $cmd </dev/null 2>"$ERR_FILE" | head -1 >"$OUT_FILE"
  statuses=("${PIPESTATUS[@]}")
  set -e
  STATUS=${statuses[0]}
  OUT=$(cat "$OUT_FILE")
  ERR=$(cat "$ERR_FILE")
  expect_status 141
  expect_out_eq "$first"
  expect_err_eq ""
  wait_until has_sessions 0
done

# A terminal session, detached, that writes on; attach's reader goes away.
run_pty --expect "started" --send '\x1c' -- "$PLOVET" exec -s box --tty -- \
  sh -c 'echo sta""rted; while sleep 0.1; do echo tick; done'
expect_status 0
set +e
timeout 60 "$PLOVET" attach -s box "sh -c echo sta" </dev/null 2>"$ERR_FILE" | head -1 >"$OUT_FILE"
statuses=("${PIPESTATUS[@]}")
set -e
STATUS=${statuses[0]}
ERR=$(cat "$ERR_FILE")
expect_status 141
expect_err_eq ""
has_sessions 1 || fail "the terminal session did not outlive the attach"
echo PASS

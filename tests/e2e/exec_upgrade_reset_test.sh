#!/usr/bin/env bash
# `plovet exec` when the connection is reset during the WebSocket upgrade: the reset is retried
# as the connection failure it is, up to PLOVET_EXEC_MAX_RETRIES attempts, and once they are
# spent it is reported as what it is, not as a refused handshake.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands
use_token
create_plovet box
relay() { # RESETS: a relay in front of the stand-in that resets the first RESETS upgrades
  # The relay binds a port the system picks and names it: a port found free beforehand may be
  # taken by another test before the relay binds it.
  : >"$WORK/relay.out"
  python3 "$(dirname "$0")/reset_relay.py" 0 "${FAKE_URL##*:}" "$1" \
    "$WORK/upgrades" >"$WORK/relay.out" 2>&1 &
  relay_pid=$!
  wait_until grep -q '^up ' "$WORK/relay.out"
  relay_port=$(sed -n 's/^up //p' "$WORK/relay.out")
}
trap 'kill ${relay_pid:-} 2>/dev/null || true; e2e_cleanup' EXIT

# Two resets, three attempts: the third upgrade runs the command.
relay 2
PLOVET_URL="http://127.0.0.1:$relay_port" PLOVET_EXEC_MAX_RETRIES=3 run_plovet exec -s box -- echo hello
expect_status 0
expect_out_eq "hello"
[ "$(cat "$WORK/upgrades")" = 3 ] || fail "upgrades: $(cat "$WORK/upgrades")"
kill "$relay_pid"

# More resets than attempts: the reset is the error.
relay 5
PLOVET_URL="http://127.0.0.1:$relay_port" PLOVET_EXEC_MAX_RETRIES=2 run_plovet exec -s box -- echo hello
expect_status 1
expect_err_contains "connection reset by peer"
[[ "$ERR" != *"bad handshake"* ]] || fail "a reset reported as a refused handshake: $ERR"
[ "$(cat "$WORK/upgrades")" = 2 ] || fail "upgrades: $(cat "$WORK/upgrades")"
echo PASS

#!/usr/bin/env bash
# The lines that name the organisation, with a token from PLOVET_TOKEN, whose organisation has
# no name: each line leaves that part out instead of showing an empty slot, and `use` writes no
# empty organisation into the .plovet file.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands
use_token

NO_COLOR=1 run_pty -- "$PLOVET" list
expect_status 0
[ "$(tr -d '\r' <<<"$OUT")" = "No plovets found" ] || fail "list: $OUT"
run_plovet use
expect_status 1
expect_err_eq "Error: no plovets found"

create_plovet box
run_plovet use box
expect_status 0
expect_out_eq "✓ Now using plovet box

Other commands in this directory will use this plovet by default.
To unset, run: plovet use --unset"
[ "$(cat .plovet)" = '{
  "organization": "",
  "plovet": "box"
}' ] || fail "the .plovet file: $(cat .plovet)"

run_plovet api /plovets
expect_status 0
[ "$(head -n 3 "$ERR_FILE")" = "Using box (from $WORK/cwd/.plovet)
Calling API: box
URL: $FAKE_URL/v1/plovets/box/plovets" ] || fail "api: $ERR"

run_plovet checkpoint create
expect_status 0
id=$(sed -n 's/^✓ Checkpoint \(.*\) created$/\1/p' "$OUT_FILE")
[ -n "$id" ] || fail "no checkpoint was created: $OUT"
run_plovet restore "$id"
expect_status 0
[ "$(head -n 1 "$OUT_FILE")" = "Restoring checkpoint $id for plovet box" ] || fail "restore: $OUT"

port=$(free_port)
"$PLOVET" proxy "$port" >"$WORK/proxy.out" 2>&1 </dev/null &
proxy_pid=$!
wait_until grep -q "Port $port" "$WORK/proxy.out"
kill -INT "$proxy_pid"
wait "$proxy_pid" || true
[ "$(sed -n 2p "$WORK/proxy.out")" = "Proxying through plovet box..." ] ||
  fail "proxy: $(cat "$WORK/proxy.out")"

run_plovet destroy box --force
expect_status 0
[ "$(head -n 1 "$OUT_FILE")" = "About to destroy plovet box" ] || fail "destroy: $OUT"
echo PASS

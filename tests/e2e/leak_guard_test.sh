#!/usr/bin/env bash
# The harness's guard: a test whose program asks a host beyond this machine fails at its end,
# whatever it asserted, and the request never leaves (the guard refuses it). Here the update
# check, forced and pointed at the built-in release store, is that request.
source "$(dirname "$0")/lib.sh"
e2e_setup

cat >"$WORK/leaky.sh" <<'SH'
source "$1/lib.sh"
e2e_setup
unset PLOVET_RELEASE_URL
UPGRADE_CHECK=true run_pty -- "$PLOVET" --no-pager help
expect_status 0
echo "body done"
SH
set +e
bash "$WORK/leaky.sh" "$E2E_DIR" >"$OUT_FILE" 2>"$ERR_FILE"
STATUS=$?
set -e
OUT=$(cat "$OUT_FILE")
ERR=$(cat "$ERR_FILE")
expect_status 1
expect_out_eq "body done"
expect_err_contains "FAIL: requests meant for beyond this machine reached the harness proxy:"
expect_err_contains "CONNECT "

# The same run without the forced check: the recorded one means nothing is due, and it passes.
sed -i 's/^UPGRADE_CHECK=true //' "$WORK/leaky.sh"
set +e
bash "$WORK/leaky.sh" "$E2E_DIR" >"$OUT_FILE" 2>"$ERR_FILE"
STATUS=$?
set -e
ERR=$(cat "$ERR_FILE")
expect_status 0
expect_err_eq ""
echo ok

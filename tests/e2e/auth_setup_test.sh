#!/usr/bin/env bash
# `plovet auth setup` and `auth migrate` as a user meets them: a malformed token is refused
# with nothing saved, a token read from standard input is stored for the stand-in's URL and
# then used by a command, and migrate has nothing to move.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands --admin-secret-file "$WORK/admin-secret"

run_plovet auth setup --token acme/org_1/tok_2
expect_status 1
expect_err_eq "Error: Invalid token format. Expected: org-slug/org-id/token-id/token-value
Got 3 parts, expected 4"
[ "$(jq -c .urls "$HOME/.plovets/plovets.json")" = "{}" ] || fail "a malformed token saved a configuration"

token="acme/org_1/tok_2/sec/ret"
set +e
printf '%s\n' "$token" | "$PLOVET" auth setup --token - >"$OUT_FILE" 2>"$ERR_FILE"
STATUS=$?
set -e
OUT=$(cat "$OUT_FILE")
ERR=$(cat "$ERR_FILE")
expect_status 0
expect_out_eq "✓ Set up authentication for acme"
[[ "$(cat "$HOME/.plovets/plovets.json")" != *"sec/ret"* ]] || fail "the token is in the configuration file"

# The stored token is what the next command sends.
use_token "$token"
create_plovet box
unset PLOVET_TOKEN
run_plovet proxy -s box -W 70000
expect_status 1
expect_err_contains "invalid port in address"
log=$(admin_get /_stand-in/requests)
[ "$(jq '[.[] | select(.target == "/v1/plovets/box/proxy")] | length' <<<"$log")" -ge 1 ] ||
  fail "the proxy request did not reach the stand-in"

run_plovet auth migrate
expect_status 0
expect_out_eq "✓ All token keys are already using URL-based format"
echo PASS

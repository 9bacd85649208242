#!/usr/bin/env bash
# `plovet login` against a platform scripted as accounts vary: two organisations to choose
# from, one of them behind an invite code (a wrong code refused, the right one taken), a viewer
# query answered with errors, and a platform token whose third-party caveat must be discharged
# before its organisations can be listed. No system keyring: tokens go to the file store.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_platform
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus"

# platform JSON: how the stand-in platform answers from now on.
platform() {
  local code
  code=$(curl -sS -o "$WORK/platform.out" -w '%{http_code}' -X PUT \
    -H "X-Stand-In-Secret: $(cat "$WORK/admin-secret")" -d "$1" "$PLOVET_URL/_stand-in/platform")
  [ "$code" = 200 ] || fail "scripting the platform answered $code: $(cat "$WORK/platform.out")"
}

platform '{"organizations": [{"slug": "beta", "name": "Beta Ltd"},
                             {"slug": "alpha", "invite_code": "OPEN-SESAME"}]}'

# Both organisations are offered, in slug order; the second one is taken.
NO_COLOR=1 run_pty --cols 100 --timeout 60 --expect "beta (Beta Ltd)" --send '\e[B\r' \
  --expect "Name your plovet" --send '\e' -- "$PLOVET" login
expect_status 0
expect_out_contains "alpha"
expect_out_contains "Created token for beta"
[[ "$OUT" != *"Created token for alpha"* ]] || fail "the first organisation was taken"

# alpha wants an invite code: a wrong one is refused by the service, the right one accepted.
NO_COLOR=1 run_pty --cols 100 --timeout 60 --expect "invite code" --send 'WRONG-CODE\r' \
  -- "$PLOVET" login -o alpha
expect_status 1
expect_out_contains "Error: failed to create Plovet token: failed to create token with invite code: invalid invite code"
NO_COLOR=1 run_pty --cols 100 --timeout 60 --expect "invite code" --send 'OPEN-SESAME\r' \
  --expect "Name your plovet" --send '\e' -- "$PLOVET" login -o alpha
expect_status 0
expect_out_contains "Created token for alpha"
codes=$(admin_get /_stand-in/requests | jq -c \
  '[.[] | select(.target == "/v1/organizations/alpha/tokens") | .body | fromjson | .invite_code]')
[ "$codes" = '[null,"WRONG-CODE",null,"OPEN-SESAME"]' ] || fail "invite codes sent for alpha: $codes"

# A viewer query answered with errors ends the login.
platform '{"graphql_errors": true}'
run_plovet login
expect_status 1
expect_err_contains "Error: failed to get user info: no user ID in response"

# A token that needs a discharge: login fetches it from the third party and then lists ...
platform '{"discharge": true, "organizations": [{"slug": "gamma"}]}'
run_plovet login
expect_status 0
expect_out_contains "Created token for gamma"
# ... while the first-use selection, which lists without discharging, is refused.
export HOME="$WORK/home2" PLOVETS_API_URL="$FAKE_URL"
record_update_check
unset PLOVET_URL
NO_COLOR=1 run_pty --cols 100 --timeout 60 --expect "Authentication Required" --send 'y' \
  -- "$PLOVET" list -o gamma
expect_status 1
expect_out_contains "failed to fetch organizations: API returned status 401"
expect_out_contains "the token needs a third-party discharge"

# Text of the platform is shown, never obeyed: an organisation slug that sets the window title,
# repeated in the hint after the login, and an error body that clears the screen, which the
# organisation listing reports when it asks the platform.
export HOME="$WORK/home3" PLOVET_URL="$FAKE_URL"
mkdir -p "$HOME"
platform '{"organizations": [{"slug": "h\u001b]0;PWNED\u0007x"}]}'
run_plovet login
expect_status 0
expect_out_contains 'plovet create -o h\x1b]0;PWNED\ax <plovet-name>'
run_plovet org auth
expect_status 0
expect_out_contains 'plovet create -o h\x1b]0;PWNED\ax <plovet-name>'
[[ "$OUT$ERR" != *$'\e'* && "$OUT$ERR" != *$'\a'* ]] || fail "a control character reached the terminal"
run_plovet org logout --force
expect_status 0
curl -sS -o /dev/null -X POST -H "X-Stand-In-Secret: $(cat "$WORK/admin-secret")" \
  -d '{"method": "GET", "path": "/_platform/v1/tokens/current", "status": 500,
       "body": "\u001b[2J\u001b[Hgone"}' "$FAKE_URL/_stand-in/answers"
run_plovet org list
expect_out_contains 'Failed to fetch organizations from Zamrix: API returned status 500: \x1b[2J\x1b[Hgone'
[[ "$OUT$ERR" != *$'\e'* && "$OUT$ERR" != *$'\a'* ]] || fail "a control character reached the terminal"

# The first-use selection on a terminal logs in, creates the token and repeats the slug in its
# hint too.
export HOME="$WORK/home4"
mkdir -p "$HOME"
unset PLOVET_URL
export PLOVETS_API_URL="$FAKE_URL"
NO_COLOR=1 run_pty --cols 100 --timeout 60 --expect "Authentication Required" --send 'y' \
  --expect "PWNED" --send '\r' -- "$PLOVET" list -o $'h\e]0;PWNED\ax'
expect_out_contains 'plovet create -o h\x1b]0;PWNED\ax <plovet-name>'
[[ "$OUT" != *$'\e]0;'* ]] || fail "a title sequence reached the terminal"
echo PASS

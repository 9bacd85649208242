#!/usr/bin/env bash
# `plovet login`, `logout` and the first-use organisation selection as a user meets them, with
# a real Secret Service, the stand-in platform and a browser opener that approves the login:
# the approval URL is opened once, the platform token is stored encrypted, the organisation is
# chosen in a terminal, its service token lands in the keyring, and later commands need no -o.
source "$(dirname "$0")/lib.sh"
with_secret_service "$@"
e2e_setup
start_platform
platform_token="qy6_stand-in-platform-token"
service_token="plovet-test-token"
user_service="plovets-cli:stand-in-user"
org_key="plovets:org:$FAKE_URL:stand-in-org"

# Two arguments are a usage error.
run_plovet login a b
expect_status 2
expect_err_contains "unexpected argument 'b'"

# The login in a terminal: the organisation prompt, then the first-plovet offer (skipped).
NO_COLOR=1 run_pty --cols 100 --timeout 60 --expect "Which Zamrix organization" --send '\r' \
  --expect "Name your plovet" --send '\e' -- "$PLOVET" login
expect_status 0
expect_out_contains "Opening browser for login..."
expect_out_contains "$FAKE_URL/_platform/app/auth/cli/cli-session-1"
expect_out_contains "Logged in as user@example.test"
expect_out_contains "Created token for stand-in-org"
expect_out_contains "****-token"
[[ "$OUT" != *"$service_token"* ]] || fail "the service token was shown"
[ "$(cat "$WORK/xdg-open.log")" = "$FAKE_URL/_platform/app/auth/cli/cli-session-1" ] ||
  fail "the opener did not get the approval URL exactly once: $(cat "$WORK/xdg-open.log")"

# The platform token is stored encrypted, the service token is in the Secret Service.
enc=$(ls "$HOME"/.plovets/users/stand-in-user-*.token.enc)
[ "$(stat -c %a "$enc")" = 600 ] || fail "token file mode $(stat -c %a "$enc")"
! grep -qaF "$platform_token" "$enc" || fail "the platform token is stored in the clear"
[ "$(secret_lookup "$user_service" "$org_key")" = "$service_token" ] ||
  fail "the service token is not in the Secret Service"
! grep -rqF "$service_token" "$HOME/.plovets" || fail "the service token is in a file beside a Secret Service"

# Later commands find the organisation on their own.
run_plovet list
expect_status 0
expect_err_eq ""
log=$(admin_get /_stand-in/requests)
[ "$(jq '[.[] | select(.target | startswith("/v1/plovets"))] | length' <<<"$log")" -ge 1 ] ||
  fail "list did not reach the stand-in"

# logout removes the platform token, its key and the user's service tokens.
run_plovet logout extra
expect_status 2
run_plovet logout
expect_status 0
expect_out_contains "✓ Logged in as: user@example.test"
expect_out_contains "✓ Removed user user@example.test and all their tokens"
expect_out_contains "✓ Logout complete"
[ ! -e "$enc" ] || fail "the token file is still there"
[ -z "$(secret_lookup "$user_service" "$org_key")" ] || fail "the service token is still stored"
[ -z "$(secret_lookup "$user_service" "zam-encryption-key:stand-in-user")" ] ||
  fail "the encryption key is still stored"
run_plovet list
expect_status 1
expect_err_contains "Run 'plovet login' to authenticate"

# A later login works again (no terminal: the first organisation, no offer).
run_plovet login
expect_status 0
expect_out_contains "Created token for stand-in-org"
[ "$(secret_lookup "$user_service" "$org_key")" = "$service_token" ] ||
  fail "the second login stored no service token"

# First-use selection: a new home, nothing configured. Without a terminal the command fails ...
export HOME="$WORK/home2"
record_update_check
: >"$WORK/xdg-open.log"
unset PLOVET_URL
run_plovet list
expect_status 1
expect_err_eq "Error: no organizations configured. Run 'plovet login' to authenticate"
[ ! -s "$WORK/xdg-open.log" ] || fail "the browser opened without a terminal"
# ... on a terminal, for an organisation it does not know, it offers to authenticate, logs in,
# asks for the organisation and then lists. The token is created at PLOVETS_API_URL.
export PLOVETS_API_URL="$FAKE_URL"
NO_COLOR=1 run_pty --cols 100 --timeout 60 --expect "Authentication Required" --send 'y' \
  --expect "Which Zamrix organization" --send '\r' -- "$PLOVET" list -o stand-in-org
expect_status 0
expect_out_contains "No user information found locally. Starting login..."
expect_out_contains "✓ Found 1 organization(s)"
expect_out_contains "✓ Using API URL: $FAKE_URL"
expect_out_contains "✓ Authenticated as organization: stand-in-org"
[ "$(wc -l <"$WORK/xdg-open.log")" = 1 ] || fail "the opener ran $(wc -l <"$WORK/xdg-open.log") times"
[ "$(secret_lookup "$user_service" "$org_key")" = "$service_token" ] ||
  fail "the first-use selection stored no service token"
unset PLOVETS_API_URL
export PLOVET_URL="$FAKE_URL"

# No system keyring: the same login keeps the service token in the file store, mode 0600.
export HOME="$WORK/home3"
record_update_check
DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus" run_plovet login
expect_status 0
expect_err_contains "WARNING: No system keyring available"
found=""
while IFS= read -r f; do
  [ "$(stat -c %a "$f")" = 600 ] || fail "fallback file $f has mode $(stat -c %a "$f")"
  [ "$(cat "$f")" = "$service_token" ] && found=$f
done < <(find "$HOME/.plovets/keyring" -type f)
[ -n "$found" ] || fail "the service token is not in the file store"
[ "$(stat -c %a "$HOME/.plovets/keyring")" = 700 ] || fail "file store directory mode"
DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus" run_plovet list
expect_status 0
echo PASS

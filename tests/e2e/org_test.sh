#!/usr/bin/env bash
# The `org` group as a user meets it, with a real Secret Service: list, set-default, the keyring
# setting, and org logout taking the tokens out of the keyring; then no token of these flows
# appears in their debug log.
source "$(dirname "$0")/lib.sh"
with_secret_service "$@"
e2e_setup
start_platform
debug="$WORK/debug.log"
manual_token="acme/org_1/tok_2/manual-secret-value"

run_plovet --debug="$debug" login
expect_status 0
printf '%s\n' "$manual_token" | "$PLOVET" --debug="$debug" auth setup --token - >/dev/null ||
  fail "auth setup failed"

run_plovet --debug="$debug" org list
expect_status 0
expect_out_eq "API endpoints:
  - $FAKE_URL (selected) (2 orgs)

Organizations for $FAKE_URL:
  1. acme (via manual token)
  2. stand-in-org (via Zamrix login: user@example.test)

Currently selected org: acme"
run_plovet org ls a b
expect_status 2
expect_err_contains "unexpected argument 'b'"
run_plovet org list nosuch
expect_status 1
expect_err_eq "Error: unknown alias 'nosuch'
Run 'plovet org auth nosuch' to configure it"

run_plovet --debug="$debug" org set-default stand-in-org
expect_status 0
expect_out_eq "✓ Set default organization to stand-in-org"
run_plovet org set-default
expect_status 2
expect_err_contains "org set-default requires an organization name"
[ "$(jq -r .default_org "$HOME/.plovets/known_plovets.json")" = stand-in-org ] ||
  fail "the tracking file's default organisation was not set"

run_plovet org keyring status
expect_status 0
expect_out_contains "Keyring usage: ENABLED"
run_plovet org keyring disable
expect_out_contains "✓ Keyring usage disabled."
run_plovet org keyring
expect_out_contains "Keyring usage: DISABLED"
run_plovet org keyring enable
expect_out_contains "✓ Keyring usage enabled."
run_plovet org keyring enable
expect_out_eq "Keyring usage is already enabled."

# The same organisation at a second URL (the stand-in under another name).
other_url="http://localhost:${FAKE_URL##*:}"
run_plovet --debug="$debug" org auth "$other_url"
expect_status 0
[ -n "$(secret_lookup plovets-cli:stand-in-user "plovets:org:$other_url:stand-in-org")" ] ||
  fail "org auth stored no token for the second URL"

# Without a terminal the confirmation cannot be asked; --force removes everything, the
# organisation at both of its URLs included.
run_plovet --debug="$debug" org logout --force
expect_status 0
expect_out_eq "✓ Removed all API tokens."
[ -z "$(secret_lookup plovets-cli:stand-in-user "plovets:org:$FAKE_URL:stand-in-org")" ] ||
  fail "the login's service token is still in the keyring"
[ -z "$(secret_lookup plovets-cli:stand-in-user "plovets:org:$other_url:stand-in-org")" ] ||
  fail "the second URL's service token is still in the keyring"
[ -z "$(secret_lookup plovets-cli:manual-tokens "plovets:org:$FAKE_URL:acme")" ] ||
  fail "the manual token is still in the keyring"
run_plovet org logout --force
expect_out_eq "No API tokens to remove."
# With nothing configured the listing looks for tokens of the account's organisations: none.
run_plovet --debug="$debug" org list
expect_status 0
expect_out_eq "No organizations found in config. Checking Zamrix account...
No authenticated organizations found.
Run 'plovet org auth' to authenticate."

run_plovet --debug="$debug" logout
expect_status 0
[ -s "$debug" ] || fail "no debug log was written"
for secret in qy6_stand-in-platform-token plovet-test-token manual-secret-value; do
  ! grep -qF "$secret" "$debug" || fail "the debug log holds a token: $(grep -F "$secret" "$debug" | head -3)"
done
echo PASS

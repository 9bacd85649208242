#!/usr/bin/env bash
# Stored credentials stay usable and go away whole: a login while the system keyring cannot be
# reached leaves the platform token readable once it is back, tokens an older version kept in
# the configuration file are found by later commands and removed by org logout, with the real
# Secret Service and with the keyring's file store, and so are tokens moved to another key form
# and those of the oldest configuration file.
source "$(dirname "$0")/lib.sh"
with_secret_service "$@"
e2e_setup
start_platform
nobus="unix:path=$WORK/no-bus"
bus="$DBUS_SESSION_BUS_ADDRESS"
user_service="plovets-cli:stand-in-user"
key_name="zam-encryption-key:stand-in-user"
org_key="plovets:org:$FAKE_URL:stand-in-org"

# nothing_stored: no token file, and no key or service token in the file store or the Secret
# Service.
nothing_stored() {
  local left
  left=$(find "$HOME/.plovets" -type f \( -name '*.token.enc' -o -path '*/keyring/*' \) 2>/dev/null)
  [ -z "$left" ] || fail "left on disk: $left"
  [ -z "$(secret_lookup "$user_service" "$key_name")" ] || fail "the encryption key is still stored"
  [ -z "$(secret_lookup "$user_service" "$org_key")" ] || fail "the service token is still stored"
}

# A login, then one without a reachable system keyring, then the Secret Service is back.
run_plovet login
expect_status 0
[ -n "$(secret_lookup "$user_service" "$key_name")" ] || fail "no encryption key in the Secret Service"
DBUS_SESSION_BUS_ADDRESS="$nobus" run_plovet login
expect_status 0
expect_out_contains "Logged in as user@example.test"
second_login_err=$ERR

run_plovet list
expect_status 0
run_plovet org logout --force
expect_status 0
expect_out_eq "✓ Removed all API tokens."
# The platform token still reads: the listing asks the account, which has no tokens left.
run_plovet org list
expect_status 0
expect_out_eq "No organizations found in config. Checking Zamrix account...
No authenticated organizations found.
Run 'plovet org auth' to authenticate."
run_plovet logout
expect_status 0
expect_out_contains "✓ Removed user user@example.test and all their tokens"
nothing_stored
# The key of the stored token may have been in the keyring the second login could not reach, so
# that login made no second key and said why.
[[ "$second_login_err" == *"Warning: Failed to store Zam token: failed to get encryption key: the key of the stored token may be in a keyring that did not answer"* ]] ||
  fail "the second login did not warn: $second_login_err"

# A configuration written by an older version, its tokens still in the file: acme without a
# recorded keyring key, beta with the bare name that version-0 files carried.
for mode in secret-service files; do
  export HOME="$WORK/home-$mode"
  mkdir -p "$HOME/.plovets"
  chmod 700 "$HOME/.plovets"
  cat >"$HOME/.plovets/plovets.json" <<JSON
{"version": "1", "urls": {"$FAKE_URL": {"url": "$FAKE_URL", "orgs": {
  "acme": {"name": "acme", "token": "acme/org_1/tok_1/acme-secret-value",
           "plovets": {"acme": {"name": "acme"}}},
  "beta": {"name": "beta", "keyring_key": "beta", "token": "beta/org_2/tok_2/beta-secret-value",
           "plovets": {"beta": {"name": "beta"}}}}}}}
JSON
  record_update_check
  if [ "$mode" = files ]; then export DBUS_SESSION_BUS_ADDRESS="$nobus"; fi

  run_plovet org list
  expect_status 0
  expect_out_contains "1. acme (via manual token)
  2. beta (via manual token)"
  expect_out_lacks "not accessible"
  ! grep -qF -- "-secret-value" "$HOME/.plovets/plovets.json" || fail "the tokens stayed in the file"
  for org in acme beta; do
    run_plovet list -o "$org"
    expect_status 0
  done

  run_plovet org logout --force
  expect_status 0
  expect_out_eq "✓ Removed all API tokens."
  left=$(grep -rlF -- "-secret-value" "$HOME" || true)
  [ -z "$left" ] || fail "a token is left on disk ($mode): $left"
  for service in plovets-cli plovets-cli:manual-tokens; do
    for org in acme beta; do
      for key in "$org" "plovets:org:$org" "plovets:org:$FAKE_URL:$org"; do
        [ -z "$(secret_lookup "$service" "$key")" ] || fail "$service/$key is still stored"
      done
    done
  done
done
# Tokens moved to the canonical key after their entries were written, by the lookup (the login's
# entry recording the name-only key) and by auth migrate (a hand-made one recording the bare
# name), are removed by org logout where they stand now; delta, with no token stored anywhere,
# is removed without being counted as a removed token.
export HOME="$WORK/home-moved" DBUS_SESSION_BUS_ADDRESS="$bus"
mkdir -p "$HOME"
record_update_check
run_plovet login
expect_status 0
user_file=$(ls "$HOME"/.plovets/users/*.json)
jq '.urls[].orgs["stand-in-org"].keyring_key = "plovets:org:stand-in-org"' "$user_file" >"$WORK/user.json"
mv "$WORK/user.json" "$user_file"
login_token=$(secret_lookup "$user_service" "$org_key")
[ -n "$login_token" ] || fail "the login stored no service token"
printf %s "$login_token" | secret-tool store --label=old service "$user_service" username "plovets:org:stand-in-org"
secret-tool clear service "$user_service" username "$org_key"
jq --arg u "$FAKE_URL" '.urls[$u].url = $u
  | .urls[$u].orgs.beta = {name: "beta", keyring_key: "beta", plovets: {beta: {name: "beta"}}}
  | .urls[$u].orgs.delta = {name: "delta", keyring_key: ("plovets:org:" + $u + ":delta"),
                            plovets: {delta: {name: "delta"}}}' \
  "$HOME/.plovets/plovets.json" >"$WORK/global.json"
mv "$WORK/global.json" "$HOME/.plovets/plovets.json"
printf %s "beta/org_2/tok_2/beta-secret-value" |
  secret-tool store --label=old service plovets-cli:manual-tokens username beta
run_plovet list
expect_status 0
[ -n "$(secret_lookup "$user_service" "$org_key")" ] || fail "the lookup did not move the login's token"
run_plovet auth migrate
expect_status 0
expect_out_contains "Migrated beta
    beta → plovets:org:$FAKE_URL:beta"
[ -n "$(secret_lookup plovets-cli:manual-tokens "plovets:org:$FAKE_URL:beta")" ] ||
  fail "auth migrate did not move beta's token"
run_plovet org logout --force
expect_status 0
expect_out_eq "✓ Removed 2 API token(s).
No API token was stored for delta; removed from the configuration only."
for org in stand-in-org beta delta; do
  for service in "$user_service" plovets-cli:manual-tokens plovets-cli; do
    for key in "$org" "plovets:org:$org" "plovets:org:$FAKE_URL:$org"; do
      [ -z "$(secret_lookup "$service" "$key")" ] || fail "$service/$key is still stored"
    done
  done
done
run_plovet org logout --force
expect_out_eq "No API tokens to remove."

# The oldest configuration, config.json: brought forward at the first start, it keeps every member
# but the tokens, which the keyring holds from then on; org logout removes those too.
export HOME="$WORK/home-oldest"
mkdir -p "$HOME/.plovets"
chmod 700 "$HOME/.plovets"
cat >"$HOME/.plovets/config.json" <<JSON
{"current_org": "acme", "last_version_check": "$(date -u +%Y-%m-%dT%H:%M:%SZ)",
 "orgs": {"acme": {"name": "acme", "url": "$FAKE_URL", "token": "acme/org_1/tok_1/acme-secret-value"}}}
JSON
run_plovet org list
expect_status 0
expect_out_contains "1. acme (via manual token)"
expect_out_lacks "not accessible"
left=$(grep -rlF -- "-secret-value" "$HOME" || true)
[ -z "$left" ] || fail "a token is left in clear text: $left"
jq -e --arg u "$FAKE_URL" '.current_org == "acme" and .orgs.acme == {name: "acme", url: $u}' \
  "$HOME/.plovets/config.json" >/dev/null || fail "config.json lost more than its token: $(cat "$HOME/.plovets/config.json")"
run_plovet org logout --force
expect_status 0
expect_out_eq "✓ Removed all API tokens."
[ -z "$(secret_lookup plovets-cli:manual-tokens "plovets:org:$FAKE_URL:acme")" ] ||
  fail "acme's token is still stored"

# A Secret Service that does not answer (stopped): the token lookup and the logout say so, and
# after how long, instead of "no token found" or "removed"; the logout succeeds once it is back.
export HOME="$WORK/home-stuck" DBUS_SESSION_BUS_ADDRESS="$bus"
mkdir -p "$HOME"
record_update_check
run_plovet login
expect_status 0
keyring_pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets |
  awk '/uint32/ {print $2}')
[ -n "$keyring_pid" ] || fail "no process owns the Secret Service name"
kill -STOP "$keyring_pid"
trap 'kill -CONT "$keyring_pid" 2>/dev/null || true; e2e_cleanup' EXIT
run_plovet list
expect_status 1
expect_err_contains "system keyring did not answer within 10s"
[[ "$ERR" != *"no token found"* && "$ERR" != *"plovet login"* ]] || fail "reported as a missing token: $ERR"
run_plovet org logout --force
expect_status 1
expect_err_contains "could not be removed from the system keyring (system keyring did not answer within 10s)"
expect_out_lacks "Removed all API tokens"
kill -CONT "$keyring_pid"
[ -n "$(secret_lookup "$user_service" "$org_key")" ] || fail "the token went while the keyring did not answer"
run_plovet org logout --force
expect_status 0
expect_out_eq "✓ Removed all API tokens."
[ -z "$(secret_lookup "$user_service" "$org_key")" ] || fail "the service token is still stored"

echo PASS

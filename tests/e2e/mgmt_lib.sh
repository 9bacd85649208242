# tests/e2e/mgmt_lib.sh: what the management tests share, sourced after lib.sh.
#
#   mgmt_setup                 # stand-in with an admin secret; organisation "acme" with a token
#   stand_in_admin POST plovets/box/status '{"status":"running"}'
#   requests_of DELETE /v1/plovets/box   # the matching request log entries, one JSON per line

# mgmt_setup: starts the stand-in and configures the organisation "acme" at it, its service token
# in the file keyring (the tests run without a desktop keyring). PLOVET_URL stays set, as for
# anyone who uses a service other than the default one.
mgmt_setup() {
  start_fake --admin-secret-file "$WORK/secret"
  ADMIN_SECRET=$(cat "$WORK/secret")
  mkdir -p "$HOME/.plovets/keyring/plovets-cli-manual-tokens"
  chmod 700 "$HOME/.plovets" "$HOME/.plovets/keyring" "$HOME/.plovets/keyring/plovets-cli-manual-tokens"
  printf '%s' "qz7_e2e_acme_token" >"$HOME/.plovets/keyring/plovets-cli-manual-tokens/e2e-acme"
  chmod 600 "$HOME/.plovets/keyring/plovets-cli-manual-tokens/e2e-acme"
  printf '{"version": "1", "urls": {"%s": {"url": "%s", "orgs": {"acme": {"name": "acme", "keyring_key": "e2e-acme"}}}}}' \
    "$FAKE_URL" "$FAKE_URL" >"$HOME/.plovets/plovets.json"
  record_update_check
}

# stand_in_admin METHOD PATH [BODY]: one call of the stand-in's administration route.
stand_in_admin() {
  curl -sS -X "$1" -H "X-Stand-In-Secret: $ADMIN_SECRET" ${3:+-d "$3"} "$FAKE_URL/_stand-in/$2"
}

# requests_of METHOD PATH: request log entries with that method whose target (without the
# query) is PATH, one compact JSON object per line.
requests_of() {
  stand_in_admin GET requests |
    jq -c --arg m "$1" --arg p "$2" '.[] | select(.method == $m and (.target | split("?")[0]) == $p)'
}

# tracked_names: the plovet names the tracking file holds for acme at the stand-in.
tracked_names() {
  local f="$HOME/.plovets/known_plovets.json"
  [ -f "$f" ] || return 0
  jq -r --arg u "$FAKE_URL" '
    .plovets // {} | to_entries[] |
    select([.value[]? | select(.organization == "acme" and .url == $u)] | length > 0) | .key' "$f" | sort
}

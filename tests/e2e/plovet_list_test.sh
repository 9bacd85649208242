#!/usr/bin/env bash
# list, info, config, config update, url, url update and use as a user meets them, against the
# stand-in: what the terminal shows, what a pipe gets and what reached the service.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/mgmt_lib.sh"
e2e_setup
mgmt_setup

# An empty organisation: a pipe gets nothing, a terminal gets the "No plovets" line.
run_plovet list
expect_status 0
expect_out_eq ""
NO_COLOR=1 run_pty --cols 100 -- "$PLOVET" list
expect_status 0
expect_out_contains "No plovets found in organization acme"
NO_COLOR=1 run_pty --cols 100 -- "$PLOVET" list --prefix dev
expect_out_contains "No plovets found with prefix 'dev' in organization acme"

run_plovet create box --skip-console --label env:dev
expect_status 0
run_plovet create web --skip-console
expect_status 0
stand_in_admin POST plovets/web/status '{"status":"running"}' >/dev/null

# Piped: the names only, no escape sequences; --watch on a pipe is the plain list.
run_plovet list
expect_status 0
expect_out_eq "box
web"
run_plovet ls --watch
expect_out_eq "box
web"
[[ "$OUT" != *$'\e'* ]] || fail "escape sequence in piped output"
run_plovet list extra
expect_status 2
expect_err_contains "unexpected argument 'extra'"

# A terminal: the summary line with the service's counts and the table with each state.
rm -f "$HOME/.plovets/known_plovets.json"
NO_COLOR=1 run_pty --cols 100 -- "$PLOVET" list
expect_status 0
expect_out_contains "acme: 1 / 10 running 0 / 10 warm (2 total)"
expect_out_contains "NAME"
expect_out_contains "LAST RUNNING"
grep -a 'box' "$OUT_FILE" | grep -q 'created' || fail "box row without its state"
grep -a 'web' "$OUT_FILE" | grep -q 'running' || fail "web row without its state"
# The full listing on a terminal brought the tracking file up to date; a prefix listing, which
# shows only some of the organisation's plovets, changes nothing.
[ "$(tracked_names | tr '\n' ' ')" = "box web " ] || fail "tracking after list: $(tracked_names)"
NO_COLOR=1 run_pty --cols 100 -- "$PLOVET" list --prefix b
expect_status 0
expect_out_contains "box"
[ "$(tracked_names | tr '\n' ' ')" = "box web " ] ||
  fail "tracking after list --prefix b: $(tracked_names)"

# config and info show the defaults of a plovet without URL settings.
run_plovet config box
expect_status 0
expect_out_eq "url-auth:       plovet
private-access: admins
labels:   env:dev"
run_plovet info box
expect_status 0
expect_out_eq "No URL available for plovet box
Labels: env:dev"

# config update: refused before any request, then one PUT with exactly what was given.
stand_in_admin DELETE requests >/dev/null
run_plovet config update box
expect_status 2
expect_err_contains "at least one of --url-auth, --private-access, --label, or --clear-labels is required"
run_plovet config update box --url-auth public --private-access admins
expect_status 2
expect_err_contains '--private-access only applies when --url-auth is "plovet" (private URLs)'
run_plovet config update box --url-auth bogus
expect_status 2
expect_err_contains 'must be "public" or "plovet"'
[ -z "$(requests_of PUT /v1/plovets/box)" ] || fail "a refused update reached the service"
run_plovet config update box -s other --url-auth plovet --private-access org_users \
  --clear-labels --label env:staging --label a,b
expect_status 0
expect_out_eq "Updated box"
body=$(requests_of PUT /v1/plovets/box | jq -c '.body | fromjson')
[ "$body" = '{"url_settings":{"auth":"plovet","private_access":"org_users"},"labels":["env:staging","a,b"],"clear_labels":true}' ] ||
  fail "update body: $body"
run_plovet config box
expect_out_eq "url-auth:       plovet
private-access: org_users
labels:   env:staging, a,b"

# url update (deprecated): default means plovet; the notice goes to standard error.
run_plovet url update -a public -s box
expect_status 0
expect_err_contains 'Command "update" is deprecated, use '"'"'plovet config update --url-auth'"'"' instead'
expect_out_contains "Updated URL settings for plovet box
Auth: public"
run_plovet info box
expect_out_eq "No URL available for plovet box
Labels: env:staging, a,b"
run_plovet url update -s box
expect_status 1
expect_err_contains 'required flag(s) "auth" not set'
run_plovet url update -a default -s box
expect_out_contains "Auth: plovet"
run_plovet url -s box
expect_status 0
expect_out_eq "No URL available for plovet box"

# use writes .plovet here; later commands resolve to box without -s.
run_plovet info
expect_status 1
expect_err_contains "plovet name required: use -s flag or create a .plovet file"
run_plovet use box
expect_status 0
expect_out_eq "✓ Now using plovet box from organization acme

Other commands in this directory will use this plovet by default.
To unset, run: plovet use --unset"
[ "$(jq -r '.organization + "/" + .plovet' .plovet)" = "acme/box" ] || fail ".plovet: $(cat .plovet)"
run_plovet config
expect_status 0
expect_out_contains "labels:   env:staging, a,b"
mkdir -p sub && (cd sub && run_plovet info && [ "$STATUS" = 0 ]) || fail "info in a subdirectory"
run_plovet use --unset
expect_status 0
expect_out_eq "✓ Removed .plovet file from current directory"
run_plovet use --unset
expect_status 1
expect_err_eq "Error: no .plovet file found in the current directory"

echo "ok"

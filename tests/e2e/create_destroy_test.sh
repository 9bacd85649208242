#!/usr/bin/env bash
# create and destroy as a user meets them, against the stand-in: the card, the tracking file,
# the console hand-over on a terminal, the confirmation and what reached the service.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/mgmt_lib.sh"
e2e_setup
mgmt_setup

# create --skip-console: the done line, the card with this service's URL and no token.
run_plovet create box --skip-console --label a,b --label c
expect_status 0
[[ "$OUT" =~ ^"✓ Created box plovet in "[0-9]+\.[0-9]s$'\n\n' ]] || fail "done line: $OUT"
expect_out_contains "# Try creating a Plovet with the API:"
expect_out_contains "\$ curl -X POST $FAKE_URL/v1/plovets \\"
expect_out_contains '  -H "Authorization: Bearer $PLOVET_TOKEN" \'
expect_out_contains "  -d '{\"name\":\"box\"}'"
expect_out_lacks "qz7_e2e_acme_token"
body=$(requests_of POST /v1/plovets | jq -c '.body | fromjson')
[ "$body" = '{"name":"box","labels":["a,b","c"]}' ] || fail "create body: $body"
# The tracking write finishes before the process ends.
[ "$(tracked_names)" = "box" ] || fail "tracking after create: $(tracked_names)"

# Names are trimmed before they are checked and sent; rule violations never reach the service.
run_plovet create "  web  " --skip-console
expect_status 0
expect_out_contains "Created web plovet"
run_plovet create "   " --skip-console
expect_status 1
expect_err_eq "Error: plovet name must not be empty"
run_plovet create ab --skip-console
expect_status 1
expect_err_eq "Error: plovet name must be at least 3 characters"
run_plovet create one two
expect_status 2
expect_err_contains "unexpected argument 'two'"
[ "$(requests_of POST /v1/plovets | wc -l)" = 2 ] || fail "refused names reached the service"

# The service's refusal: the failed step line, then the error.
run_plovet create box --skip-console
expect_status 1
expect_out_contains "✗ Error creating plovet: "
expect_err_contains "Error: "
# A rate limit: the explanation instead of the step line.
stand_in_admin POST answers '{"method":"POST","path":"/v1/plovets","status":429,"headers":{"Retry-After":"30"},"body":"{\"error\":\"rate_limited\",\"message\":\"Too many plovets\"}"}' >/dev/null
run_plovet create rated --skip-console
expect_status 1
expect_out_lacks "Error creating plovet"
expect_out_contains "Too many plovets"

# On a terminal without --skip-console, create hands over to the console. This stand-in runs no
# commands, so the console program's exec ends with the 126 it answers.
NO_COLOR=1 run_pty --cols 100 --timeout 30 -- "$PLOVET" create tty-box
expect_status 126
expect_out_contains "Created tty-box plovet"
expect_out_contains "Connecting to console..."
expect_out_contains $'\e]0;tty-box: /.plovet/bin/plovet-console\e\\'
# Standard output redirected: no console even on a terminal's input.
NO_COLOR=1 run_pty --cols 100 -- bash -c "\"$PLOVET\" create piped-box >\"$WORK/piped.out\""
expect_status 0
grep -q "Connecting to console" "$WORK/piped.out" && fail "console offered to a redirected output"

# destroy: -s and the argument must agree; nothing reaches the service otherwise.
stand_in_admin DELETE requests >/dev/null
run_plovet destroy box -s other
expect_status 1
expect_err_eq "Error: plovet name specified both as argument (box) and with -s flag (other)"
# Without a terminal to confirm on it refuses; the plovet stays.
run_plovet use box
run_plovet destroy box
expect_status 1
expect_err_contains "confirmation cancelled"
[ -z "$(requests_of DELETE /v1/plovets/box)" ] || fail "destroy without confirmation reached the service"
# On a terminal: the announcement and the question; No keeps everything.
NO_COLOR=1 run_pty --cols 100 --expect "Destroy plovet box?" --send 'n' -- "$PLOVET" destroy box
expect_status 0
expect_out_contains "acme: About to destroy plovet box"
expect_out_contains "Cancelled."
[ -z "$(requests_of DELETE /v1/plovets/box)" ] || fail "a No answer reached the service"
# Yes: deleted at the service, dropped from the tracking file, the .plovet binding removed.
NO_COLOR=1 run_pty --cols 100 --expect "Destroy plovet box?" --send 'y' -- "$PLOVET" destroy box
expect_status 0
expect_out_contains "Plovet box destroyed successfully."
[ "$(requests_of DELETE /v1/plovets/box | wc -l)" = 1 ] || fail "no DELETE reached the service"
run_plovet info box
expect_status 1
expect_err_contains "not found"
[ ! -e .plovet ] || fail ".plovet still in place"
tracked_names | grep -qx box && fail "box still tracked"
# --force never asks; a .plovet naming another plovet stays.
run_plovet use web
run_plovet destroy --force tty-box
expect_status 0
expect_out_eq "acme: About to destroy plovet tty-box


✓ Plovet tty-box destroyed successfully."
[ "$(jq -r .plovet .plovet)" = "web" ] || fail "the binding of another plovet was removed"
# A .plovet in a parent directory that names the plovet is the one removed.
mkdir -p deep/er
(cd deep/er && run_plovet destroy --force && [ "$STATUS" = 0 ]) || fail "destroy from a subdirectory"
[ ! -e .plovet ] || fail "the parent's matching .plovet stayed"
# A .plovet naming a plovet of the same name in another organisation is not the destroyed one's.
printf '{"organization": "other", "plovet": "piped-box"}' >.plovet
run_plovet destroy --force -o acme piped-box
expect_status 0
expect_out_contains "Plovet piped-box destroyed successfully."
[ "$(requests_of DELETE /v1/plovets/piped-box | wc -l)" = 1 ] || fail "piped-box was not deleted"
[ "$(jq -r '.organization + "/" + .plovet' .plovet)" = "other/piped-box" ] ||
  fail "the binding of another organisation's plovet was removed"
rm .plovet

# Without PLOVET_URL a tracked plovet is found at the URL it was created at, not at the default
# service, which this configuration does not hold.
run_plovet create far --skip-console
expect_status 0
stand_in_admin DELETE requests >/dev/null
(
  unset PLOVET_URL
  run_plovet destroy --force far
  expect_status 0
  expect_out_contains "acme: About to destroy plovet far"
  expect_out_contains "Plovet far destroyed successfully."
)
[ "$(requests_of DELETE /v1/plovets/far | wc -l)" = 1 ] || fail "the DELETE of far did not reach the stand-in"
tracked_names | grep -qx far && fail "far still tracked"

echo "ok"

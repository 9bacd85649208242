#!/usr/bin/env bash
# The update notice as a user sees it: standard error on a terminal, the stand-in's release store
# publishing another version. Shown after a successful command, once a day; never after a failure,
# without a terminal, or later than its bound when the store is slow.
source "$(dirname "$0")/lib.sh"
e2e_setup
# A user's first run: no check recorded yet.
rm -f "$HOME/.plovets/plovets.json"

# run_term args...: plovet with standard error on a pseudo-terminal and standard output in
# $WORK/stdout; what the terminal showed (carriage returns dropped) in $OUT.
run_term() {
  run_pty -- bash -c 'out=$1; shift; exec "$@" >"$out"' _ "$WORK/stdout" "$PLOVET" "$@"
  OUT=$(printf '%s' "$OUT" | tr -d '\r')
}

start_fake --release 9.9.9
export PLOVET_RELEASE_URL="$FAKE_URL/client"
run_plovet --version
version=$(sed -E 's/^plovet version ([^ ]+) .*/\1/' <<<"$OUT")
[ -n "$version" ] || fail "no version in: $OUT"

# A successful command on a terminal: the notice in colour after the command's own output.
run_term --no-pager help
expect_status 0
grep -q '^plovet - ' "$WORK/stdout" || fail "the command's output is missing"
printf -v want '\n\e[33mUpgrade available\e[0m (%s \u2192 9.9.9)\nRun '"'"'\e[36m%s upgrade\e[0m'"'"' to update' \
  "$version" "$PLOVET"
expect_out_eq "$want"
grep -q '^GET /client/latest 200$' "$WORK/fake.err" || fail "no pointer request: $(cat "$WORK/fake.err")"
grep -q '^GET /client/9.9.9/manifest.json 200$' "$WORK/fake.err" || fail "no manifest request"
grep -q '"latest_version": "9.9.9"' "$HOME/.plovets/plovets.json" || fail "check not recorded"
grep -q '"last_version_check": "' "$HOME/.plovets/plovets.json" || fail "check time not recorded"

# Checked less than a day ago: nothing is asked and nothing is shown.
requests=$(wc -l <"$WORK/fake.err")
run_term --no-pager help
expect_status 0
expect_out_eq ""
[ "$(wc -l <"$WORK/fake.err")" = "$requests" ] || fail "the store was asked again"

# Forced checks from here on.
export UPGRADE_CHECK=true

# A failed command: its error only.
run_term --no-pager help no-such-topic
expect_status 1
expect_out_eq 'Error: no help available for "no-such-topic"'

# Standard error not a terminal: nothing.
run_plovet --no-pager help
expect_status 0
expect_err_eq ""

# A terminal without colours.
TERM=dumb run_term --no-pager help
expect_status 0
printf -v want '\nUpgrade available (%s \u2192 9.9.9)\nRun '"'"'%s upgrade'"'"' to update' "$version" \
  "$PLOVET"
expect_out_eq "$want"

# A store that answers after 30 s: the command ends after the notice's 3 s bound at most (the
# loose limit allows for a loaded machine), shows nothing and records nothing.
kill "$FAKE_PID"
wait "$FAKE_PID" 2>/dev/null || true
rm -f "$HOME/.plovets/plovets.json"
start_fake --release 9.9.9 --release-delay 30000
export PLOVET_RELEASE_URL="$FAKE_URL/client"
start=$(date +%s%N)
run_term --no-pager help
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
expect_status 0
expect_out_eq ""
[ "$elapsed_ms" -lt 20000 ] || fail "the command took ${elapsed_ms} ms"
! grep -q latest_version "$HOME/.plovets/plovets.json" || fail "a check was recorded"
echo ok

#!/usr/bin/env bash
# api through the real curl against the stand-in: the answer on standard output, the notes on
# standard error, curl's exit status mirrored, and the token never on curl's command line or in
# its environment while it runs.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --admin-secret-file "$WORK/secret"
token=qz7_e2e_api_token_do_not_show
use_token "$token"
admin() { curl -sS -H "X-Stand-In-Secret: $(cat "$WORK/secret")" "$@"; }
curl -sS -H "Authorization: Bearer $token" -d '{"name":"box"}' "$PLOVET_URL/v1/plovets" >/dev/null

run_plovet api /v1/plovets
expect_status 0
[ "$(jq -r '.plovets[].name' <<<"$OUT")" = box ] || fail "no plovet list on stdout"
# The token's organisation has no name and no plovet is named: nothing to name but the URL.
[[ "$ERR" != *"Calling API:"* ]] || fail "an empty Calling API line: $ERR"
expect_err_contains "URL: $PLOVET_URL/v1/plovets"
log=$(admin "$PLOVET_URL/_stand-in/requests")
[ "$(jq -r '[.[] | select(.target == "/v1/plovets" and .method == "GET")][-1].headers[]
  | select(.name == "Authorization") | .value' <<<"$log")" = "Bearer <redacted>" ] ||
  fail "the header did not reach the stand-in"

# A plovet's own path; curl options after "--"; curl's status mirrored with nothing added.
run_plovet api -s box checkpoints -- -f -X GET
expect_status 0
expect_err_contains "URL: $PLOVET_URL/v1/plovets/box/checkpoints"
run_plovet api /v1/plovets/nope -- -f -s
expect_status 22
[[ "$ERR" != *Error* ]] || fail "the program added an error of its own"
run_plovet api /v1/plovets -X GET
expect_status 0
expect_err_contains 'Warning: passing flags to curl without "--" is deprecated'

# A .plovet file in a parent directory names the plovet, on standard error only.
mkdir -p "$WORK/cwd/proj/sub"
printf '{"plovet": "box"}' >"$WORK/cwd/proj/.plovet"
(cd "$WORK/cwd/proj/sub" && run_plovet api /checkpoints && printf '%s' "$STATUS" >"$WORK/st")
[ "$(cat "$WORK/st")" = 0 ] || fail "api with .plovet"
grep -q "^Using box (from .*/proj/.plovet)$" "$ERR_FILE" || fail "no .plovet note on stderr"
grep -q "Using" "$OUT_FILE" && fail "the .plovet note reached stdout"

# While curl runs (held reading its request body from a FIFO), neither its command line, its
# environment nor the process list holds the token.
mkfifo "$WORK/body"
"$PLOVET" api /v1/plovets -- -d @"$WORK/body" >"$WORK/held.out" 2>"$WORK/held.err" &
ppid=$!
child_of() { ps -o pid= --ppid "$1" | grep -q .; }
eventually child_of "$ppid" || fail "curl did not start"
cpid=$(ps -o pid= --ppid "$ppid" | tr -d ' ' | head -n1)
tr '\0' ' ' <"/proc/$cpid/cmdline" >"$WORK/cmdline"
grep -q -- "-H @/dev/fd/3" "$WORK/cmdline" || fail "curl's command line: $(cat "$WORK/cmdline")"
grep -q "$token" "$WORK/cmdline" && fail "token on curl's command line"
tr '\0' '\n' <"/proc/$cpid/environ" | grep -q "$token" && fail "token in curl's environment"
ps -eo args >"$WORK/ps"
grep -q "$token" "$WORK/ps" && fail "token in the process list"
printf '{"name":"held"}' >"$WORK/body"
wait "$ppid" || fail "held call failed: $(cat "$WORK/held.err")"
grep -q '"held"' "$WORK/held.out" || fail "held call answer: $(cat "$WORK/held.out")"

# A token with a line break would inject header lines; curl missing is named.
PLOVET_TOKEN=$'qz7_a\r\nX-Evil: 1' run_plovet api /v1/plovets
expect_status 1
expect_err_contains "line break"
mkdir "$WORK/nocurl"
ln -s "$(command -v cat)" "$WORK/nocurl/cat"
PATH="$WORK/nocurl" run_plovet api /v1/plovets
expect_status 1
expect_err_eq "Error: curl is not installed. Please install curl to use this command."
run_plovet api
expect_status 2
expect_err_contains "Error: api requires a path argument"
echo "api: ok"

#!/usr/bin/env bash
# `plovet exec` and the local end of its streams: a standard descriptor that is closed, output
# that cannot be written, and the end of input that is no terminal in a terminal session. Every
# run is bounded: a run that does not end fails the test with status 124.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands
use_token
create_plovet box
api() { curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" "$@"; }
# The sessions of box whose command holds $1.
sessions_with() {
  api "$PLOVET_URL/v1/plovets/box/exec" |
    jq --arg c "$1" '[.sessions[] | select(.command | contains($c))] | length'
}
no_session_with() { [ "$(sessions_with "$1")" = 0 ]; }
# run_shell SNIPPET: runs the bash SNIPPET with stdout and stderr in $OUT_FILE and $ERR_FILE
# (unless it redirects them itself) and standard input the test's; status in $STATUS, 124 when it
# did not end.
run_shell() {
  set +e
  timeout -k 5 60 bash -c "$1" >"$OUT_FILE" 2>"$ERR_FILE"
  STATUS=$?
  set -e
  OUT=$(cat "$OUT_FILE")
  ERR=$(cat "$ERR_FILE")
}

# A closed standard descriptor is no descriptor of the program's own: the remote command sees
# the end of its input at once, and output meant for a closed descriptor goes nowhere (enough of
# it that a descriptor of the program's own in its place would show), with --http-post too.
for mode in "" --http-post; do
  while IFS='|' read -r redirect want_out want_err; do
    run_shell "exec \"\$PLOVET\" exec $mode -s box -- sh -c 'cat; yes out | head -c 100000; yes err | head -c 100000 >&2' $redirect"
    expect_status 0
    [ "$(wc -c <"$OUT_FILE") $(wc -c <"$ERR_FILE")" = "$want_out $want_err" ] ||
      fail "with $redirect $mode: $(wc -c <"$OUT_FILE") bytes of output, $(wc -c <"$ERR_FILE") of errors"
  done <<CASES
<&-|100000|100000
>&- </dev/null|0|100000
2>&- </dev/null|100000|0
CASES
done
# file edit reads no descriptor of its own in place of a closed input, and ends.
api -X PUT --data-binary $'Welcome\n' \
  "$PLOVET_URL/v1/plovets/box/fs/write?mkdirParents=true&mode=0644&path=/etc/motd&workingDir=/" \
  >/dev/null
run_shell 'EDITOR=true exec "$PLOVET" file edit box:/etc/motd <&-'
[ "$STATUS" != 124 ] || fail "file edit with standard input closed did not end"
[[ "$ERR" != *"reading stdin"* ]] || fail "file edit read a descriptor of its own: $ERR"

# Output that cannot be written ends the run with status 1 and says what failed (on standard
# error, when that can be written), and ends the remote command, which would run for ever; a
# reader that goes away still ends it quietly with 141.
for mode in "" --http-post; do
  while IFS='|' read -r stream redirect want_err; do
    run_shell "exec \"\$PLOVET\" exec $mode -s box -- sh -c 'while :; do echo $stream-$mode >&$stream; sleep 0.05; done' $redirect </dev/null"
    expect_status 1
    expect_err_eq "$want_err"
    wait_until no_session_with "echo $stream-$mode"
  done <<CASES
1|>/dev/full|Error: write stdout: no space left on device
2|2>/dev/full|
CASES
  run_shell "\"\$PLOVET\" exec $mode -s box -- yes </dev/null | head -c 3; exit \${PIPESTATUS[0]}"
  expect_status 141
  expect_out_eq "y
y"
  expect_err_eq ""
done

# --tty with input that is no terminal: the end of that input reaches the remote terminal's
# reader, as the end-of-file key would, after a last line with its line end and without one; the
# session is gone afterwards. (The remote terminal echoes the input before cat writes it.)
tty_case() { # input wanted-end-of-output (carriage returns left out)
  run_shell "printf '$1' | \"\$PLOVET\" exec --tty -s box -- cat"
  expect_status 0
  [[ "$(tr -d '\r' <<<"$OUT")" == *"$2" ]] || fail "the remote terminal showed: $(printf '%q' "$OUT")"
}
tty_case 'hello\n' $'hello\nhello'
tty_case 'hello' 'hellohello'
no_session_with cat || fail "a terminal session stayed: $(api "$PLOVET_URL/v1/plovets/box/exec")"
echo PASS

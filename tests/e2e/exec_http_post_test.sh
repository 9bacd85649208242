#!/usr/bin/env bash
# `plovet exec --http-post`: one POST carries standard input up and the framed output down. Bytes
# and the remote status arrive intact, several frames merged into one chunk are refused as the
# protocol error they are with nothing written in the wrong place, an answer cut off mid-body is
# not sent a second time and keeps the output it brought, and neither errors nor the request log
# show the --env values.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands --admin-secret-file "$WORK/admin-secret"
use_token
create_plovet box
admin_put() { # PATH JSON
  curl -sS -X PUT -H "X-Stand-In-Secret: $(cat "$WORK/admin-secret")" -d "$2" "$PLOVET_URL$1" \
    >/dev/null
}
post_requests() {
  admin_get /_stand-in/exec/http-post | python3 -c 'import json,sys; print(json.load(sys.stdin)["requests"])'
}

# 1 MiB through cat comes back byte for byte, with the remote status.
head -c 1048576 /dev/urandom >"$WORK/in.bin"
set +e
"$PLOVET" exec --http-post -s box -- sh -c 'cat; exit 4' <"$WORK/in.bin" >"$WORK/out.bin" \
  2>"$ERR_FILE"
STATUS=$?
set -e
ERR=$(cat "$ERR_FILE")
expect_status 4
cmp -s "$WORK/in.bin" "$WORK/out.bin" || fail "output differs from the input ($(stat -c %s "$WORK/out.bin") bytes)"
[ -z "$ERR" ] || fail "unexpected errors: $ERR"

# Standard error and the query the service received.
run_plovet exec --http-post -s box --dir /home/plovet --env A=1 -- sh -c 'echo out; echo err >&2; exit 0'
expect_status 0
expect_out_eq "out"
expect_err_eq "err"
targets=$(admin_get /_stand-in/requests | jq -r '.[] | select(.method == "POST") | .target')
want='/v1/plovets/box/exec?cmd=sh&cmd=-c&cmd=echo+out%3B+echo+err+%3E%262%3B+exit+0&dir=%2Fhome%2Fplovet&env=A%3D1&path=sh&stdin=true'
grep -qxF -- "$want" <<<"$targets" || fail "query not as expected: $(tail -n1 <<<"$targets")"

# Frames merged into one chunk cannot be told apart: none of them is written (no error output
# lands on standard output), the status is not taken from them, and the protocol error says why.
admin_put /_stand-in/exec/http-post '{"coalesce": true}'
run_plovet exec --http-post -s box -- sh -c 'echo out1; echo err1 >&2; echo out2; exit 3'
expect_status 1
expect_out_eq ""
expect_err_eq "Error: protocol error: several frames came in one chunk (the exit status inside an output chunk), so the output cannot be told apart"

# A connection cut off after the answer began is not retried: the command ran already.
admin_put /_stand-in/exec/http-post '{"reset_after_frames": 1}'
before=$(post_requests)
run_plovet exec --http-post -s box -- sh -c 'echo one; sleep 0.3; echo two; exit 3'
expect_status 1
expect_out_eq "one"
expect_err_contains "Error: "
after=$(post_requests)
[ "$after" = $((before + 1)) ] || fail "the request was sent $((after - before)) times"
# Output that ends like an exit frame, cut off before the next frame: it is written whole.
set +e
"$PLOVET" exec --http-post -s box -- sh -c 'printf "a\003\005"; sleep 0.3; echo two; exit 3' \
  </dev/null >"$WORK/held.out" 2>"$ERR_FILE"
STATUS=$?
set -e
expect_status 1
[ "$(od -An -tx1 "$WORK/held.out" | tr -d ' \n')" = 610305 ] ||
  fail "held-back output: $(od -An -tx1 "$WORK/held.out")"
admin_put /_stand-in/exec/http-post '{}'

# A failure before any answer names the URL without its query, so no --env value shows.
PLOVET_URL="http://127.0.0.1:$(free_port)" PLOVET_EXEC_MAX_RETRIES=1 \
  run_plovet exec --http-post -s box --env SECRET=hunter2 -- true
expect_status 1
expect_err_contains "/v1/plovets/box/exec"
[[ "$ERR" != *hunter2* && "$ERR" != *SECRET* ]] || fail "the error shows the environment: $ERR"

# A terminal is refused.
run_plovet exec --http-post --tty -s box -- true
expect_status 1
expect_err_contains "-http-post is not supported with -tty"
echo PASS

#!/usr/bin/env bash
# The stand-in executable as a local service, driven with curl and its own WebSocket client:
# a plovet's files and commands share one world, terminal sessions survive a dropped connection
# and are attached again, kill and checkpoints act for real, unknown plovets get 404, and the
# administration route scripts one-shot answers and reads the request log.
set -euo pipefail
fake=$1
ws=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- stand-in stderr:" >&2
  cat "$work/fake.err" >&2 || true
  exit 1
}
expect_eq() { [ "$1" = "$2" ] || fail "$3: got [$1], want [$2]"; }
expect_has() { [[ "$1" == *"$2"* ]] || fail "$3: [$1] lacks [$2]"; }
expect_lacks() { [[ "$1" != *"$2"* ]] || fail "$3: [$1] has [$2]"; }
wait_for() { # command... ; polls for up to E2E_WAIT (60) seconds, a bound that only catches hangs
  local deadline=$((SECONDS + ${E2E_WAIT:-60}))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

token=e2e-token
"$fake" --run-commands --data-dir "$work/data" --admin-secret-file "$work/secret" \
  --detach-grace 60s >"$work/fake.out" 2>"$work/fake.err" &
pids+=($!)
wait_for test -s "$work/fake.out" || fail "no URL line"
url=$(head -n1 "$work/fake.out")
wsurl="ws${url#http}"
secret=$(cat "$work/secret")
[ "$(stat -c %a "$work/secret")" = 600 ] || fail "secret file is not 0600"
expect_lacks "$(cat "$work/fake.err")" "$secret" "the secret stays off stderr with a file"

api() { curl -sS -H "Authorization: Bearer $token" "$@"; }
status() { curl -s -o /dev/null -w '%{http_code}' -H "Authorization: Bearer $token" "$@"; }
admin() { curl -sS -H "X-Stand-In-Secret: $secret" "$@"; }
wsc() { "$ws" --token "$token" --timeout 20 "$@"; }
put_file() { # remote path, content
  api -X PUT --data-binary "$2" \
    "$url/v1/plovets/box/fs/write?mkdirParents=true&mode=0644&path=$1&workingDir=/home/plovet" \
    >/dev/null
}

# A plovet, a file pushed by relative path, and a command that reads it by relative path.
expect_eq "$(status -d '{"name":"box"}' "$url/v1/plovets")" 201 "create"
put_file notes.txt "version one"
out=$(wsc --exec "$wsurl/v1/plovets/box/exec?cmd=cat&cmd=notes.txt&path=cat&stdin=false" 2>/dev/null)
expect_eq "$out" "version one" "cat by relative path"
# The command's "/" is the plovet's: an absolute path names the same file.
out=$(wsc --exec "$wsurl/v1/plovets/box/exec?cmd=cat&cmd=%2Fhome%2Fplovet%2Fnotes.txt&path=cat&stdin=false" 2>/dev/null)
expect_eq "$out" "version one" "cat by absolute path"
set +e
wsc --exec "$wsurl/v1/plovets/box/exec?cmd=sh&cmd=-c&cmd=exit+7&path=sh&stdin=false" 2>/dev/null
rc=$?
set -e
expect_eq "$rc" 7 "remote exit status"

# A terminal session that writes once a file appears.
script='echo started; while [ ! -e /tmp/go ]; do sleep 0.05; done; echo written-while-detached; while read l; do echo "got:$l"; done'
q="cmd=sh&cmd=-c&cmd=$(printf %s "$script" | jq -sRr @uri)&path=sh&stdin=true&tty=true"
wsc --exec "$wsurl/v1/plovets/box/exec?$q" >"$work/t1.out" 2>"$work/t1.err" &
t1=$!
pids+=($t1)
wait_for grep -q started "$work/t1.out" || fail "terminal session did not start"
id=$(sed -n 's/^session: //p' "$work/t1.err")
[[ "$id" =~ ^[0-9]+$ ]] || fail "session ID [$id] is not a number"
list=$(api "$url/v1/plovets/box/exec")
expect_eq "$(jq -r ".sessions[] | select(.id == $id) | [.tty, .is_active, .workdir] | @tsv" <<<"$list")" \
  "$(printf 'true\ttrue\t/home/plovet')" "listed session"

# Dropped through the administration route: the client sees its connection end.
expect_eq "$(admin -X POST "$url/_stand-in/exec/drop" | jq .dropped)" 1 "dropped connections"
set +e
wait "$t1"
rc=$?
set -e
expect_eq "$rc" 3 "client of the dropped connection"
expect_eq "$(api "$url/v1/plovets/box/exec" | jq ".sessions[] | select(.id == $id) | .is_active")" \
  false "detached session still listed"
put_file /tmp/go go

# Attached again by ID (the query form), the output written while detached comes first.
wsc --exec --until written-while-detached \
  "$wsurl/v1/plovets/box/exec?id=$id&stdin=true&tty=true" >"$work/t2.out" 2>/dev/null ||
  fail "attach by the query form"
expect_has "$(cat "$work/t2.out")" written-while-detached "replayed output"
# And by the path form, with the live process answering input.
wsc --exec --input $'hello\r' --until got:hello \
  "$wsurl/v1/plovets/box/exec/$id?stdin=true&tty=true" >"$work/t3.out" 2>/dev/null ||
  fail "attach by the path form: $(cat "$work/t3.out")"

# Killed with SIGTERM, it is gone from the list; a second kill finds it ended.
expect_eq "$(status -X POST "$url/v1/plovets/box/exec/$id/kill?signal=TERM&timeout=5s")" 200 "kill"
expect_eq "$(api "$url/v1/plovets/box/exec" | jq "[.sessions[] | select(.id == $id)] | length")" 0 \
  "killed session listed"
expect_eq "$(status -X POST "$url/v1/plovets/box/exec/$id/kill?signal=TERM&timeout=0s")" 410 "kill again"
expect_eq "$(status -X POST "$url/v1/plovets/box/exec/999/kill?signal=TERM&timeout=0s")" 404 \
  "kill unknown"
set +e
wsc --exec "$wsurl/v1/plovets/box/exec/$id?stdin=false&tty=true" 2>"$work/ended.err"
rc=$?
set -e
expect_eq "$rc" 2 "attach to an ended session"
expect_has "$(cat "$work/ended.err")" "HTTP 410" "attach to an ended session"

# A checkpoint captures the tree; restore brings the old content back.
stream=$(api -X POST -d '{"comment":"before"}' "$url/v1/plovets/box/checkpoint")
cp=$(jq -r 'select(.type == "complete") | .data' <<<"$stream")
[ -n "$cp" ] || fail "no complete line in [$stream]"
put_file notes.txt "version two"
expect_eq "$(api "$url/v1/plovets/box/fs/read?path=notes.txt&workingDir=/home/plovet")" "version two" \
  "changed file"
stream=$(api -X POST "$url/v1/plovets/box/checkpoints/$cp/restore")
expect_has "$stream" '"type":"complete"' "restore stream"
expect_eq "$(api "$url/v1/plovets/box/fs/read?path=notes.txt&workingDir=/home/plovet")" "version one" \
  "restored file"
out=$(wsc --exec "$wsurl/v1/plovets/box/exec?cmd=cat&cmd=notes.txt&path=cat&stdin=false" 2>/dev/null)
expect_eq "$out" "version one" "restored file seen by a command"
expect_eq "$(api "$url/v1/plovets/box/checkpoints" | jq -r '.[0].comment')" before "checkpoint list"
expect_eq "$(status -X DELETE "$url/v1/plovets/box/checkpoints/$cp")" 204 "checkpoint delete"
expect_eq "$(status "$url/v1/plovets/box/checkpoints/$cp")" 404 "deleted checkpoint"

# Unknown plovets get 404 on every per-plovet route.
for path in "fs/read?path=x&workingDir=/" "fs/list?path=/&workingDir=/" exec checkpoints; do
  expect_eq "$(status "$url/v1/plovets/nobox/$path")" 404 "unknown plovet: $path"
done
expect_eq "$(status -X POST "$url/v1/plovets/nobox/exec/1/kill?signal=TERM&timeout=0s")" 404 \
  "unknown plovet: kill"
expect_eq "$(status -X POST -d '{}' "$url/v1/plovets/nobox/checkpoint")" 404 "unknown plovet: checkpoint"
for route in "exec?cmd=true&path=true&stdin=false" proxy control; do
  set +e
  wsc "$wsurl/v1/plovets/nobox/$route" 2>"$work/up.err"
  rc=$?
  set -e
  expect_eq "$rc" 2 "unknown plovet upgrade: $route"
  expect_has "$(cat "$work/up.err")" "HTTP 404" "unknown plovet upgrade: $route"
done

# A scripted 429 is answered to the next matching request, and only to it.
expect_eq "$(status -X POST -H "X-Stand-In-Secret: $secret" -d '{"method":"GET","path":"/v1/plovets/*",
  "status":429,"headers":{"Retry-After":"7","X-RateLimit-Limit":"5"},
  "body":{"error":"rate_limited","message":"slow down"}}' "$url/_stand-in/answers")" 200 "queue 429"
expect_eq "$(status "$url/v1/plovets/box/exec")" 200 "another route passes"
headers=$(api -D - -o "$work/body" "$url/v1/plovets/box")
expect_has "$headers" "HTTP/1.1 429" "scripted status"
expect_has "$headers" "Retry-After: 7" "scripted header"
expect_eq "$(jq -r .message "$work/body")" "slow down" "scripted body"
expect_eq "$(status "$url/v1/plovets/box")" 200 "after the scripted answer"

# The next upgrade refused, then accepted again; a plain GET of the path is not taken.
admin -X POST -d '{"path":"/v1/plovets/*/exec","action":"refuse","status":503}' \
  "$url/_stand-in/upgrades" >/dev/null
expect_eq "$(status "$url/v1/plovets/box/exec")" 200 "session list beside a refused upgrade"
set +e
wsc --exec "$wsurl/v1/plovets/box/exec?cmd=true&path=true&stdin=false" 2>"$work/up.err"
rc=$?
set -e
expect_eq "$rc" 2 "refused upgrade"
expect_has "$(cat "$work/up.err")" "HTTP 503" "refused upgrade"
wsc --exec "$wsurl/v1/plovets/box/exec?cmd=true&path=true&stdin=false" 2>/dev/null ||
  fail "upgrade after the refusal"

# The service version, port notices and text messages into a live session.
admin -X PUT -d '{"version":"1.2.3"}' "$url/_stand-in/version" >/dev/null
expect_has "$(api -I "$url/v1/plovets/box/exec")" "Plovet-Version: 1.2.3" "version header"
wsc --exec --until zzz "$wsurl/v1/plovets/box/exec?cmd=sleep&cmd=30&path=sleep&stdin=false" \
  >/dev/null 2>"$work/t4.err" &
t4=$!
pids+=($t4)
wait_for grep -q '^session: ' "$work/t4.err" || fail "second session did not start"
id=$(sed -n 's/^session: //p' "$work/t4.err")
admin -X POST -d '{"event":"opened","port":8080}' "$url/_stand-in/sessions/box/$id/port" >/dev/null
admin -X POST --data-binary 'hello from the test' "$url/_stand-in/sessions/box/$id/text" >/dev/null
wait_for grep -q 'hello from the test' "$work/t4.err" || fail "text message: $(cat "$work/t4.err")"
expect_has "$(cat "$work/t4.err")" 'text: {"type":"port_opened","port":8080}' "port notice"
api -X POST "$url/v1/plovets/box/exec/$id/kill?signal=KILL&timeout=0s" >/dev/null
wait "$t4" 2>/dev/null || true

# The request log, with the token redacted; the administration route needs its secret.
log=$(admin "$url/_stand-in/requests")
expect_has "$log" '"Bearer <redacted>"' "redacted token"
expect_lacks "$log" "$token" "token in the request log"
expect_lacks "$log" "_stand-in" "administration requests in the log"
expect_eq "$(jq '[.[] | select(.method == "POST" and .target == "/v1/plovets")] | length' <<<"$log")" 1 \
  "logged create"
expect_eq "$(curl -s -o /dev/null -w '%{http_code}' "$url/_stand-in/requests")" 403 "admin without secret"
expect_eq "$(curl -s -o /dev/null -w '%{http_code}' -H 'X-Stand-In-Secret: nope' \
  "$url/_stand-in/requests")" 403 "admin with a wrong secret"

# The required token can come from the environment; the secret is printed without a file.
PLOVET_STAND_IN_TOKEN=from-env "$fake" >"$work/fake2.out" 2>"$work/fake2.err" &
pids+=($!)
wait_for test -s "$work/fake2.out" || fail "no URL line from the second stand-in"
url2=$(head -n1 "$work/fake2.out")
expect_eq "$(curl -s -o /dev/null -w '%{http_code}' -H 'Authorization: Bearer other' "$url2/v1/plovets")" \
  401 "wrong token"
expect_eq "$(curl -s -o /dev/null -w '%{http_code}' -H 'Authorization: Bearer from-env' "$url2/v1/plovets")" \
  200 "token from the environment"
expect_has "$(cat "$work/fake2.err")" "admin secret: " "secret on stderr"
echo ok

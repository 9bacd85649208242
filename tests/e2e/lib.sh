# tests/e2e/lib.sh: the harness every end-to-end test sources.
#
#   source "$(dirname "$0")/lib.sh"     # needs PLOVET, FAKE_SERVICE and E2E_PTY (CTest sets them)
#   e2e_setup                           # temporary HOME, PATH stubs, clean environment
#   start_fake --run-commands           # plovet-fake-service; sets PLOVET_URL and FAKE_PID
#   run_plovet help completion          # status in $STATUS, output in $OUT, errors in $ERR
#   expect_status 0; expect_out_contains "completion - "
#   run_pty --expect "Select" --send '\r' -- "$PLOVET" ...   # a terminal; output in $OUT
#
# No test reaches beyond this machine: the configuration records an update check made a moment
# ago (record_update_check; tests of the check itself remove it), and the proxy variables name a
# loopback listener (leak_guard.py) that refuses every request meant for another host and makes
# the test fail at its end, whatever it asserted.
#
# Stubs on PATH: xdg-open (records its arguments in $WORK/xdg-open.log), less and pager (copy
# their standard input to $WORK/pager.out and record their arguments in $WORK/pager.args).
# Everything lives in $WORK, removed at exit with the stand-in stopped.
set -euo pipefail

: "${PLOVET:?PLOVET must name the plovet binary}"
: "${FAKE_SERVICE:=}"
: "${E2E_PTY:=}"
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# How long a wait for a condition may take before it counts as a hang: a bound that only
# catches hangs, generous enough for a machine whose every core is busy.
E2E_WAIT=${E2E_WAIT:-60}

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${OUT_FILE:-}" ] && [ -f "$OUT_FILE" ]; then
    echo "--- stdout:" >&2
    cat "$OUT_FILE" >&2
  fi
  if [ -n "${ERR_FILE:-}" ] && [ -f "$ERR_FILE" ]; then
    echo "--- stderr:" >&2
    cat "$ERR_FILE" >&2
  fi
  exit 1
}

e2e_cleanup() {
  local pid leaks=""
  if [ -n "${FAKE_PID:-}" ]; then
    # A stand-in that does not stop when told is killed, so a failed test ends at once.
    local deadline=$((SECONDS + 10))
    kill "$FAKE_PID" 2>/dev/null || true
    while kill -0 "$FAKE_PID" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
      sleep 0.05
    done
    kill -KILL "$FAKE_PID" 2>/dev/null || true
    wait "$FAKE_PID" 2>/dev/null || true
  fi
  if [ -n "${GUARD_PID:-}" ]; then
    kill "$GUARD_PID" 2>/dev/null || true
    wait "$GUARD_PID" 2>/dev/null || true
  fi
  [ -n "${WORK:-}" ] && [ -s "$WORK/leaks.log" ] && leaks=$(cat "$WORK/leaks.log")
  [ -n "${WORK:-}" ] && rm -rf "$WORK"
  if [ -n "$leaks" ]; then
    printf 'FAIL: requests meant for beyond this machine reached the harness proxy:\n%s\n' \
      "$leaks" >&2
    exit 1
  fi
}

# start_leak_guard: leak_guard.py on a loopback port, named by every proxy variable.
start_leak_guard() {
  python3 "$E2E_DIR/leak_guard.py" "$WORK/guard.port" "$WORK/leaks.log" &
  GUARD_PID=$!
  local _
  for _ in $(seq 1 400); do
    [ -s "$WORK/guard.port" ] && break
    sleep 0.05
  done
  [ -s "$WORK/guard.port" ] || fail "the leak guard did not start"
  local proxy var
  proxy="http://127.0.0.1:$(cat "$WORK/guard.port")"
  for var in HTTP_PROXY http_proxy HTTPS_PROXY https_proxy ALL_PROXY all_proxy; do
    export "$var=$proxy"
  done
  # Loopback is never proxied; said outright for the tools the tests use besides the program.
  export NO_PROXY=localhost,127.0.0.1,::1 no_proxy=localhost,127.0.0.1,::1
}

# record_update_check [home]: records in the configuration of HOME (created when missing) an
# update check made a moment ago, so that no run in the next day asks a release store: every
# build honours that record, whatever store it was built for.
record_update_check() {
  local dir="${1:-$HOME}/.plovets" now
  now=$(date -u +%Y-%m-%dT%H:%M:%SZ)
  mkdir -p "$dir"
  chmod 700 "$dir"
  if [ -s "$dir/plovets.json" ]; then
    jq --arg t "$now" '.last_version_check = $t' "$dir/plovets.json" >"$dir/plovets.json.new"
    mv "$dir/plovets.json.new" "$dir/plovets.json"
  else
    printf '{"version": "1", "urls": {}, "last_version_check": "%s"}' "$now" >"$dir/plovets.json"
  fi
  chmod 600 "$dir/plovets.json"
}

e2e_setup() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/plovet-e2e-XXXXXX")
  trap e2e_cleanup EXIT
  export HOME="$WORK/home"
  mkdir -p "$HOME" "$WORK/stubs" "$WORK/cwd"
  cd "$WORK/cwd"
  # Nothing of the caller's own configuration or service reaches the program.
  unset PLOVET_URL PLOVETS_API_URL PLOVET_TOKEN PLOVET_ORG PLOVET_MOCK_FLOW PAGER MANPAGER \
    UPGRADE_CHECK PLOVET_VERSION_DEBUG NO_COLOR FORCE_COLOR ACCESSIBLE FORCE_TTY XDG_CONFIG_HOME
  export TERM=xterm-256color
  local stub
  cat >"$WORK/stubs/xdg-open" <<STUB
#!/bin/sh
printf '%s\n' "\$*" >>"$WORK/xdg-open.log"
STUB
  for stub in less pager; do
    cat >"$WORK/stubs/$stub" <<STUB
#!/bin/sh
printf '%s\n' "\$*" >>"$WORK/pager.args"
cat >>"$WORK/pager.out"
STUB
  done
  chmod +x "$WORK/stubs/"*
  # The helper scripts run on the system's Python where there is one: a version manager's shim
  # in front of it costs a tenth of a second or more per start, and a test starts many.
  if [ -x /usr/bin/python3 ]; then ln -s /usr/bin/python3 "$WORK/stubs/python3"; fi
  export PATH="$WORK/stubs:$PATH"
  OUT_FILE="$WORK/out"
  ERR_FILE="$WORK/err"
  start_leak_guard
  record_update_check
  # Where a test asks for a check, builds with test endpoints send it to a closed loopback port
  # until the test starts the stand-in.
  export PLOVET_RELEASE_URL="http://127.0.0.1:9/client"
}

# start_fake [plovet-fake-service flags...]: starts the stand-in with its data in $WORK/data
# and points the program at it. With FAKE_UNPRIVILEGED=1 it runs as an unprivileged user
# (see unprivileged_prefix), where plovets cannot have machines of their own.
start_fake() {
  [ -n "$FAKE_SERVICE" ] || fail "FAKE_SERVICE is not set"
  mkdir -p "$WORK/data"
  local prefix=()
  if [ -n "${FAKE_UNPRIVILEGED:-}" ]; then
    unprivileged_prefix
    prefix=("${UNPRIVILEGED[@]}")
    [ "${#prefix[@]}" = 0 ] || chown 65534:65534 "$WORK/data"
  fi
  # Emptied here: the background job's own redirection may come after the wait below has read
  # the address of a stand-in started before.
  : >"$WORK/fake.out"
  "${prefix[@]}" "$FAKE_SERVICE" --data-dir "$WORK/data" "$@" >"$WORK/fake.out" \
    2>"$WORK/fake.err" &
  FAKE_PID=$!
  # Its first line, whole, is its address (or why it would not start).
  local deadline=$((SECONDS + E2E_WAIT))
  until [ "$(wc -l <"$WORK/fake.out")" -gt 0 ] || ! kill -0 "$FAKE_PID" 2>/dev/null ||
    [ "$SECONDS" -ge "$deadline" ]; do
    sleep 0.05
  done
  FAKE_URL=$(head -n1 "$WORK/fake.out")
  [[ "$FAKE_URL" =~ ^https?://127\.0\.0\.1:[0-9]+$ ]] || fail "stand-in did not start: $FAKE_URL"
  export PLOVET_URL="$FAKE_URL"
  export PLOVET_RELEASE_URL="$FAKE_URL/client"
}

# unprivileged_prefix: sets UNPRIVILEGED to the words that run a command as an unprivileged
# user: nobody when the tests run as root ($WORK is then opened to it), none otherwise.
unprivileged_prefix() {
  UNPRIVILEGED=()
  if [ "$(id -u)" = 0 ]; then
    chmod 755 "$WORK"
    UNPRIVILEGED=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
}

# use_token [token]: a stateless organisation from the environment.
use_token() {
  export PLOVET_TOKEN="${1:-qz7_e2e_token}"
}

# run_plovet args...: runs the binary without a terminal; never fails itself.
run_plovet() {
  set +e
  "$PLOVET" "$@" >"$OUT_FILE" 2>"$ERR_FILE" </dev/null
  STATUS=$?
  set -e
  OUT=$(cat "$OUT_FILE")
  ERR=$(cat "$ERR_FILE")
}

# run_pty [e2e_pty options] -- command...: runs in a pseudo-terminal; output (both streams, as a
# terminal shows them) in $OUT, status in $STATUS.
run_pty() {
  [ -n "$E2E_PTY" ] || fail "E2E_PTY is not set"
  set +e
  "$E2E_PTY" "$@" >"$OUT_FILE" 2>"$ERR_FILE"
  STATUS=$?
  set -e
  OUT=$(cat "$OUT_FILE")
  ERR=$(cat "$ERR_FILE")
}

expect_status() {
  [ "$STATUS" = "$1" ] || fail "status $STATUS, want $1"
}
# The exact bytes of a stream (a final newline is dropped by $(...), as in the files).
expect_out_eq() {
  [ "$OUT" = "$1" ] || fail "stdout differs; want:
$1"
}
expect_err_eq() {
  [ "$ERR" = "$1" ] || fail "stderr differs; want:
$1"
}
expect_out_contains() {
  [[ "$OUT" == *"$1"* ]] || fail "stdout lacks: $1"
}
expect_err_contains() {
  [[ "$ERR" == *"$1"* ]] || fail "stderr lacks: $1"
}
expect_out_lacks() {
  [[ "$OUT" != *"$1"* ]] || fail "stdout holds: $1"
}

# write_orgs URL ORG...: a global configuration with these organisations under URL (no tokens).
write_orgs() {
  local url=$1
  shift
  local orgs="" org
  for org in "$@"; do
    [ -n "$orgs" ] && orgs+=","
    orgs+="\"$org\": {\"name\": \"$org\", \"keyring_key\": \"plovets:org:$url:$org\"}"
  done
  mkdir -p "$HOME/.plovets"
  chmod 700 "$HOME/.plovets"
  printf '{"version": "1", "urls": {"%s": {"url": "%s", "orgs": {%s}}}}' "$url" "$url" "$orgs" \
    >"$HOME/.plovets/plovets.json"
  record_update_check
}

# eventually command...: polls the command until it succeeds, for up to E2E_WAIT seconds; status
# 1 when it never does (for a caller that fails with a message of its own).
eventually() {
  local deadline=$((SECONDS + E2E_WAIT))
  while [ "$SECONDS" -lt "$deadline" ]; do
    "$@" 2>/dev/null && return 0
    sleep 0.05
  done
  "$@" 2>/dev/null
}

# wait_until command...: as eventually, and fails the test when the command never succeeds.
wait_until() {
  eventually "$@" || fail "timed out after ${E2E_WAIT} s waiting for: $*"
}

# threads_and_sockets PID: the process's thread count and open socket count, as "T S".
threads_and_sockets() {
  local t s
  t=$(ls "/proc/$1/task" | wc -l)
  s=$(find "/proc/$1/fd" -lname 'socket:*' 2>/dev/null | wc -l)
  echo "$t $s"
}

# expect_lingers_given_back PID PORT SERVE_OUT LABEL: through the forward at 127.0.0.1:PORT to a
# target that waits for its input's end (tests/e2e/half_close.py serve, logging to SERVE_OUT), a
# warm-up connection and then six at once are each closed after the linger with no answer, the
# target sees every end, and process PID gives back every thread and socket they took (no more
# than before them; the warm-up's may still be ending then).
expect_lingers_given_back() {
  local pid=$1 port=$2 serve_out=$3 label=$4 half i before
  half="$(dirname "${BASH_SOURCE[0]}")/half_close.py"
  python3 "$half" client "$port" 100 20 >"$WORK/linger.got" || fail "warm-up lingering connection ($label)"
  [ ! -s "$WORK/linger.got" ] || fail "an answer after the linger's close ($label)"
  wait_until grep -q '^ended 100$' "$serve_out"
  no_more_than() {
    local now
    now=$(threads_and_sockets "$pid")
    [ "${now% *}" -le "${1% *}" ] && [ "${now#* }" -le "${1#* }" ]
  }
  ended_count_is() { [ "$(grep -c '^ended 100$' "$serve_out")" = "$1" ]; }
  before=$(threads_and_sockets "$pid")
  for i in 1 2 3 4 5 6; do
    python3 "$half" client "$port" 100 20 >"$WORK/linger$i.got" &
    eval "linger_client$i=\$!"
  done
  for i in 1 2 3 4 5 6; do
    eval "wait \$linger_client$i" || fail "lingering connection $i ($label)"
    [ ! -s "$WORK/linger$i.got" ] || fail "an answer after the linger's close ($label, $i)"
  done
  wait_until ended_count_is 7
  wait_until no_more_than "$before"
  echo "$label, threads and sockets: before $before, after six lingering connections $(threads_and_sockets "$pid")" >&2
}

# expect_only_standard_fds PLOVET: a command run in the plovet has standard input, output and
# error open and nothing else (3 is the directory ls reads), so no descriptor of the stand-in
# leaked into it.
expect_only_standard_fds() {
  local fds
  run_plovet exec -s "$1" -- ls -l /proc/self/fd
  expect_status 0
  fds=$(awk 'NR > 1 { print $9 }' <<<"$OUT" | sort -n | tr '\n' ' ')
  [ "$fds" = "0 1 2 3 " ] || fail "a command's open descriptors: $OUT"
}

# free_port [address]: a TCP port that is free on the loopback address (127.0.0.1 by default),
# for a listener the test starts next. It is picked at random below the range the kernel hands
# out to outgoing connections, since one of those (another test's, say) could otherwise take the
# port before the listener binds it.
free_port() {
  python3 - "${1:-127.0.0.1}" <<'PY'
import random, socket, sys
with open("/proc/sys/net/ipv4/ip_local_port_range") as f:
    low = int(f.read().split()[0])
while True:
    port = random.randrange(10000, max(low, 10001))
    s = socket.socket(socket.AF_INET6 if ":" in sys.argv[1] else socket.AF_INET)
    try:
        s.bind((sys.argv[1], port))
    except OSError:
        continue
    finally:
        s.close()
    print(port)
    break
PY
}

# serve_half_close PLOVET MODE PORT OUT: runs tests/e2e/half_close.py's target MODE (serve,
# reply or echo) inside the plovet on its 127.0.0.1:PORT, with `plovet exec` in the background (its pid in
# $!); OUT gets "up" once it listens. The script is copied into the plovet's home first.
serve_half_close() {
  # Replaced whole, never rewritten in place: a target started just before may be reading it.
  local home
  home="$(plovet_dir "$1")/home/plovet"
  cp "$(dirname "${BASH_SOURCE[0]}")/half_close.py" "$home/.half_close.py.new"
  mv -f "$home/.half_close.py.new" "$home/half_close.py"
  "$PLOVET" exec --no-port-forward -s "$1" -- python3 half_close.py "$2" 127.0.0.1 "$3" >"$4" 2>&1 &
}

# create_plovet NAME: creates a plovet in the running stand-in (the token of use_token).
create_plovet() {
  local code
  code=$(curl -s -o /dev/null -w '%{http_code}' -H "Authorization: Bearer ${PLOVET_TOKEN:?}" \
    -d "{\"name\":\"$1\"}" "$PLOVET_URL/v1/plovets")
  [ "$code" = 201 ] || fail "creating plovet $1 answered $code"
}

# plovet_dir NAME: the folder of plovet NAME's tree in the stand-in's data (its "/").
plovet_dir() {
  printf '%s/p-%s' "$WORK/data" "$(printf '%s' "$1" | od -An -tx1 | tr -d ' \n')"
}

# admin_get PATH: an administration request to the stand-in started with
# --admin-secret-file "$WORK/admin-secret".
admin_get() {
  curl -sS -H "X-Stand-In-Secret: $(cat "$WORK/admin-secret")" "$PLOVET_URL$1"
}

# with_secret_service "$@": the first line of a test that needs a real keyring. Runs the script
# again inside a private D-Bus session with an unlocked Secret Service of its own
# (client/keyring/testdata/with-secret-service.sh); the caller's keyring is never touched.
with_secret_service() {
  if [ -z "${E2E_IN_SECRET_SERVICE:-}" ]; then
    export E2E_IN_SECRET_SERVICE=1
    exec "$(dirname "${BASH_SOURCE[0]}")/../../client/keyring/testdata/with-secret-service.sh" \
      bash "$0" "$@"
  fi
}

# use_visiting_opener: the xdg-open stub also "visits" the URL it is given, the way a person
# approves a login in the browser (the stand-in's --platform-require-visit waits for that).
use_visiting_opener() {
  cat >"$WORK/stubs/xdg-open" <<STUB
#!/bin/sh
printf '%s\n' "\$*" >>"$WORK/xdg-open.log"
curl -s -o /dev/null "\$1"
STUB
  chmod +x "$WORK/stubs/xdg-open"
}

# start_platform: the stand-in with its login platform, sessions approved once visited; a test
# build of plovet talks to that platform.
start_platform() {
  start_fake --admin-secret-file "$WORK/admin-secret" --platform-require-visit "$@"
  export PLOVET_TEST_PLATFORM_URL="$FAKE_URL/_platform"
  use_visiting_opener
}

# secret_lookup SERVICE KEY: the secret the Secret Service holds, empty when none.
secret_lookup() {
  secret-tool lookup service "$1" username "$2" 2>/dev/null || true
}

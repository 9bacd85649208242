#!/usr/bin/env bash
# `plovet upgrade` as a user runs it: a copy of the built program in a folder of its own is
# replaced from the stand-in's release store after a confirmation; a damaged or overlong download
# is refused and leaves the old program in place with nothing beside it.
source "$(dirname "$0")/lib.sh"
e2e_setup

mkdir -p "$WORK/bin"
EXE="$WORK/bin/plovet"
cp "$PLOVET" "$EXE"

# run_copy [stdin text] -- args...: the copy, with the given answer on standard input.
run_copy() {
  local input=$1
  shift 2
  set +e
  "$EXE" "$@" >"$OUT_FILE" 2>"$ERR_FILE" <<<"$input"
  STATUS=$?
  set -e
  OUT=$(cat "$OUT_FILE")
  ERR=$(cat "$ERR_FILE")
}
expect_unchanged() {
  cmp -s "$PLOVET" "$EXE" || fail "the program was changed"
  local left
  left=$(ls -A "$WORK/bin" | grep -v '^plovet$' || true)
  [ -z "$left" ] || fail "left beside the program: $left"
}

version=$("$PLOVET" --version | sed -E 's/^plovet version ([^ ]+) .*/\1/')
[ -n "$version" ] || fail "no version"

start_fake --release 9.9.9

# Only a check: the news, the check recorded, nothing installed.
run_copy "" -- upgrade --check
expect_status 0
expect_out_eq "Checking for updates...
Latest client version: 9.9.9
Current client version: $version
An update is available. Run 'plovet upgrade' to install it."
expect_unchanged
grep -q '"latest_version": "9.9.9"' "$HOME/.plovets/plovets.json" || fail "check not recorded"

# Declined at the prompt: nothing changes.
run_copy "n" -- upgrade
expect_status 0
expect_out_contains "This will upgrade to 9.9.9 and replace the current binary at $EXE."
expect_out_contains "Upgrade cancelled."
expect_unchanged

# Accepted: the new build answers with its own version; the upgrade is recorded.
run_copy "y" -- upgrade
expect_status 0
expect_out_contains "Downloading 9.9.9...
Installing new version...
Successfully upgraded to client version 9.9.9"
[ "$("$EXE" --version)" = "plovet version 9.9.9" ] || fail "new program says: $("$EXE" --version)"
[ "$(stat -c %a "$EXE")" = 755 ] || fail "mode $(stat -c %a "$EXE")"
[ -z "$(ls -A "$WORK/bin" | grep -v '^plovet$' || true)" ] || fail "temporary file left"
grep -q '"current_version": "9.9.9"' "$HOME/.plovets/plovets.json" || fail "version not recorded"
grep -q '"channel": "release"' "$HOME/.plovets/plovets.json" || fail "channel not recorded"
grep -Eq '^GET /client/9\.9\.9/plovet-linux-[a-z0-9_]+ 200$' "$WORK/fake.err" ||
  fail "no download: $(cat "$WORK/fake.err")"

# The newest version already runs: said so, nothing fetched beyond the manifest.
cp "$PLOVET" "$EXE"
kill "$FAKE_PID"
wait "$FAKE_PID" 2>/dev/null || true
start_fake --release "$version"
run_copy "" -- upgrade
expect_status 0
expect_out_contains "Already running the latest version."
expect_unchanged

# A store whose builds do not match their manifests.
case "$(uname -m)" in
  x86_64) key=linux-x86_64 ;;
  aarch64) key=linux-aarch64 ;;
  *) echo "skip: no platform key for $(uname -m)"; exit 0 ;;
esac
# The builds lie on a second stand-in, so the manifests can name its address before the store
# that serves them starts.
files="$WORK/files"
mkdir -p "$files/b" "$WORK/data2"
good=$'#!/bin/sh\necho plovet version 2.0.0\n'
printf '%s' "$good" >"$files/b/good"
printf '%sX' "$good" >"$files/b/long"
"$FAKE_SERVICE" --data-dir "$WORK/data2" --releases "$files" >"$WORK/files.out" 2>"$WORK/files.err" &
FILES_PID=$!
trap 'kill "$FILES_PID" 2>/dev/null || true; e2e_cleanup' EXIT
wait_until test -s "$WORK/files.out"
files_url="$(head -n1 "$WORK/files.out")/client"
[[ "$files_url" =~ ^http://127\.0\.0\.1:[0-9]+/client$ ]] || fail "file stand-in: $files_url"

sum=$(printf '%s' "$good" | sha256sum | cut -d' ' -f1)
other_sum=$(printf 'other' | sha256sum | cut -d' ' -f1)
size=${#good}
store="$WORK/store"
mkdir -p "$store/channels" "$store/2.0.0" "$store/3.0.0"
manifest() { # version digest file
  printf '{"version":"%s","platforms":{"%s":{"size":%d,"hash":"sha256","digest":"%s","providers":[{"url":"%s/b/%s"}]}}}' \
    "$1" "$key" "$size" "$2" "$files_url" "$3" >"$store/$1/manifest.json"
}
# 2.0.0: the right size, the digest of other bytes (the build was damaged on the way).
manifest 2.0.0 "$other_sum" good
# 3.0.0: the right digest, a body one byte longer than the manifest says.
manifest 3.0.0 "$sum" long
printf '2.0.0\n' >"$store/channels/release"
# 4.0.0: a build whose download stalls after its first bytes.
cat >"$WORK/stall.py" <<'PY'
import socket, threading, time
def stall(conn):
    conn.recv(65536)
    conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + b"#" * 1000)
    time.sleep(3600)
srv = socket.socket()
srv.bind(("127.0.0.1", 0))
srv.listen(8)
print(srv.getsockname()[1], flush=True)
while True:
    threading.Thread(target=stall, args=(srv.accept()[0],), daemon=True).start()
PY
python3 "$WORK/stall.py" >"$WORK/stall.port" &
STALL_PID=$!
trap 'kill "$FILES_PID" "$STALL_PID" 2>/dev/null || true; e2e_cleanup' EXIT
wait_until test -s "$WORK/stall.port"
mkdir -p "$store/4.0.0"
printf '{"version":"4.0.0","platforms":{"%s":{"size":100000,"hash":"sha256","digest":"%s","providers":[{"url":"http://127.0.0.1:%s/b"}]}}}' \
  "$key" "$sum" "$(cat "$WORK/stall.port")" >"$store/4.0.0/manifest.json"
kill "$FAKE_PID"
wait "$FAKE_PID" 2>/dev/null || true
start_fake --releases "$store"

run_copy "" -- upgrade --force
expect_status 1
expect_err_eq "Error: failed to download from any provider: downloaded file digest $sum does not match manifest $other_sum"
expect_unchanged

run_copy "" -- upgrade --force --version 3.0.0
expect_status 1
expect_err_eq "Error: failed to download from any provider: downloaded $((size + 1)) bytes, expected $size"
expect_unchanged
grep -q '^GET /client/b/long 200$' "$WORK/files.err" || fail "no download: $(cat "$WORK/files.err")"

# A download that stalls, interrupted: the process dies of the signal and its staged file goes.
for sig in INT TERM; do
  # With job control a background command keeps SIGINT, as one typed at a terminal does.
  set -m
  "$EXE" upgrade --force --version 4.0.0 >"$OUT_FILE" 2>"$ERR_FILE" </dev/null &
  pid=$!
  set +m
  eventually compgen -G "$WORK/bin/.plovet-upgrade-*" >/dev/null || fail "no staged download"
  kill -"$sig" "$pid"
  set +e
  wait "$pid"
  STATUS=$?
  set -e
  want=$((128 + $(kill -l "$sig")))
  [ "$STATUS" = "$want" ] || fail "SIG$sig: status $STATUS, want $want"
  expect_unchanged
done

# A store that is not https is refused before anything is fetched.
PLOVET_RELEASE_URL="http://releases.example/client" run_copy "" -- upgrade
expect_status 1
expect_err_eq "Error: release store http://releases.example/client is not https"
expect_unchanged
echo ok

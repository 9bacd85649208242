#!/usr/bin/env bash
# file push and pull against the stand-in: a tree with a binary file, modes, an empty and a
# nested directory goes in and comes back byte for byte; links, pipes and sockets are skipped;
# remote entry names that would leave the target are refused; and the errors a user meets.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands --admin-secret-file "$WORK/secret"
use_token
api() { curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" "$@"; }
admin() { curl -sS -H "X-Stand-In-Secret: $(cat "$WORK/secret")" "$@"; }
api -d '{"name":"box"}' "$PLOVET_URL/v1/plovets" >/dev/null
api -X PUT --data-binary x \
  "$PLOVET_URL/v1/plovets/box/fs/write?mkdirParents=true&mode=0644&path=/srv/readme&workingDir=/" \
  >/dev/null

mkdir -p tree/sub/deeper tree/empty tree/only-dirs/inner
head -c 70000 /dev/urandom >tree/blob.bin
printf 'line\n' >tree/sub/deeper/note.txt
printf '#!/bin/sh\n' >tree/run.sh
chmod 0755 tree/run.sh
chmod 0640 tree/sub/deeper/note.txt
printf 'secret' >"$WORK/outside.txt"
ln -s "$WORK/outside.txt" tree/link
mkfifo tree/pipe
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' tree/sock

# A named pipe must not be opened: that would wait for a writer for good.
set +e
timeout 60 "$PLOVET" file push -r ./tree box:/srv/tree >"$OUT_FILE" 2>"$ERR_FILE" </dev/null
STATUS=$?
set -e
OUT=$(cat "$OUT_FILE")
ERR=$(cat "$ERR_FILE")
expect_status 0
expect_out_eq "/srv/tree/blob.bin
/srv/tree/run.sh
/srv/tree/sub/deeper/note.txt"
expect_err_eq "Warning: skipping symbolic link ./tree/link
Warning: skipping named pipe ./tree/pipe
Warning: skipping socket ./tree/sock"

run_plovet file pull -r box:/srv/tree ./copy
expect_status 0
expect_out_eq ""
rm tree/link tree/pipe tree/sock
diff -r tree copy >/dev/null || fail "pulled tree differs: $(diff -r tree copy)"
cmp tree/blob.bin copy/blob.bin || fail "binary file differs"
for f in run.sh sub/deeper/note.txt blob.bin; do
  [ "$(stat -c %a "tree/$f")" = "$(stat -c %a "copy/$f")" ] || fail "mode of $f not kept"
done
[ -d copy/empty ] && [ -d copy/only-dirs/inner ] || fail "empty directories not recreated"

# A link in a pulled tree is skipped, as push skips local ones: its listed mode is the link's own
# (0777), and what it leads to may lie anywhere in the plovet.
box_dir="$WORK/data/p-626f78"
[ -d "$box_dir/srv/tree" ] || fail "no plovet folder at $box_dir"
printf 'private' >"$box_dir/srv/private.txt"
chmod 0600 "$box_dir/srv/private.txt"
ln -s ../../private.txt "$box_dir/srv/tree/sub/linked"
run_plovet file pull -r box:/srv/tree ./with-link
expect_status 0
expect_err_eq "Warning: skipping symbolic link /srv/tree/sub/linked"
[ ! -e with-link/sub/linked ] || fail "the link was pulled: $(stat -c %a with-link/sub/linked)"
cmp tree/sub/deeper/note.txt with-link/sub/deeper/note.txt || fail "pull beside a link"
rm "$box_dir/srv/tree/sub/linked"

# A file the service will not give leaves the local side as it was: an existing file keeps its
# bytes and no new one is made.
printf 'keep' >kept.txt
for target in kept.txt fresh.txt; do
  admin -d '{"method": "GET", "path": "/v1/plovets/*/fs/read", "status": 500,
    "body": "{\"error\": \"disk on fire\"}"}' "$PLOVET_URL/_stand-in/answers" >/dev/null
  run_plovet file pull box:/srv/tree/run.sh "$target"
  expect_status 1
  expect_err_eq "Error: read /srv/tree/run.sh: disk on fire"
done
[ "$(cat kept.txt)" = keep ] || fail "a failed pull changed the local file"
[ ! -e fresh.txt ] || fail "a failed pull made a file"

# A pipe named as the source streams in to its end.
set +e
"$PLOVET" file push <(printf 'piped bytes') box:/srv/piped >"$OUT_FILE" 2>"$ERR_FILE" </dev/null
STATUS=$?
set -e
expect_status 0
run_plovet file pull box:/srv/piped ./piped
expect_status 0
[ "$(cat piped)" = "piped bytes" ] || fail "pushed from a pipe: $(cat piped)"

# One file into an existing directory lands under its own name; two files into a missing one.
run_plovet file pull box:/srv/tree/run.sh copy/sub
expect_status 0
cmp tree/run.sh copy/sub/run.sh || fail "single pull into a directory"
run_plovet file pull box:/srv/tree/run.sh box:/srv/tree/blob.bin two
expect_status 0
cmp tree/blob.bin two/blob.bin || fail "pull of two files"

# Remote listings that name something other than one path element are refused before anything
# is written outside the target.
for evil in ".." "../escaped" ""; do
  body=$(jq -cn --arg n "$evil" '{path: "/srv/evil", count: 2, entries: [
    {name: "ok", path: "/srv/evil/ok", type: "file", size: 2, mode: "644", isDir: false},
    {name: $n, path: "/srv/evil/x", type: "file", size: 2, mode: "644", isDir: false}]}')
  parent=$(jq -cn '{path: "/srv", count: 1, entries: [
    {name: "evil", path: "/srv/evil", type: "directory", size: 0, mode: "755", isDir: true}]}')
  # The stat lists the directory, then its parent for the directory's own entry; the pull
  # lists the directory again.
  for answer in "$body" "$parent" "$body"; do
    admin -d "$(jq -cn --arg b "$answer" \
      '{method: "GET", path: "/v1/plovets/*/fs/list", status: 200, body: $b,
        headers: {"Content-Type": "application/json"}}')" "$PLOVET_URL/_stand-in/answers" >/dev/null
  done
  admin -d '{"method": "GET", "path": "/v1/plovets/*/fs/read", "status": 200, "body": "ok"}' \
    "$PLOVET_URL/_stand-in/answers" >/dev/null
  mkdir -p "$WORK/cwd/evil-target"
  (cd "$WORK/cwd/evil-target" && run_plovet file pull -r box:/srv/evil ./got &&
    printf '%s\n%s' "$STATUS" "$ERR" >"$WORK/evil.result")
  [ "$(head -n1 "$WORK/evil.result")" = 1 ] || fail "entry '$evil' was not refused"
  grep -q "refusing remote entry name" "$WORK/evil.result" || fail "no refusal for '$evil'"
  [ ! -e "$WORK/cwd/escaped" ] && [ ! -e "$WORK/cwd/evil-target/escaped" ] ||
    fail "a file was written outside the target"
  rm -rf "$WORK/cwd/evil-target"
done

# A link named on the command line is followed (as `cp -H` does); links met inside the tree are
# still skipped. A link to an empty directory makes that directory.
mkdir real empty-real
printf 'a' >real/a
ln -s "$WORK/outside.txt" real/inner-link
ln -s real linked
ln -s empty-real linked-empty
run_plovet file push -r linked box:/srv/linked
expect_status 0
expect_out_eq "/srv/linked/a"
expect_err_eq "Warning: skipping symbolic link linked/inner-link"
run_plovet file push -r linked-empty box:/srv/linked-empty
expect_status 0
[ "$(cat "$box_dir/srv/linked/a")" = a ] || fail "not pushed through the link"
[ -d "$box_dir/srv/linked-empty" ] || fail "no directory made through the link"
[ ! -e "$box_dir/srv/linked/inner-link" ] || fail "a link inside the tree was pushed"

# An upload the service redirects (307) goes again in full to the new address; one read from a
# pipe cannot be read again and fails instead of sending nothing.
head -c 100000 /dev/urandom >small.bin
redirect_write() {
  local loc="$PLOVET_URL/v1/plovets/box/fs/write?mkdirParents=true&mode=0644&path=$1&workingDir=/"
  admin -d "$(jq -cn --arg loc "$loc" '{method: "PUT", path: "/v1/plovets/*/fs/write",
    status: 307, headers: [["Location", $loc]]}')" "$PLOVET_URL/_stand-in/answers" >/dev/null
}
redirect_write /srv/small.bin
run_plovet file push small.bin box:/srv/small.bin
expect_status 0
expect_out_eq "/srv/small.bin"
cmp small.bin "$box_dir/srv/small.bin" || fail "a redirected upload differs"
redirect_write /srv/piped-redirect
set +e
"$PLOVET" file push <(cat small.bin) box:/srv/piped-redirect >"$OUT_FILE" 2>"$ERR_FILE" </dev/null
STATUS=$?
set -e
ERR=$(cat "$ERR_FILE")
expect_status 1
expect_err_contains "redirected with status 307: the request body cannot be read again"
[ ! -e "$box_dir/srv/piped-redirect" ] || fail "a redirected pipe upload was written"

# A tree where every directory holds a file needs no remote command: the uploads make them all.
mkdir -p full/sub/deeper
printf 'a' >full/a
printf 'b' >full/sub/b
printf 'c' >full/sub/deeper/c
admin -X DELETE "$PLOVET_URL/_stand-in/requests" >/dev/null
run_plovet file push -r full box:/srv/full
expect_status 0
commands=$(admin "$PLOVET_URL/_stand-in/requests" |
  jq -r '.[].target | select(test("^/v1/plovets/[^/]+/(exec|control)"))')
[ -z "$commands" ] || fail "a remote command ran for a tree of files: $commands"
[ "$(cat "$box_dir/srv/full/sub/deeper/c")" = c ] || fail "the tree of files was not pushed"

# Remote names that start with "-" are names, not options of a remote command, both ways.
mkdir -p e/-empty/-inner
run_plovet file push -r e box:-dash
expect_status 0
[ -d "$box_dir/home/plovet/-dash/-empty/-inner" ] || fail "push -r to -dash: $ERR"
printf 'd' >"$box_dir/home/plovet/-dash/-empty/-file"
run_plovet file pull -r box:-dash ./-pulled
expect_status 0
[ -d ./-pulled/-empty/-inner ] && [ "$(cat ./-pulled/-empty/-file)" = d ] ||
  fail "pull -r of -dash: $ERR"

# A remote command that fails says why, in the remote's own words.
mkdir -p only-dirs-2/inner
run_plovet file push -r only-dirs-2 box:/srv/readme/under-a-file
expect_status 1
expect_err_contains "Error: creating remote directories: mkdir: cannot create directory"
expect_err_contains "/srv/readme"
expect_err_contains ": Not a directory (exit status 1)"

# Errors.
run_plovet file push tree box:/srv/t2
expect_status 1
expect_err_eq "Error: tree is a directory"
run_plovet file push tree/run.sh box:/nope/run.sh
expect_status 1
expect_err_eq "Error: directory /nope does not exist"
run_plovet file push -p tree/run.sh box:/nope/deep/run.sh
expect_status 0
run_plovet file pull box:/srv/tree ./x
expect_status 1
expect_err_eq "Error: /srv/tree is a directory on the remote"
run_plovet file pull box:/srv/missing ./x
expect_status 1
expect_err_eq "Error: /srv/missing: stat /srv/missing: file does not exist"
run_plovet file pull -r box:/srv/tree ./copy
expect_status 0
cmp tree/blob.bin copy/tree/blob.bin || fail "pull -r into an existing directory"
run_plovet file pull -r box:/srv/tree ./copy
expect_status 1
expect_err_eq "Error: mkdir copy/tree: file exists"
run_plovet file pull box:/srv/tree/run.sh box:/srv/tree/blob.bin tree/run.sh
expect_status 1
expect_err_eq "Error: target must be a directory when pulling multiple files"
run_plovet file pull /srv/tree/run.sh ./x
expect_status 2
expect_err_contains "Error: plovet name required"
expect_err_contains "use -s or prefix path with <plovet>:"
run_plovet file push only-one
expect_status 2
expect_err_contains "Error: source and destination required"
echo "file: ok"

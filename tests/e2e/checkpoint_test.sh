#!/usr/bin/env bash
# Checkpoints against the stand-in: create shows its progress and names the new checkpoint,
# list and info show it, restore brings back the old content (as the plovet's own commands and
# a file pull see it) with its named pipe and socket as what they were, and delete escapes a
# hostile plovet name from a .plovet file instead of acting on another plovet.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands --admin-secret-file "$WORK/secret"
use_token
api() { curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" "$@"; }
admin() { curl -sS -H "X-Stand-In-Secret: $(cat "$WORK/secret")" "$@"; }
put_file() { # remote path, content
  api -X PUT --data-binary "$2" \
    "$PLOVET_URL/v1/plovets/box/fs/write?mkdirParents=true&mode=0644&path=$1&workingDir=/home/plovet" \
    >/dev/null
}
read_file() { api "$PLOVET_URL/v1/plovets/box/fs/read?path=$1&workingDir=/home/plovet"; }

api -d '{"name":"box"}' "$PLOVET_URL/v1/plovets" >/dev/null
put_file notes.txt "version one"
# Special files are part of a machine's tree too: the checkpoint keeps them as what they are.
run_plovet exec -s box -- sh -c \
  'mkfifo pipe && python3 -c "import socket; socket.socket(socket.AF_UNIX).bind(\"sock\")"'
expect_status 0

run_plovet checkpoint create -s box --comment "before the change"
expect_status 0
[[ "$OUT" =~ Checkpoint\ (cp-[0-9]+)\ created ]] || fail "no checkpoint ID in the output"
id=${BASH_REMATCH[1]}
expect_out_eq "● Creating checkpoint...
✓ Checkpoint $id created
  Restore with: plovet restore $id"

run_plovet checkpoints ls -s box
expect_status 0
expect_out_contains "ID                             CREATED             COMMENT"
[[ "$OUT" =~ $id\ +[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9:]{8}\ before\ the\ change ]] ||
  fail "no row for $id"

run_plovet checkpoint info "$id" -s box
expect_status 0
expect_out_contains "ID: $id
Created: "
expect_out_contains "Comment: before the change
History: (none)"

put_file notes.txt "version two"
# A command has run before the restore: the plovet restarts, and its commands see the restored
# tree as a whole machine again.
run_plovet exec -s box -- sh -c 'rm pipe sock && cat notes.txt'
expect_out_eq "version two"
run_plovet restore "$id" -s box
expect_status 0
expect_out_contains "Restoring checkpoint $id for plovet box

● Restoring checkpoint $id...
✓ Restored to checkpoint $id"
[ "$(read_file notes.txt)" = "version one" ] || fail "restore did not bring back the old content"
run_plovet exec -s box -- sh -c 'cat notes.txt; echo; ls /proc/self/ | grep -x status; stat -c %F pipe sock'
expect_status 0
expect_out_eq "version one
status
fifo
socket"
run_plovet file pull box:notes.txt "$WORK/pulled.txt"
expect_status 0
[ "$(cat "$WORK/pulled.txt")" = "version one" ] || fail "file pull after restore: $(cat "$WORK/pulled.txt")"

run_plovet checkpoint info nope -s box
expect_status 1
expect_err_contains "Error: failed to get checkpoint info: "

# A .plovet file from someone else's repository names "box#": the name stays one path segment,
# so the request cannot turn into a deletion of the plovet "box".
mkdir "$WORK/cwd/repo"
printf '{"plovet": "box#"}' >"$WORK/cwd/repo/.plovet"
admin -X DELETE "$PLOVET_URL/_stand-in/requests" >/dev/null
(cd "$WORK/cwd/repo" && run_plovet checkpoint delete "$id" && echo "$STATUS" >"$WORK/status")
[ "$(cat "$WORK/status")" = 1 ] || fail "hostile delete status $(cat "$WORK/status")"
log=$(admin "$PLOVET_URL/_stand-in/requests")
targets=$(jq -r '.[] | select(.target | startswith("/v1/")) | "\(.method) \(.target)"' <<<"$log")
[ "$targets" = "DELETE /v1/plovets/box%23/checkpoints/$id" ] || fail "requests: $targets"
[ "$(curl -s -o /dev/null -w '%{http_code}' -H "Authorization: Bearer $PLOVET_TOKEN" \
  "$PLOVET_URL/v1/plovets/box")" = 200 ] || fail "the plovet box is gone"

run_plovet checkpoint rm "$id" -s box
expect_status 0
expect_out_eq "✓ Checkpoint $id deleted"
run_plovet checkpoint delete "$id" -s box
expect_status 1
expect_out_eq "✗ Checkpoint not found"

run_plovet restore
expect_status 2
expect_err_contains "Error: restore requires exactly one argument (version ID)"
echo "checkpoint: ok"

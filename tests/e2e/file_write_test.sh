#!/usr/bin/env bash
# The stand-in's file write lands whole or not at all: a write gives the file exactly the mode
# it asks for, over an existing file too and whatever the service's umask, and a write whose
# body is cut off midway leaves the old file as it was, with nothing else beside it.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake
use_token
create_plovet box
api() { curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" "$@"; }
write_url() { # path mode
  printf '%s' "$PLOVET_URL/v1/plovets/box/fs/write?mkdirParents=true&mode=$2&path=$1&workingDir=/home/plovet"
}
listing() { # the entries of /home/plovet/notes: name, mode and size
  api "$PLOVET_URL/v1/plovets/box/fs/list?path=notes&workingDir=/home/plovet" |
    jq -r '.entries[] | "\(.name) \(.mode) \(.size)"'
}
read_file() { api "$PLOVET_URL/v1/plovets/box/fs/read?path=notes/a.txt&workingDir=/home/plovet"; }

api -X PUT --data-binary 'first' "$(write_url notes/a.txt 0644)" >/dev/null
for mode in 0600 0777 0640 0604; do
  api -X PUT --data-binary "mode $mode" "$(write_url notes/a.txt "$mode")" >/dev/null
  [ "$(listing)" = "a.txt ${mode#0} 9" ] || fail "after a write with mode $mode: $(listing)"
done
[ "$(read_file)" = "mode 0604" ] || fail "content: $(read_file)"

# A body sent in chunks as it comes, then cut off: the connection ends before its last chunk.
before=$(listing)
mkfifo "$WORK/body"
curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" -H 'Content-Type: application/octet-stream' -H 'Expect:' \
  -T - "$(write_url notes/a.txt 0700)" <"$WORK/body" >/dev/null 2>&1 &
upload=$!
exec 3>"$WORK/body"
head -c 100000 /dev/zero >&3
changed() { [ "$(listing)" != "$before" ]; }
wait_until changed # the stand-in has some of the body
kill -KILL "$upload"
wait "$upload" 2>/dev/null || true
exec 3>&-
settled() { [ "$(listing)" = "$before" ]; }
wait_until settled
[ "$(read_file)" = "mode 0604" ] || fail "a cut write changed the file: $(read_file | head -c 40)"
echo "file write: ok"

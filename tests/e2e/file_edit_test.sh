#!/usr/bin/env bash
# file edit against the stand-in: at a terminal the editor (a script here) changes the file and
# the change is uploaded with the file's mode; an editor that changes nothing uploads nothing;
# standard input replaces the file only when it is a pipe or a file; a change made in the plovet
# meanwhile, or a failed upload, keeps the edit in a temporary file and uploads nothing.
source "$(dirname "$0")/lib.sh"
e2e_setup
export TMPDIR="$WORK/tmp"
mkdir -p "$TMPDIR"
start_fake --admin-secret-file "$WORK/secret"
use_token
api() { curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" "$@"; }
admin() { curl -sS -H "X-Stand-In-Secret: $(cat "$WORK/secret")" "$@"; }
read_file() { api "$PLOVET_URL/v1/plovets/box/fs/read?path=$1&workingDir=/home/plovet"; }
mode_of() {
  api "$PLOVET_URL/v1/plovets/box/fs/list?path=$1&workingDir=/home/plovet" | jq -r '.entries[0].mode'
}
writes() {
  admin "$PLOVET_URL/_stand-in/requests" | jq '[.[] | select(.method == "PUT")] | length'
}
put_file() {
  api -X PUT --data-binary "$2" \
    "$PLOVET_URL/v1/plovets/box/fs/write?mkdirParents=true&mode=0644&path=$1&workingDir=/home/plovet" \
    >/dev/null
}
api -d '{"name":"box"}' "$PLOVET_URL/v1/plovets" >/dev/null
api -X PUT --data-binary $'Welcome\n' \
  "$PLOVET_URL/v1/plovets/box/fs/write?mkdirParents=true&mode=0640&path=/etc/motd&workingDir=/home/plovet" \
  >/dev/null

# The editor gets its own arguments first, then the temporary file (named after the remote
# file's extension); it records both.
cat >"$WORK/editor.sh" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" >"$WORK/editor.args"
printf 'Edited by the script\n' >>"\$2"
SCRIPT
chmod +x "$WORK/editor.sh"
export EDITOR="$WORK/editor.sh --wait"
admin -X DELETE "$PLOVET_URL/_stand-in/requests" >/dev/null
run_pty -- "$PLOVET" file edit box:/etc/motd
expect_status 0
[ "$(read_file /etc/motd)" = $'Welcome\nEdited by the script' ] || fail "edit not uploaded"
[ "$(mode_of /etc/motd)" = 640 ] || fail "mode not kept: $(mode_of /etc/motd)"
[ "$(head -n1 "$WORK/editor.args")" = "--wait" ] || fail "editor arguments: $(cat "$WORK/editor.args")"
tmp=$(sed -n 2p "$WORK/editor.args")
[[ "$(basename "$tmp")" == plovet-edit-* ]] || fail "temporary file name: $tmp"
[ ! -e "$tmp" ] || fail "temporary file left behind"

# VISUAL wins over EDITOR; an editor that leaves the file alone uploads nothing.
admin -X DELETE "$PLOVET_URL/_stand-in/requests" >/dev/null
VISUAL=true run_pty -- "$PLOVET" file edit box:/etc/motd
expect_status 0
[ "$(writes)" = 0 ] || fail "an unchanged file was uploaded"

# A failing editor discards the edit, even one it made to the file before it failed.
cat >"$WORK/failing-editor.sh" <<SCRIPT
#!/bin/sh
printf 'Half an edit\n' >>"\$1"
exit 1
SCRIPT
chmod +x "$WORK/failing-editor.sh"
admin -X DELETE "$PLOVET_URL/_stand-in/requests" >/dev/null
EDITOR="$WORK/failing-editor.sh" run_pty -- "$PLOVET" file edit box:/etc/motd
expect_status 1
expect_out_contains "Error: editor: exit status 1"
[ "$(writes)" = 0 ] || fail "a failed editor's change was uploaded"
[ "$(read_file /etc/motd)" = $'Welcome\nEdited by the script' ] || fail "the file changed"

# Standard input that is not a terminal replaces the content.
set +e
printf 'x' | "$PLOVET" file edit box:/etc/motd >"$OUT_FILE" 2>"$ERR_FILE"
STATUS=$?
set -e
expect_status 0
[ "$(read_file /etc/motd)" = "x" ] || fail "stdin did not replace the file"
[ "$(mode_of /etc/motd)" = 640 ] || fail "mode not kept after stdin replace"

# Which standard input replaces the file: a pipe or a regular file does; a terminal, /dev/null
# (what xargs gives) or a closed one gets the editor, which, like vi, fails without a terminal,
# so the file stays as it was. Standard output and error are the terminal throughout.
cat >"$WORK/tty-editor.sh" <<'SCRIPT'
#!/bin/sh
[ -t 0 ] || { echo "tty-editor: input is not a terminal" >&2; exit 1; }
printf 'edited\n' >>"$1"
SCRIPT
chmod +x "$WORK/tty-editor.sh"
printf 'from a file\n' >"$WORK/replacement"
# name | status | the remote file afterwards | how the user runs it (in a terminal)
while IFS='|' read -r name want_status want line; do
  put_file /etc/app.conf $'original\n'
  EDITOR="$WORK/tty-editor.sh" run_pty -- sh -c "$line"
  [ "$STATUS" = "$want_status" ] || fail "$name: status $STATUS, want $want_status"
  got=$(read_file /etc/app.conf)
  [ "$got" = "$(printf "$want")" ] || fail "$name: the remote file holds '$got'"
  if [ "$want_status" != 0 ]; then
    [[ "$OUT" == *"Error: editor: exit status 1"* ]] || fail "$name: the editor did not run"
  fi
done <<CASES
pipe|0|piped|printf piped | "$PLOVET" file edit box:/etc/app.conf
regular file|0|from a file|"$PLOVET" file edit box:/etc/app.conf <"$WORK/replacement"
terminal|0|original\nedited|"$PLOVET" file edit box:/etc/app.conf
/dev/null|1|original|"$PLOVET" file edit box:/etc/app.conf </dev/null
xargs|123|original|echo box:/etc/app.conf | xargs "$PLOVET" file edit
closed|1|original|"$PLOVET" file edit box:/etc/app.conf <&-
CASES

# A change made in the plovet while the editor is open (here by a second plovet command) is not
# overwritten: nothing is uploaded, and the edit stays in the temporary file the error names.
cat >"$WORK/racing-editor.sh" <<'SCRIPT'
#!/bin/sh
printf 'theirs\n' | "$PLOVET" file edit box:/etc/app.conf
printf 'mine\n' >>"$1"
SCRIPT
chmod +x "$WORK/racing-editor.sh"
# kept_copy FILE: the temporary file the error names must hold what FILE holds.
kept_copy() {
  local kept
  kept=$(grep -o "the edited copy is kept in [^ ]*" <<<"$OUT$ERR" | sed 's/.* //' | tr -d '\r')
  [[ "$(basename "$kept")" == plovet-edit-*.conf ]] || fail "no kept copy named: $OUT$ERR"
  cmp "$1" "$kept" || fail "the kept copy holds: $(head -c 100 "$kept")"
  rm "$kept"
}
put_file /etc/app.conf $'original\n'
admin -X DELETE "$PLOVET_URL/_stand-in/requests" >/dev/null
EDITOR="$WORK/racing-editor.sh" run_pty -- "$PLOVET" file edit box:/etc/app.conf
expect_status 1
expect_out_contains "Error: /etc/app.conf changed in the plovet meanwhile: nothing was uploaded"
[ "$(read_file /etc/app.conf)" = theirs ] || fail "the change made meanwhile was overwritten"
[ "$(writes)" = 1 ] || fail "writes: $(writes), want only the one made meanwhile"
printf 'original\nmine\n' >"$WORK/want"
kept_copy "$WORK/want"

# The same with the replacement on standard input, changed in the plovet before the input ended.
# The replacement is larger than a pipe holds, so its writer goes on only once the download is
# done and the program reads its input.
put_file /etc/app.conf $'original\n'
head -c 200000 /dev/zero | tr '\0' m >"$WORK/want"
set +e
{
  cat "$WORK/want"
  put_file /etc/app.conf $'theirs\n'
} | "$PLOVET" file edit box:/etc/app.conf >"$OUT_FILE" 2>"$ERR_FILE"
STATUS=$?
set -e
OUT=$(cat "$OUT_FILE")
ERR=$(cat "$ERR_FILE")
expect_status 1
expect_err_contains "Error: /etc/app.conf changed in the plovet meanwhile: nothing was uploaded"
[ "$(read_file /etc/app.conf)" = theirs ] || fail "the change made meanwhile was overwritten"
kept_copy "$WORK/want"

# A failed upload keeps the edit too.
put_file /etc/app.conf $'original\n'
admin -d '{"method": "PUT", "path": "/v1/plovets/*/fs/write", "status": 500,
  "body": "{\"error\": \"disk on fire\"}"}' "$PLOVET_URL/_stand-in/answers" >/dev/null
EDITOR="$WORK/tty-editor.sh" run_pty -- "$PLOVET" file edit box:/etc/app.conf
expect_status 1
expect_out_contains "Error: uploading /etc/app.conf: write /etc/app.conf: disk on fire; the edited copy is kept in"
[ "$(read_file /etc/app.conf)" = original ] || fail "the failed upload changed the file"
printf 'original\nedited\n' >"$WORK/want"
kept_copy "$WORK/want"
[ -z "$(ls -A "$TMPDIR")" ] || fail "temporary files left: $(ls -A "$TMPDIR")"

run_plovet file edit box:/etc
expect_status 1
expect_err_eq "Error: /etc is a directory"
run_plovet file edit box:/etc/none
expect_status 1
expect_err_eq "Error: /etc/none: stat /etc/none: file does not exist"
run_plovet file edit
expect_status 2
expect_err_contains "Error: path required"
echo "file edit: ok"

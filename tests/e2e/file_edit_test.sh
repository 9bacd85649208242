#!/usr/bin/env bash
# file edit against the stand-in: at a terminal the editor (a script here) changes the file and
# the change is uploaded with the file's mode; an editor that changes nothing uploads nothing;
# with standard input not a terminal its content replaces the file.
source "$(dirname "$0")/lib.sh"
e2e_setup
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

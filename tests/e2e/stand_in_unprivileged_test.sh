#!/usr/bin/env bash
# The stand-in run by a user for whom plovets cannot have machines of their own: --run-commands
# is refused where a user sees it (the reason on standard output, where the URL would be, and on
# standard error; exit status 1; nothing served) unless --no-sandbox is given, whose warning
# follows the URL line; commands then find none of the service's descriptors either. A
# checkpoint of a tree the service cannot read fails with the reason shown to the user.
source "$(dirname "$0")/lib.sh"
e2e_setup
unprivileged_prefix

set +e
timeout 30 "${UNPRIVILEGED[@]}" "$FAKE_SERVICE" --run-commands >"$OUT_FILE" 2>"$ERR_FILE" </dev/null
STATUS=$?
set -e
OUT=$(cat "$OUT_FILE")
ERR=$(cat "$ERR_FILE")
expect_status 1
refusal="plovet-fake-service: refusing --run-commands: plovets cannot have machines of their own here (bubblewrap needs to make namespaces, as root), so their commands would run on this machine itself, as this user; give --no-sandbox as well to allow that"
expect_out_eq "$refusal"
expect_err_eq "$refusal"

FAKE_UNPRIVILEGED=1 start_fake --run-commands --no-sandbox
warning='plovet-fake-service: warning: --no-sandbox: commands run on this machine itself, as this user, with this machine'"'"'s "/" (only their working directory and HOME are in the plovet'"'"'s tree)'
[ "$(sed -n 2p "$WORK/fake.out")" = "$warning" ] || fail "stand-in output: $(cat "$WORK/fake.out")"
[ "$(head -n1 "$WORK/fake.err")" = "$warning" ] || fail "stand-in errors: $(cat "$WORK/fake.err")"
use_token
create_plovet box
expect_only_standard_fds box

# A file nobody may read, not even the service's user: the copy of the tree fails on it.
curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" -X PUT --data-binary 'locked away' \
  "$PLOVET_URL/v1/plovets/box/fs/write?mkdirParents=true&mode=0000&path=locked&workingDir=/home/plovet" \
  >/dev/null
run_plovet checkpoint create -s box
expect_status 1
expect_out_eq "● Creating checkpoint...
✗ saving the file system failed: /home/plovet/locked: Permission denied"
echo "stand-in unprivileged: ok"

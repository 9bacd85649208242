#!/usr/bin/env bash
# A .plovet file naming "." or ".." (as a cloned repository may hold): every command that takes
# a plovet refuses the name, and no request with a "." or ".." path segment reaches the service.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/mgmt_lib.sh"
e2e_setup
mgmt_setup

run_plovet create box --skip-console
expect_status 0
printf 'x\n' >"$WORK/local.txt"

# Each command line that takes its plovet from the .plovet file.
commands=(
  "exec -- true"
  "exec --http-post -- true"
  "attach"
  "attach sess-1"
  "sessions list"
  "sessions attach sess-1"
  "sessions kill sess-1"
  "console"
  "checkpoint create"
  "checkpoint list"
  "checkpoint info cp-4"
  "checkpoint restore cp-4"
  "checkpoint delete cp-4"
  "restore cp-4"
  "destroy --force"
  "info"
  "config"
  "config update --label a=b"
  "url"
  "url update --auth public"
  "proxy 18080"
  "proxy -W 5432"
  "api /plovets"
  "api /checkpoints"
  "file push $WORK/local.txt /tmp/x"
  "file pull /tmp/x $WORK/got"
  "file edit /tmp/x"
)

# sent_about_plovets: the logged request targets that hold a "." or ".." path segment (also
# percent-encoded) or that name a plovet at all (curl would have folded "/v1/plovets/.." into
# another path before sending it).
sent_about_plovets() {
  stand_in_admin GET requests | jq -r '.[].target' | python3 -c '
import sys, urllib.parse
for t in sys.stdin.read().split():
    path = t.split("?")[0]
    if path.startswith("/v1/plovets/") or any(
            urllib.parse.unquote(s) in (".", "..") for s in path.split("/")):
        print(t)'
}

for name in ".." "."; do
  mkdir -p "$WORK/cwd/repo-$name"
  printf '{"plovet": "%s"}' "$name" >"$WORK/cwd/repo-$name/.plovet"
  cd "$WORK/cwd/repo-$name"
  stand_in_admin DELETE requests >/dev/null
  for line in "${commands[@]}"; do
    # shellcheck disable=SC2086 # the command line is split into its words on purpose
    set +e
    if [ "$line" = "proxy 18080" ]; then
      # Port mode listens until Ctrl-C and reaches the service only for a connection.
      timeout 3 "$PLOVET" $line >"$OUT_FILE" 2>"$ERR_FILE" </dev/null
    else
      timeout 20 "$PLOVET" $line >"$OUT_FILE" 2>"$ERR_FILE" </dev/null
    fi
    STATUS=$?
    set -e
    ERR=$(cat "$ERR_FILE")
    [ "$line" = "proxy 18080" ] && continue
    [ "$STATUS" != 0 ] && [ "$STATUS" != 124 ] || fail "plovet $line with plovet '$name': status $STATUS"
    expect_err_contains "invalid plovet name \"$name\""
  done
  sent=$(sent_about_plovets)
  [ -z "$sent" ] || fail "with plovet '$name' the service was sent: $sent"
  cd "$WORK/cwd"
done
echo "PASS"

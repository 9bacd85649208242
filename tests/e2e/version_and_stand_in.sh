#!/usr/bin/env bash
# The plovet binary answers --version, and the stand-in executable announces its URL on its first
# line and answers the exec probe with the service version it was given.
set -euo pipefail
plovet=$1
fake=$2
work=$(mktemp -d)
trap 'kill "${fake_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

out=$("$plovet" --version)
[[ "$out" == "plovet version "* ]] || { echo "unexpected version line: $out"; exit 1; }

"$fake" >"$work/out" 2>"$work/err" &
fake_pid=$!
deadline=$((SECONDS + ${E2E_WAIT:-60}))
until [ -s "$work/out" ] || [ "$SECONDS" -ge "$deadline" ]; do
  sleep 0.05
done
url=$(head -n1 "$work/out")
[[ "$url" =~ ^http://127\.0\.0\.1:[0-9]+$ ]] || { echo "unexpected first line: $url"; exit 1; }

# The version probe answers for a plovet that exists, and 404 as every per-plovet route does.
status=$(curl -s -o /dev/null -w '%{http_code}' -I -H "Authorization: Bearer t" "$url/v1/plovets/x/exec")
[ "$status" = 404 ] || { echo "exec probe of an unknown plovet answered $status"; exit 1; }
curl -s -o /dev/null -H "Authorization: Bearer t" -d '{"name":"x"}' "$url/v1/plovets"
status=$(curl -s -o /dev/null -w '%{http_code}' -I -H "Authorization: Bearer t" "$url/v1/plovets/x/exec")
[ "$status" = 200 ] || { echo "exec probe answered $status"; exit 1; }
status=$(curl -s -o /dev/null -w '%{http_code}' -I "$url/v1/plovets/x/exec")
[ "$status" = 401 ] || { echo "unauthenticated probe answered $status"; exit 1; }
echo "ok"

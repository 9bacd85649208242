#!/usr/bin/env bash
# The HTTP library is loaded by the first request: commands that make none run without it, and
# one that needs it fails with the loader's reason, status 1, with nothing sent to the service.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/mgmt_lib.sh"
e2e_setup
mgmt_setup
missing=libplovet-no-such-curl.so.4

PLOVET_TEST_CURL_LIBRARY=$missing run_plovet --version
expect_status 0
[[ "$OUT" =~ ^plovet\ version\ [^[:space:]]+ ]] || fail "version line: $OUT"
PLOVET_TEST_CURL_LIBRARY=$missing run_plovet help completion --no-pager
expect_status 0
expect_out_contains "completion - Generate shell completion scripts"
PLOVET_TEST_CURL_LIBRARY=$missing run_plovet completion bash
expect_status 0

stand_in_admin DELETE requests >/dev/null
PLOVET_TEST_CURL_LIBRARY=$missing run_plovet list
expect_status 1
grep -q "^Error: .*: HTTP library not available: $missing: cannot open shared object file" \
  <<<"$ERR" || fail "no error line naming the library"
[ "$(requests_of GET /v1/plovets)" = "" ] || fail "a request reached the service"

# With the library in place the same command works.
run_plovet list
expect_status 0
[ "$(requests_of GET /v1/plovets)" != "" ] || fail "the list request did not reach the service"

# A suite's checks, sourced by the test scripts: `check LABEL COMMAND...` counts a PASS or FAIL line,
# `finish` prints "<suite>: N passed, M failed" and exits, failing when a check failed or none passed.
# Set `suite` before sourcing.
passed=0
failed=0
check() {
  local label=$1
  shift
  if "$@"; then echo "PASS $label"; passed=$((passed + 1)); else echo "FAIL $label"; failed=$((failed + 1)); fi
}
finish() {
  echo "$suite: $passed passed, $failed failed"
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
  exit $?
}

#!/usr/bin/env bash
# Runs every test suite of the project against a finished build.
# Usage: scripts/run-tests.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=1

# Further suites register themselves here as scripts/test-*.sh (run from the project root).
for suite in "$here"/scripts/test-*.sh; do
  [ -e "$suite" ] || continue
  echo "== $(basename "$suite")"
  (cd "$here" && bash "$suite" "$build") || status=1
done
exit $status

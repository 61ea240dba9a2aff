#!/usr/bin/env bash
# The end-to-end suites (tests/e2e): planner devices in one process against the official emulators,
# started by scripts/cloud-emulators.sh unless they already run (never stopped when they were running).
# Usage: scripts/test-e2e.sh BUILD_DIR [--soak]
#   default: every e2e test, the convergence test with a few fixed seeds (LUMAPLAN_CONVERGENCE_SEEDS,
#            LUMAPLAN_CONVERGENCE_ROUNDS override them);
#   --soak:  only the convergence test, SOAK_SEEDS seeds (default 30) of SOAK_ROUNDS rounds (default 25),
#            then a summary of the rounds, seeds and failures found.
set -euo pipefail
build=${1:-build}
mode=${2:-}
here=$(cd "$(dirname "$0")/.." && pwd)
case "$build" in /*) ;; *) build="$here/$build" ;; esac
binary="$build/tests/e2e/e2e_tests"
if [ ! -x "$binary" ]; then
  echo "test-e2e: $binary not built; skipping" >&2
  exit 0
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

if [ "$mode" != "--soak" ]; then
  exec bash "$here/scripts/cloud-emulators.sh" exec "'$binary'"
fi

seeds=${SOAK_SEEDS:-30}
first=${SOAK_FIRST_SEED:-1000}
export LUMAPLAN_CONVERGENCE_SEEDS=$(seq -s, "$first" $((first + seeds - 1)))
export LUMAPLAN_CONVERGENCE_ROUNDS=${SOAK_ROUNDS:-25}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
bash "$here/scripts/cloud-emulators.sh" exec "'$binary' --gtest_filter='Seeds/ConvergenceTest.*'" | tee "$log" || status=1
echo "== soak: $seeds seeds from $first, $LUMAPLAN_CONVERGENCE_ROUNDS rounds each"
grep '^\[convergence\]' "$log" | awk '{ n++; if ($0 ~ /FAILED/) f++ } END { printf "runs: %d, failed: %d\n", n, f+0 }'
grep '^\[convergence\].*FAILED' "$log" || true
exit $status

#!/usr/bin/env bash
# Runs the cloud client's tests against the official emulators (Auth, Firestore with our rules,
# Functions), started and stopped by scripts/cloud-emulators.sh unless they already run.
# Usage: scripts/test-cloud.sh BUILD_DIR   (run from the project root by `make test`)
# Every *Emulator* suite runs here (the others run under ctest, where they skip without emulators).
# The emulators may be shared with other runs: the tests never wipe them, they work below users of
# their own.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
case "$build" in /*) ;; *) build="$here/$build" ;; esac
binary="$build/tests/cloud_tests"
if [ ! -x "$binary" ]; then
  echo "test-cloud: $binary not built; skipping" >&2
  exit 0
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
exec bash "$here/scripts/cloud-emulators.sh" exec "'$binary' --gtest_filter='*Emulator*'"

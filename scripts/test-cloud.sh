#!/usr/bin/env bash
# Runs the cloud client's emulator suites (every *Emulator* test of cloud_tests, state_tests and
# cli_tests) against the official emulators (Auth, Firestore with our rules, Functions), started and
# stopped by scripts/cloud-emulators.sh unless they already run. The other tests of those binaries run
# under ctest, where the emulator suites skip.
# The emulators may be shared with other runs: the tests never wipe them, they work below users of
# their own.
# Usage: scripts/test-cloud.sh BUILD_DIR   (run from the project root by `make test`)
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
case "$build" in /*) ;; *) build="$here/$build" ;; esac
binaries=()
for name in cloud_tests state_tests cli_tests; do
  for candidate in "$build/tests/$name" "$build/tests/cli/$name"; do
    if [ -x "$candidate" ]; then binaries+=("$candidate"); break; fi
  done
done
if [ ${#binaries[@]} -eq 0 ]; then
  echo "test-cloud: no cloud test binary built in $build; skipping" >&2
  exit 0
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
commands="rc=0; "
for binary in "${binaries[@]}"; do
  commands+="'$binary' --gtest_filter='*Emulator*' || rc=1; "
done
exec bash "$here/scripts/cloud-emulators.sh" exec "${commands}exit \$rc"

#!/usr/bin/env bash
# A short, bounded fuzz run of box frame and value parsing as part of `make test`.
# Usage: scripts/test-fuzz-box.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: box fuzzing skipped"
  exit 0
fi
log="$build/fuzz-box.log"
mkdir -p "$build"
if bash "$(dirname "$0")/fuzz-box.sh" "${LUMAPLAN_FUZZ_SECONDS:-15}" "$build/fuzz-box" >"$log" 2>&1; then
  tail -n 4 "$log"
else
  tail -n 60 "$log"
  exit 1
fi

#!/usr/bin/env bash
# Backend suite: Firestore rules, callable functions and the operator CLI,
# against the official emulators started offline for this run.
# Usage: scripts/test-backend.sh [BUILD_DIR]   (BUILD_DIR is not used)
# Emulators this script starts are stopped again, also on failure; ones that
# were already running are reused and left running.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

for dir in backend backend/functions; do
  if [ ! -f "$dir/node_modules/.package-lock.json" ]; then
    echo "test-backend: installing npm packages in $dir (first time: several minutes)" >&2
    (cd "$dir" && npm ci --no-audit --no-fund --prefer-offline) >&2
  fi
done

start=$(date +%s)
status=0
bash scripts/cloud-emulators.sh exec 'cd backend && npm test --silent' || status=$?
echo "test-backend: finished in $(($(date +%s) - start))s with status $status" >&2
exit $status

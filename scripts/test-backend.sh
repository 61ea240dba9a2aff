#!/usr/bin/env bash
# Backend suite: Firestore rules, callable functions and the operator CLI,
# against the official emulators started offline for this run.
# Usage: scripts/test-backend.sh [BUILD_DIR]   (BUILD_DIR is not used)
# Emulators this script starts are stopped again, also on failure; ones that
# were already running are reused and left running.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# scripts/cloud-emulators.sh installs the locked npm packages when missing.
# The tests use firebase-admin against the emulators only: never let the Google
# auth library probe for a cloud metadata server.
export METADATA_SERVER_DETECTION=none
unset GOOGLE_APPLICATION_CREDENTIALS

start=$(date +%s)
status=0
bash scripts/cloud-emulators.sh exec 'cd backend && npm test --silent' || status=$?
echo "test-backend: finished in $(($(date +%s) - start))s with status $status" >&2
exit $status

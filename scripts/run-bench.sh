#!/usr/bin/env bash
# Runs the benchmarks of a Release build made with -DLUMAPLAN_BUILD_BENCH=ON.
# Usage: scripts/run-bench.sh BUILD_DIR [benchmark flags]
set -euo pipefail
build=${1:-build-bench}
shift || true
"$build/bench/box_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"

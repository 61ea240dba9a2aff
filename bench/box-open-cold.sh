#!/usr/bin/env bash
# A box of ENTRIES values (default 10,000 texts of 300 bytes) opened once per process, as the planner
# and every CLI command open their boxes, beside the floor in the same kind of process (read the file
# into fresh memory, check every frame's CRC), run in turn RUNS times. Prints the medians and their
# ratio. Needs BUILD_DIR/bench/box_open_once (-DLUMAPLAN_BUILD_BENCH=ON).
# Usage: bench/box-open-cold.sh BUILD_DIR [RUNS] [ENTRIES]
set -euo pipefail
build=${1:-build-bench}
runs=${2:-21}
entries=${3:-10000}
tool="$build/bench/box_open_once"
[ -x "$tool" ] || { echo "no $tool: build with -DLUMAPLAN_BUILD_BENCH=ON" >&2; exit 2; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$tool" write "$folder" "$entries"
# Once each first, so that the file is in the page cache for both.
"$tool" box "$folder" > /dev/null
"$tool" floor "$folder" > /dev/null
box=() floor=()
for _ in $(seq "$runs"); do
  box+=("$("$tool" box "$folder" | cut -d' ' -f1)")
  floor+=("$("$tool" floor "$folder" | cut -d' ' -f1)")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
b=$(median "${box[@]}")
f=$(median "${floor[@]}")
printf 'file %s bytes, %s runs each\nopen + load  %s ms\nread + CRC   %s ms\nratio        %s\n' \
  "$(stat -c %s "$folder/cold.box")" "$runs" "$b" "$f" "$(awk -v b="$b" -v f="$f" 'BEGIN {printf "%.2f", b / f}')"

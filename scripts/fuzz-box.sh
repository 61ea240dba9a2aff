#!/usr/bin/env bash
# Builds the box frame/value fuzz target with libFuzzer, AddressSanitizer and UBSan, then runs it.
# Usage: scripts/fuzz-box.sh [SECONDS] [OUT_DIR]      (default: 300 seconds, build-fuzz)
set -euo pipefail
seconds=${1:-300}
out=${2:-build-fuzz}
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out/corpus" "$out/obj"

cxx=${FUZZ_CXX:-clang++}
launcher=$(command -v ccache || true)
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined
       -fno-sanitize-recover=undefined -I"$here/src" -DLUMAPLAN_HAVE_ISAL=1)
sources=(
  src/core/date_time.cpp src/core/time_text.cpp src/core/clock.cpp src/core/log.cpp
  src/core/records/record_json.cpp src/core/records/weekly_todo.cpp src/core/records/recurring_event.cpp
  src/core/records/recurring_cycle_type.cpp
  src/storage/box/adapter_registry.cpp src/storage/box/box_checksum.cpp src/storage/box/box_frame.cpp
  src/storage/box/box_key.cpp src/storage/box/box_reader.cpp src/storage/box/box_writer.cpp
  src/storage/box/weekly_todo_adapter.cpp src/storage/box/recurring_event_adapter.cpp
  tests/fuzz/box_fuzz.cpp
)
objects=()
jobs=$(nproc)
running=0
for src in "${sources[@]}"; do
  obj="$out/obj/$(echo "$src" | tr '/' '_').o"
  if [ ! -e "$obj" ] || [ "$here/$src" -nt "$obj" ]; then
    $launcher "$cxx" "${flags[@]}" -c "$here/$src" -o "$obj" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
      wait -n
      running=$((running - 1))
    fi
  fi
  objects+=("$obj")
done
wait
"$cxx" -fsanitize=fuzzer,address,undefined "${objects[@]}" -lisal -o "$out/box_fuzz"

# Seeds: an integer-key text frame, a text-key deletion frame, and three frames whose middle one has a
# changed byte (it is skipped, the others read) (hand-made, checksums included). Every input is also
# wrapped as the middle of three frames and damaged by the target itself.
printf '\x13\x00\x00\x00\x00\x07\x00\x00\x00\x04\x01\x00\x00\x00\x61\xc0\xd7\x54\xfc' > "$out/corpus/seed-text"
printf '\x0b\x00\x00\x00\x01\x01\x6b\x22\x68\xd2\x5d' > "$out/corpus/seed-delete"
printf '\x13\x00\x00\x00\x00\x01\x00\x00\x00\x04\x01\x00\x00\x00\x61\x87\xa7\x4a\xf1\x11\x00\x00\x00\x01\x01\x6d\x04\x01\x00\x00\x01\x62\xf7\x6b\x18\x52\x13\x00\x00\x00\x00\x03\x00\x00\x00\x04\x01\x00\x00\x00\x63\x96\x16\xb1\x1b' > "$out/corpus/seed-damaged-middle"

UBSAN_OPTIONS=halt_on_error=1 "$out/box_fuzz" "$out/corpus" -max_total_time="$seconds" -max_len=4096 \
  -timeout=5 -rss_limit_mb=1024 -print_final_stats=1

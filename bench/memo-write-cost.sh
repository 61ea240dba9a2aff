#!/usr/bin/env bash
# What one `lumaplan-cli memo add` costs as an account's memos grow: for each size, a fresh data folder
# is filled with that many memos through `import`, then `memo add` runs ROUNDS times and the median
# wall time and peak memory are printed. Memos lie on DAYS_PER distinct days per size ("own" puts each
# memo on its own day).
# Usage: bench/memo-write-cost.sh LUMAPLAN_CLI [sizes…]   (default sizes: 100 1000 10000 50000)
# Environment: ROUNDS (default 5), SPREAD=own|shared (default own: every memo on its own day;
# shared: five memos a day).
set -euo pipefail
cli=$(realpath "$1")
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100 1000 10000 50000)
rounds=${ROUNDS:-5}
spread=${SPREAD:-own}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-8s %-10s %-12s %s\n' memos spread "median ms" "peak RSS MiB"
for n in "${sizes[@]}"; do
  home="$work/home-$n"
  mkdir -p "$home"
  python3 - "$n" "$spread" > "$work/memos-$n.json" <<'PY'
import datetime, json, sys
n, spread = int(sys.argv[1]), sys.argv[2]
start = datetime.date(1990, 1, 1)
memos = []
for i in range(n):
    day = start + datetime.timedelta(days=i if spread == "own" else i // 5)
    memos.append({"id": str(1700000000000000 + i), "text": f"Memo text of a usual length, number {i}",
                  "createdAt": f"{day}T09:00:00.000", "color": "#FFA000", "dateKey": str(day),
                  "endDateKey": None, "updatedAt": f"{day}T09:00:00.000", "deleted": False})
print(json.dumps({"lumaplanExport": 1, "scope": "guest", "calendarMemos": memos}))
PY
  HOME="$home" "$cli" import "$work/memos-$n.json" > /dev/null
  times=()
  peak=0
  for r in $(seq "$rounds"); do
    t0=$(date +%s%N)
    HOME="$home" /usr/bin/time -f '%M' -o "$work/rss" "$cli" memo add 2026-01-01 "Added $r" > /dev/null
    t1=$(date +%s%N)
    times+=("$(( (t1 - t0) / 1000000 ))")
    kb=$(tail -1 "$work/rss")
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  printf '%-8s %-10s %-12s %s\n' "$n" "$spread" "$median" "$((peak / 1024))"
done

#!/usr/bin/env bash
# Cold start of the planner to its first painted frame, with a heavy guest data folder, beside the
# first frame of a plain Qt window (bench/minimal_window.cpp, same compiler, same Qt) started in turn
# with it, so the ratio of the two is measured at one load.
# Usage: bench/startup-frame.sh BUILD_DIR [RUNS]
# Needs lumaplan and lumaplan-cli in BUILD_DIR/bin, minimal_window in BUILD_DIR/bench (a build with
# -DLUMAPLAN_BUILD_BENCH=ON) and xvfb-run. MEMOS (default 5000) and SPREAD=own (every memo on its own
# day; default: spread over 730 days) shape the folder. Prints one line per run and the medians.
set -euo pipefail
build=${1:-build}
runs=${2:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
app="$build/bin/lumaplan"
cli="$build/bin/lumaplan-cli"
minimal="$build/bench/minimal_window"
[ -x "$minimal" ] || { echo "no $minimal: build with -DLUMAPLAN_BUILD_BENCH=ON" >&2; exit 2; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# The heavy folder: 300 weekly to-dos, 730 days of 3 to-dos each, 5,000 calendar memos (the sizes
# of the sync benchmark's heavy account), imported as the guest's data.
python3 - "$home/export.json" "${MEMOS:-5000}" "${SPREAD:-}" <<'PY'
import json, sys, datetime
count, spread = int(sys.argv[2]), sys.argv[3]
first = datetime.date(2025, 1, 1)
now = "2026-12-01T10:00:00.000"
weekly = [{"id": str(1700000000000 + i), "title": f"Weekly to-do {i}", "days": [1 + i % 7],
           "isCompleted": False, "startTime": None, "endTime": None, "textTime": "아무때나",
           "color": "#2196F3", "updatedAt": now, "deleted": False} for i in range(300)]
days = []
for d in range(730):
    key = (first + datetime.timedelta(days=d)).isoformat()
    items = [{"id": f"{d}-{k}", "title": f"Task {k}", "isDone": (d + k) % 2 == 0, "dueTime": None,
              "textTime": None, "color": "#FFA000", "updatedAt": now, "deleted": False} for k in range(3)]
    days.append({"dateKey": key, "items": items, "updatedAt": now + "Z", "deleted": False})
memos = [{"id": f"memo-{i}", "text": f"Memo number {i} with a little text to carry", "createdAt": now,
          "color": "#FFA000",
          "dateKey": (first + datetime.timedelta(days=i if spread == "own" else i % 730)).isoformat(),
          "endDateKey": None, "updatedAt": now, "deleted": False} for i in range(count)]
json.dump({"lumaplanExport": 1, "scope": "guest", "weeklyTodos": weekly, "mainTodos": [],
           "dailyTodoStates": days, "todoCategories": [], "calendarMemos": memos, "memoPad": None,
           "customHolidays": [], "recurringEvents": [], "weeklyQuests": [], "weeklyQuestProgress": [],
           "todoQuestProgress": None}, open(sys.argv[1], "w"))
PY
HOME="$home" "$cli" import "$home/export.json" >/dev/null

# A guest signed in on the previous run (the offline guest's session, kept in the session file).
support="$home/.local/share/lumaplan"
mkdir -p "$support"
printf '%s' '{"user":{"uid":"","email":null,"displayName":null,"photoURL":null,"isAnonymous":true,"isLocalGuest":true,"providers":[]},"refreshToken":""}' \
  > "$support/cloud-session-none.secret"
chmod 600 "$support/cloud-session-none.secret"

frames=(); floors=(); rss=()
for i in $(seq 1 "$runs"); do
  line=$(HOME="$home" DBUS_SESSION_BUS_ADDRESS= LUMAPLAN_REPORT_FIRST_FRAME=1 \
         xvfb-run -a -s "-screen 0 1920x1080x24" "$app" 2>/dev/null | grep first-frame-ms || true)
  floor=$(HOME="$home" DBUS_SESSION_BUS_ADDRESS= \
          xvfb-run -a -s "-screen 0 1920x1080x24" "$minimal" 2>/dev/null | grep first-frame-ms || true)
  echo "run $i: planner $line | minimal window $floor"
  frames+=("$(sed -n 's/.*first-frame-ms=\([0-9]*\).*/\1/p' <<<"$line")")
  floors+=("$(sed -n 's/.*first-frame-ms=\([0-9]*\).*/\1/p' <<<"$floor")")
  rss+=("$(sed -n 's/.*rss-kb=\([0-9]*\).*/\1/p' <<<"$line")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
planner=$(median "${frames[@]}")
floor=$(median "${floors[@]}")
echo "median first-frame-ms=$planner rss-kb=$(median "${rss[@]}") minimal-window-ms=$floor" \
     "ratio=$(awk -v a="$planner" -v b="$floor" 'BEGIN {printf "%.2f", a / b}')"

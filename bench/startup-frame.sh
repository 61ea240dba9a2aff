#!/usr/bin/env bash
# Cold start of the planner to its first painted frame, with a heavy guest data folder.
# Usage: bench/startup-frame.sh BUILD_DIR [RUNS]
# Needs lumaplan and lumaplan-cli in BUILD_DIR and xvfb-run. Prints one line per run and the medians.
set -euo pipefail
build=${1:-build}
runs=${2:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
app="$build/bin/lumaplan"
cli="$build/bin/lumaplan-cli"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# The heavy folder: 300 weekly to-dos, 730 days of 3 to-dos each, 5,000 calendar memos (the sizes
# of the sync benchmark's heavy account), imported as the guest's data.
python3 - "$home/export.json" <<'PY'
import json, sys, datetime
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
          "color": "#FFA000", "dateKey": (first + datetime.timedelta(days=i % 730)).isoformat(),
          "endDateKey": None, "updatedAt": now, "deleted": False} for i in range(5000)]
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

frames=(); walls=(); rss=()
for i in $(seq 1 "$runs"); do
  start=$(date +%s%N)
  line=$(HOME="$home" DBUS_SESSION_BUS_ADDRESS= LUMAPLAN_REPORT_FIRST_FRAME=1 \
         xvfb-run -a -s "-screen 0 1920x1080x24" "$app" 2>/dev/null | grep first-frame-ms || true)
  end=$(date +%s%N)
  echo "run $i: $line wall-ms=$(( (end - start) / 1000000 ))"
  frames+=("$(sed -n 's/.*first-frame-ms=\([0-9]*\).*/\1/p' <<<"$line")")
  rss+=("$(sed -n 's/.*rss-kb=\([0-9]*\).*/\1/p' <<<"$line")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "median first-frame-ms=$(median "${frames[@]}") rss-kb=$(median "${rss[@]}")"

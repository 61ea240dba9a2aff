#!/usr/bin/env bash
# lumaplan-cli round trip: records added through the command line are in the box files (read back with
# lumabox), an export imported into a fresh home gives the same export again, and a malformed file
# imports nothing.
# Usage: scripts/test-cli-roundtrip.sh BUILD_DIR   (run from the project root)
set -euo pipefail
build=${1:-build}
cli="$build/bin/lumaplan-cli"
lumabox="$build/bin/lumabox"
if [ ! -x "$cli" ] || [ ! -x "$lumabox" ]; then
  echo "skipped: lumaplan-cli or lumabox is not built in $build"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each home is a user of its own: the planner's folders follow HOME and the XDG variables.
run() {
  local home="$work/$1"
  shift
  mkdir -p "$home"
  HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    QT_QPA_PLATFORM=offscreen "$cli" "$@"
}
fail() { echo "FAIL: $*" >&2; exit 1; }
id_of() { grep -o '"id":"[^"]*"' | head -1 | cut -d'"' -f4; }
expect_in() { grep -qF -- "$1" <<<"$2" || fail "expected $1 in: $2"; }

weekly=$(run a todo weekly add "Run" --days 1,3 --time 07:30 --text-time "morning")
weekly_id=$(id_of <<<"$weekly")
[ -n "$weekly_id" ] || fail "no id in: $weekly"
day=$(run a todo check 2025-03-05 "$weekly_id")
expect_in '"isDone":true' "$day"
run a category add "Work" --color '#ff8800' >/dev/null
memo=$(run a memo add 2025-03-05 "Dentist" --end 2025-03-06)
run a memo delete "$(id_of <<<"$memo")" >/dev/null
run a memo add 2025-03-07 "Keep" --color '#00AA00' >/dev/null
run a memopad set "pad text" >/dev/null
run a holiday add 2025-05-05 "Our day" >/dev/null
run a recurring add "Mom" --yearly 4-8 --lunar --color 0xFF112233 >/dev/null
run a recurring add "Gym" --weekly 1,3 >/dev/null
quest=$(run a quest add "Read" --target 2)
run a quest done "$(id_of <<<"$quest")" >/dev/null

# The records are where the planner keeps them.
boxes="$work/a/.local/share/lumaplan/boxes"
documents="$work/a/Documents"
expect_in '"title":"Run"' "$("$lumabox" dump "$boxes/weekly_todos_dialog__guest.box")"
expect_in '\"isDone\":true' "$("$lumabox" dump "$boxes/planner_daily_todos_state_box__guest.box")"
expect_in '"title":"Mom"' "$("$lumabox" dump "$documents/recurring_events__guest.box")"
expect_in '"Our day"' "$("$lumabox" dump "$documents/customholidays__guest.box")"
expect_in '"name":"Work"' "$("$lumabox" dump "$documents/todo_categories__guest.box")"
expect_in '"Our day"' "$(run a holiday list --year 2025)"
expect_in '"title":"Mom"' "$(run a recurring on 2025-05-05)"   # lunar 4/8 of 2025
expect_in '"leap":false' "$(run a lunar 2025-05-05)"

# Export, import into a fresh home, export again: identical.
run a export "$work/first.json" >/dev/null
run b import "$work/first.json" >/dev/null
run b export "$work/second.json" >/dev/null
diff -u "$work/first.json" "$work/second.json" || fail "the second export differs from the first"
expect_in '"deleted": true' "$(cat "$work/second.json")"   # tombstones travel

# A malformed file changes nothing and says where it failed.
sed 's/"textTime": "morning"/"textTime": 5/' "$work/first.json" >"$work/bad.json"
if err=$(run c import "$work/bad.json" 2>&1 >/dev/null); then fail "a malformed import succeeded"; fi
expect_in 'weeklyTodos[0]' "$err"
run c export "$work/empty.json" >/dev/null
expect_in '"weeklyTodos": []' "$(cat "$work/empty.json")"

# Errors: one line on stderr, non-zero status.
if run a recurring add "  " --weekly 1 2>"$work/err"; then fail "a blank title was accepted"; fi
expect_in 'the title is empty' "$(cat "$work/err")"
if run a todo day 2025-02-30 2>/dev/null; then fail "a day that does not exist was accepted"; fi

# Scopes: an account sees none of the guest's data.
expect_in '[]' "$(run a --account Ab9 todo weekly list)"
echo "cli round trip: ok"

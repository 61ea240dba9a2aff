#!/usr/bin/env bash
# The Windows program as a user gets it: builds it against the Windows SDK (scripts/build-windows.sh),
# installs the real installer under wine, starts the installed planner on a virtual display, takes a
# screenshot, adds a memo with lumaplan-cli.exe beside the running planner, closes and restarts it,
# checks the memo is still there, then uninstalls and checks what is left.
# Without the SDK (a fresh machine, CI) it says so in one line and succeeds: building Qt takes too long
# for a test run.
# Usage: scripts/test-windows-app.sh BUILD_DIR   (from the project root; `make test` runs it)
set -uo pipefail

root=$(pwd)
sdk=$(bash "$root/scripts/windows-sdk.sh" --dir)
if [ ! -f "$sdk/.complete" ]; then
  echo "windows-app: skipped: the Windows SDK is not complete (scripts/windows-sdk.sh --status); run \`make windows-sdk\` (about 2 hours on 2 cores)"
  exit 0
fi

build=$(mkdir -p "${1:-build}" && cd "${1:-build}" && pwd)
out=$build/windows-app
mkdir -p "$out"
suite=windows-app
# shellcheck source=scripts/lib/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/checks.sh"

for tool in wine wineserver makensis Xvfb xdotool import timeout; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL $tool is missing (scripts/install-deps.sh)"; failed=1; finish; }
done
if ! bash "$root/scripts/build-windows.sh" "$root/build-windows" >"$out/build.log" 2>&1; then
  tail -n 30 "$out/build.log"
  echo "FAIL building the Windows programs and the installer (log: $out/build.log)"
  failed=$((failed + 1))
  finish
fi
setup=$(ls "$root"/build-windows/Lumaplan-Setup-*.exe | head -1)

export WINEPREFIX=$out/wineprefix
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
export TZ=Asia/Seoul
unset WAYLAND_DISPLAY
rm -rf "$WINEPREFIX"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
cleanup() {
  timeout 30 wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
timeout 60 wineserver -p >/dev/null 2>&1
if ! timeout 180 wine wineboot >/dev/null 2>&1; then
  echo "FAIL preparing the wine prefix (wineboot)"
  failed=$((failed + 1))
  finish
fi

drive=$WINEPREFIX/drive_c
program="$drive/Program Files/Lumaplan"
profile=$(find "$drive/users" -maxdepth 1 -mindepth 1 -type d ! -name Public | head -1)
cli() { (cd "$program" && timeout 120 wine lumaplan-cli.exe "$@" 2>/dev/null | tr -d '\r'); }

timeout 300 wine "$setup" /S >/dev/null 2>&1
check "the installer puts the planner, the CLI, lumabox, startup.dll and Qt's platform plug-in into Program Files" \
  test -f "$program/lumaplan.exe" -a -f "$program/lumaplan-cli.exe" -a -f "$program/lumabox.exe" \
  -a -f "$program/startup.dll" -a -f "$program/platforms/qwindows.dll"

# Starts the installed planner and waits (at most two minutes) for its window.
start_planner() {
  (cd "$program" && wine lumaplan.exe >"$out/planner-$1.log" 2>&1 &)
  for _ in $(seq 120); do
    xdotool search --onlyvisible --name Lumaplan >/dev/null 2>&1 && return 0
    sleep 1
  done
  return 1
}
# Asks the planner to close as a user would (WM_CLOSE) and waits for it to end.
close_planner() {
  timeout 60 wine taskkill /im lumaplan.exe >/dev/null 2>&1
  for _ in $(seq 60); do
    xdotool search --name Lumaplan >/dev/null 2>&1 || return 0
    sleep 1
  done
  return 1
}

check "the installed planner starts and shows its window" start_planner first
sleep 5
import -display "$display" -window root "$out/home.png" 2>/dev/null
check "a screenshot of the home page" test -s "$out/home.png"

today=$(TZ=Asia/Seoul date +%F)
cli memo add "$today" "와인에서 남긴 메모" >"$out/memo-add.txt"
check "lumaplan-cli.exe adds a memo beside the running planner" grep -q . "$out/memo-add.txt"
check "the memo is listed" bash -c "$(declare -f cli); program='$program'; cli memo list --date $today | grep -q '와인에서 남긴 메모'"
sleep 2
import -display "$display" -window root "$out/home-with-memo.png" 2>/dev/null

check "the planner closes when asked" close_planner
check "the planner starts again" start_planner second
check "the memo is still there after the restart" \
  bash -c "$(declare -f cli); program='$program'; cli memo list --date $today | grep -q '와인에서 남긴 메모'"
close_planner

timeout 120 wine "C:\\Program Files\\Lumaplan\\uninstall.exe" /S >/dev/null 2>&1
for _ in $(seq 60); do
  [ -e "$program" ] || break
  sleep 1
done
check "uninstalling removes the program folder" test ! -e "$program"
check "uninstalling leaves the user's data" test -d "$profile/AppData/Roaming/lumaplan"
echo "left after uninstalling: $(cd "$drive" && find users/*/AppData/Roaming/lumaplan users/*/AppData/Local/Lumaplan \
  -maxdepth 1 2>/dev/null | xargs)"
finish

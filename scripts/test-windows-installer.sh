#!/usr/bin/env bash
# Builds the Windows installer (installer/windows/lumaplan.nsi) with Debian's makensis from a stage
# folder of stand-in files, installs it silently under wine, then uninstalls it: the program folder,
# the Start-menu entry and the start-with-Windows entry go, the user's data stays.
# Usage: scripts/test-windows-installer.sh BUILD_DIR   (from the project root; `make test` runs it)
set -uo pipefail

root=$(pwd)
build=$(mkdir -p "${1:-build}" && cd "${1:-build}" && pwd)
out=$build/windows-installer
rm -rf "$out/stage" && mkdir -p "$out/stage"

for tool in makensis wine wineserver timeout; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "test-windows-installer: $tool is missing (scripts/install-deps.sh installs it)" >&2
    echo "windows-installer: 0 passed, 1 failed"
    exit 1
  fi
done

suite=windows-installer
# shellcheck source=scripts/lib/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/checks.sh"

# Stand-ins for what windeployqt leaves in the stage folder: the programs, startup.dll, a Qt plugin.
for name in lumaplan.exe lumaplan-cli.exe startup.dll Qt6Core.dll platforms/qwindows.dll; do
  mkdir -p "$(dirname "$out/stage/$name")"
  echo "stand-in for $name" >"$out/stage/$name"
done
setup=$out/Lumaplan-test-setup.exe
check "makensis builds the installer from installer/windows/lumaplan.nsi" \
  makensis -V2 -INPUTCHARSET UTF8 -DSTAGE_DIR="$out/stage" -DVERSION=0.1.0 -DOUT_FILE="$setup" "$root/installer/windows/lumaplan.nsi"
[ -f "$setup" ] || finish

export WINEPREFIX=$out/wineprefix
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
export DISPLAY=
unset WAYLAND_DISPLAY
cleanup() { timeout 30 wineserver -k >/dev/null 2>&1 || true; }
trap cleanup EXIT
timeout 60 wineserver -p >/dev/null 2>&1
if ! timeout 180 wine wineboot >/dev/null 2>&1; then
  echo "FAIL preparing the wine prefix (wineboot)"
  failed=$((failed + 1))
  finish
fi

drive=$WINEPREFIX/drive_c
program="$drive/Program Files/Lumaplan"
shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Lumaplan.lnk"
user_data=$(find "$drive/users" -maxdepth 1 -mindepth 1 -type d ! -name Public | head -1)/AppData/Roaming/lumaplan
rm -rf "$program" "$shortcut" "$user_data"

# Silent install; wine returns when the installer has ended.
timeout 120 wine "$setup" /S >/dev/null 2>&1
check "installs lumaplan.exe, startup.dll, the Qt files and an uninstaller into Program Files" \
  test -f "$program/lumaplan.exe" -a -f "$program/lumaplan-cli.exe" -a -f "$program/startup.dll" \
  -a -f "$program/platforms/qwindows.dll" -a -f "$program/uninstall.exe"
check "adds the Start-menu entry" test -f "$shortcut"
check "registers the uninstaller with Windows" \
  bash -c 'timeout 60 wine reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumaplan" /v UninstallString 2>/dev/null | grep -q uninstall.exe'

# What the user made while using the planner: preferences, a box, start with Windows.
mkdir -p "$user_data/boxes"
echo '{"theme_mode":"dark"}' >"$user_data/preferences.json"
echo 'frames' >"$user_data/boxes/weekly_todos_main.box"
timeout 60 wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v Lumaplan /d '"C:\Program Files\Lumaplan\lumaplan.exe"' /f >/dev/null 2>&1
# The beta's entry, which the planner also clears when it turns start with Windows off.
timeout 60 wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v LumaplanBeta /d '"C:\Program Files\Lumaplan\lumaplan.exe"' /f >/dev/null 2>&1

# The uninstaller runs a copy of itself from the temporary folder and returns at once: wait for the
# folder to go (at most a minute).
timeout 120 wine "C:\\Program Files\\Lumaplan\\uninstall.exe" /S >/dev/null 2>&1
for _ in $(seq 60); do
  [ -e "$program" ] || break
  sleep 1
done
check "the uninstaller removes the program folder" test ! -e "$program"
check "the uninstaller removes the Start-menu entry" test ! -e "$shortcut"
check "the uninstaller leaves the user's preferences and boxes alone" \
  test "$(cat "$user_data/preferences.json" 2>/dev/null)" = '{"theme_mode":"dark"}' -a -f "$user_data/boxes/weekly_todos_main.box"
for value in Lumaplan LumaplanBeta; do
  check "the uninstaller removes the start-with-Windows entry $value" \
    bash -c "! timeout 60 wine reg query 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run' /v $value >/dev/null 2>&1"
done
finish

#!/usr/bin/env bash
# Cross-builds the Win32 desktop code (overlay, capture, wallpaper) and its check program with MinGW and
# runs them under wine on a virtual display (Xvfb), in a private wine prefix in the build folder. The
# check program builds its own fake shell desktop; see tests/desktop/platform/win32/.
# Usage: scripts/test-overlay-windows.sh BUILD_DIR   (from the project root; `make test` runs it)
set -uo pipefail

build=$(mkdir -p "${1:-build}" && cd "${1:-build}" && pwd)
out=$build/mingw-overlay
mkdir -p "$out"

CXX=x86_64-w64-mingw32-g++-posix
OBJDUMP=x86_64-w64-mingw32-objdump
for tool in "$CXX" "$OBJDUMP" wine wineserver xvfb-run timeout flock; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "test-overlay-windows: $tool is missing (scripts/install-deps.sh installs it)" >&2
    echo "overlay-windows: 0 passed, 1 failed"
    exit 1
  fi
done
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(ccache)

passed=0
failed=0
pass() { echo "PASS $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1"; failed=$((failed + 1)); }
finish() {
  echo "overlay-windows: $passed passed, $failed failed"
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
  exit $?
}

# ---- build: one object per source (ccache caches those), side by side, then linked statically -------
# The Win32 code, the desktop backend over it, and the plain overlay rules of core it uses.
src=src/desktop/platform/win32
sources=("$src/desktop_windows_win32.cpp" "$src/overlay_win32.cpp" "$src/desktop_capture_win32.cpp"
         "$src/desktop_wallpaper_win32.cpp" "$src/win32_desktop_backend.cpp" "$src/win32_backend_factory.cpp"
         src/core/desktop/overlay_rules.cpp tests/desktop/platform/win32/desktop_win32_checks.cpp)
flags=(-std=c++20 -O1 -Wall -Wextra -Werror -Isrc -I"$src")
build_all() {
  local pids=() objects=() ok=1
  for source in "${sources[@]}"; do
    local object=$out/$(basename "${source%.cpp}").o
    objects+=("$object")
    "${launcher[@]}" "$CXX" "${flags[@]}" -c "$source" -o "$object" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || ok=0; done
  [ "$ok" -eq 1 ] &&
    "$CXX" -static -o "$out/desktop_win32_checks.exe" "${objects[@]}" -ldwmapi -lgdi32 -luser32
}
started=$SECONDS
# MinGW builds of all suites share one lock, so parallel runs never crowd the machine.
if ! (flock 9 && build_all) 9>/tmp/lumaplan-build-win.lock; then
  fail "building desktop_win32_checks.exe"
  finish
fi
echo "built desktop_win32_checks.exe in $((SECONDS - started)) s"

imports=$("$OBJDUMP" -p "$out/desktop_win32_checks.exe" | awk '/DLL Name:/ {print tolower($3)}' | sort | xargs)
if [ "$imports" = "dwmapi.dll gdi32.dll kernel32.dll msvcrt.dll user32.dll" ]; then
  pass "the Win32 desktop code needs only dwmapi, gdi32, user32, kernel32 and msvcrt"
else
  fail "desktop_win32_checks.exe imports: '$imports'"
fi

# ---- a private wine prefix --------------------------------------------------------------------------
export WINEPREFIX=$out/wineprefix
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
unset WAYLAND_DISPLAY
cleanup() { timeout 30 wineserver -k >/dev/null 2>&1 || true; }
trap cleanup EXIT

# Prepared without a display; unmanaged X11 windows, since the virtual display has no window manager (a
# managed window waits for one on every hide). The wine server then stops, so that the checks' run starts
# a new one (and with it the desktop process) on their own display.
started=$SECONDS
timeout 60 wineserver -p >/dev/null 2>&1
if ! DISPLAY= timeout 180 wine wineboot >/dev/null 2>&1 ||
   ! DISPLAY= timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1; then
  fail "preparing the wine prefix (wineboot)"
  finish
fi
timeout 30 wineserver -k >/dev/null 2>&1
timeout 30 wineserver -w >/dev/null 2>&1
echo "wine prefix ready in $((SECONDS - started)) s"

# The checks need windows, so a display of their own. Output goes through a file: wine's helper
# processes may keep a pipe open long after the program has ended.
started=$SECONDS
log=$out/checks.log
timeout 240 xvfb-run -a -s "-screen 0 1280x800x24" wine "$out/desktop_win32_checks.exe" >"$log" 2>"$log.err"
status=$?
grep -E '^(PASS|FAIL|  log:) ' "$log" | tr -d '\r'
passed=$((passed + $(grep -c '^PASS ' "$log")))
reported=$(grep -c '^FAIL ' "$log")
failed=$((failed + reported))
if [ "$status" -ne 0 ] && [ "$reported" -eq 0 ]; then
  fail "desktop_win32_checks.exe exited with status $status"
  tail -5 "$log.err"
fi
echo "wine run took $((SECONDS - started)) s"

finish

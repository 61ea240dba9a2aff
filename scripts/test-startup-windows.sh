#!/usr/bin/env bash
# Cross-builds startup.dll and its Win32 test program with MinGW and runs them under wine, against the
# registry of a private wine prefix in the build folder.
# Usage: scripts/test-startup-windows.sh BUILD_DIR   (from the project root; `make test` runs it)
set -uo pipefail

build=$(mkdir -p "${1:-build}" && cd "${1:-build}" && pwd)
out=$build/mingw
mkdir -p "$out"

CXX=x86_64-w64-mingw32-g++-posix
OBJDUMP=x86_64-w64-mingw32-objdump
for tool in "$CXX" "$OBJDUMP" wine wineserver timeout; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "test-startup-windows: $tool is missing (scripts/install-deps.sh installs it)" >&2
    echo "startup-windows: 0 passed, 1 failed"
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
  echo "startup-windows: $passed passed, $failed failed"
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
  exit $?
}

# ---- build: the runtime is linked statically, so both need nothing beyond the system's DLLs ----------
# One object per source (ccache caches those), compiled side by side, then linked.
flags=(-std=c++20 -O1 -Wall -Wextra -Werror -Istartup)
started=$SECONDS
compile() { "${launcher[@]}" "$CXX" "${flags[@]}" -c "$1" -o "$out/$(basename "${1%.cpp}").o"; }
pids=()
for source in startup/startup.cpp startup/startup_entry_win32.cpp tests/startup/win32/startup_win32_test.cpp; do
  compile "$source" &
  pids+=($!)
done
built=1
for pid in "${pids[@]}"; do wait "$pid" || built=0; done
if [ "$built" -eq 0 ] ||
   ! "$CXX" -static -shared -o "$out/startup.dll" "$out/startup.o" "$out/startup_entry_win32.o" \
       startup/startup.def -ladvapi32 ||
   ! "$CXX" -static -o "$out/startup_win32_test.exe" "$out/startup_win32_test.o" "$out/startup_entry_win32.o" \
       -ladvapi32; then
  fail "building startup.dll and startup_win32_test.exe"
  finish
fi
echo "built startup.dll and startup_win32_test.exe in $((SECONDS - started)) s"

# ---- what the DLL exports and needs -----------------------------------------------------------------
exports=$("$OBJDUMP" -p "$out/startup.dll" | awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next}
                                                on && /^[ \t]*\[ *[0-9]+\]/ {print $NF; next} on {on = 0}' | sort | xargs)
if [ "$exports" = "isStartupEnabled setStartup" ]; then
  pass "startup.dll exports exactly isStartupEnabled and setStartup"
else
  fail "startup.dll exports: '$exports'"
fi
imports=$("$OBJDUMP" -p "$out/startup.dll" | awk '/DLL Name:/ {print tolower($3)}' | sort | xargs)
if [ "$imports" = "advapi32.dll kernel32.dll msvcrt.dll" ]; then
  pass "startup.dll needs only advapi32, kernel32 and msvcrt"
else
  fail "startup.dll imports: '$imports'"
fi

# ---- a private wine prefix --------------------------------------------------------------------------
export WINEPREFIX=$out/wineprefix
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
export DISPLAY=
unset WAYLAND_DISPLAY
cleanup() { timeout 30 wineserver -k >/dev/null 2>&1 || true; }
trap cleanup EXIT

started=$SECONDS
timeout 60 wineserver -p >/dev/null 2>&1
if ! timeout 180 wine wineboot >/dev/null 2>&1; then
  fail "preparing the wine prefix (wineboot)"
  finish
fi
echo "wine prefix ready in $((SECONDS - started)) s"

# Runs one test program under wine; its PASS/FAIL lines count. Output goes through a file: wine's
# helper processes may keep a pipe open long after the program has ended.
run() {
  local label=$1 log=$out/$2.log
  shift 2
  timeout 120 wine "$@" >"$log" 2>"$log.err"
  local status=$?
  grep -E '^(PASS|FAIL) ' "$log" | tr -d '\r'
  passed=$((passed + $(grep -c '^PASS ' "$log")))
  local reported
  reported=$(grep -c '^FAIL ' "$log")
  failed=$((failed + reported))
  if [ "$status" -ne 0 ] && [ "$reported" -eq 0 ]; then
    fail "$label: exited with status $status"
    tail -5 "$log.err"
  fi
}

started=$SECONDS
run "registry cases" main "$out/startup_win32_test.exe"

# From a folder whose Windows path is longer than MAX_PATH.
long=$out/long/$(printf 'a%.0s' {1..100})/$(printf 'b%.0s' {1..100})/$(printf 'c%.0s' {1..80})
mkdir -p "$long"
cp "$out/startup.dll" "$out/startup_win32_test.exe" "$long/"
run "long path" long "$long/startup_win32_test.exe" --long-path

# As the command-line tool, beside a planner.
tool=$out/tool
rm -rf "$tool" && mkdir -p "$tool"
cp "$out/startup.dll" "$tool/"
cp "$out/startup_win32_test.exe" "$tool/lumaplan-cli.exe"
: >"$tool/lumaplan.exe"
run "command-line tool" tool "$tool/lumaplan-cli.exe" --tool
echo "wine runs took $((SECONDS - started)) s"

finish

#!/usr/bin/env bash
# Cross-builds the Qt-free layers (core, storage, planner) and their tests for Windows with MinGW and
# runs them under wine, in a private wine prefix in the build folder.
# Usage: scripts/test-windows-libs.sh BUILD_DIR   (from the project root; `make test` runs it)
set -uo pipefail

root=$(pwd)
build=$(mkdir -p "${1:-build}" && cd "${1:-build}" && pwd)
out=$build/mingw-libs
mkdir -p "$out"

CXX=x86_64-w64-mingw32-g++-posix
for tool in "$CXX" ninja cmake wine wineserver timeout flock; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "test-windows-libs: $tool is missing (scripts/install-deps.sh installs it)" >&2
    echo "windows-libs: 0 passed, 1 failed"
    exit 1
  fi
done
gtest=/usr/src/googletest
if [ ! -f "$gtest/googletest/src/gtest-all.cc" ] || [ ! -f /usr/x86_64-w64-mingw32/include/zlib.h ] ||
   [ ! -d /usr/include/nlohmann ]; then
  echo "test-windows-libs: googletest, libz-mingw-w64-dev or nlohmann-json3-dev is missing (scripts/install-deps.sh)" >&2
  echo "windows-libs: 0 passed, 1 failed"
  exit 1
fi
launcher=
command -v ccache >/dev/null 2>&1 && launcher=ccache
# Lunar dates come from ICU, which the Windows program ships. The Windows SDK (make windows-sdk) has it
# cross-built; without it the lunar calendar stands aside (tests/windows/lunar_calendar_without_icu.cpp)
# and the suites that convert lunar dates are skipped.
sdk=$(bash "$root/scripts/windows-sdk.sh" --dir)
icu_libs=
icu_dlls=
if [ -f "$sdk/.parts/icu" ]; then
  icu_libs="$sdk/lib/libicuin.dll.a $sdk/lib/libicuuc.dll.a"
  icu_dlls=$(ls "$sdk"/bin/icu{dt,uc,in}[0-9]*.dll 2>/dev/null | xargs)
  for lib in $icu_libs; do [ -f "$lib" ] || icu_libs=; done
  [ -n "$icu_libs" ] && [ -n "$icu_dlls" ] || echo "test-windows-libs: the SDK's ICU is incomplete ($sdk); lunar tests skipped" >&2
  [ -n "$icu_dlls" ] || icu_libs=
fi

passed=0
failed=0
skipped=0
finish() {
  echo "windows-libs: $passed passed, $failed failed, $skipped skipped"
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
  exit $?
}

# ---- build: one ninja file, so that a warm run compiles only what changed --------------------------
# nlohmann/json is header-only: its Debian headers serve the cross-compiler too, alone in a folder.
mkdir -p "$out/include"
ln -sfn /usr/include/nlohmann "$out/include/nlohmann"
cmake -DINPUT="$root/assets/basic.ics" -DOUTPUT="$out/shipped_holiday_file.cpp" -DSYMBOL=shippedHolidayFile \
  -P "$root/cmake/embed_file.cmake"

# The program's sources of each layer, as the CMake lists glob them; without ICU the lunar calendar
# stands aside (see tests/windows/lunar_calendar_without_icu.cpp).
layer_sources() { find "$root/src/$1" -name '*.cpp' | sort; }
if [ -n "$icu_libs" ]; then
  core=$(layer_sources core)
else
  core=$(layer_sources core | grep -v '/core/lunar/lunar_calendar.cpp$'; echo "$root/tests/windows/lunar_calendar_without_icu.cpp")
fi
storage=$(layer_sources storage)
planner=$(layer_sources planner; echo "$out/shipped_holiday_file.cpp")
# The POSIX-only storage tests (file modes, fifos, file size limits, XDG folders) stay out; their
# Windows counterparts are in tests/storage/windows_storage_test.cpp.
tests_of() {
  find "$root/tests/$1" -name '*_test.cpp' | grep -vE '/storage/(atomic_file|private_files|log_file)_test\.cpp$' | sort
}

object() { local rel=${1#"$root"/}; rel=${rel#"$out"/}; echo "obj/${rel%.*}.o"; }
{
  echo "ninja_required_version = 1.5"
  echo "cxx = $launcher $CXX"
  echo "common = -std=c++20 -O1 -g0 -DNOMINMAX -DWIN32_LEAN_AND_MEAN -D_WIN32_WINNT=0x0A00 -I$root/src -isystem $out/include${icu_libs:+ -isystem $sdk/include}"
  echo "srcflags = \$common -Wall -Wextra -Werror"
  echo "testflags = \$common -Wall -Wextra -Werror -I$root/tests -include $root/tests/windows/posix_compat.h -isystem $gtest/googletest/include -isystem $gtest/googlemock/include"
  echo "gtestflags = -std=c++20 -O1 -g0 -isystem $gtest/googletest/include -isystem $gtest/googlemock/include -I$gtest/googletest -I$gtest/googlemock"
  echo "rule cxx"
  echo "  command = \$cxx \$flags -MMD -MF \$out.d -c \$in -o \$out"
  echo "  depfile = \$out.d"
  echo "  deps = gcc"
  echo "  description = CXX \$in"
  echo "rule link"
  echo "  command = $CXX -static -o \$out \$in $icu_libs -lz -lshell32"
  echo "  description = LINK \$out"
  for s in $core $storage $planner; do echo "build $(object "$s"): cxx $s"; echo "  flags = \$srcflags"; done
  for s in $(tests_of core) $(tests_of storage) $(tests_of planner) "$root/tests/windows/test_main_windows.cpp"; do
    echo "build $(object "$s"): cxx $s"; echo "  flags = \$testflags"
  done
  echo "build obj/gtest-all.o: cxx $gtest/googletest/src/gtest-all.cc"; echo "  flags = \$gtestflags"
  echo "build obj/gmock-all.o: cxx $gtest/googlemock/src/gmock-all.cc"; echo "  flags = \$gtestflags"
  objs() { for s in "$@"; do printf '%s ' "$(object "$s")"; done; }
  support="obj/tests/windows/test_main_windows.o obj/gtest-all.o obj/gmock-all.o"
  echo "build core_tests.exe: link $(objs $(tests_of core)) $support $(objs $core)"
  echo "build storage_tests.exe: link $(objs $(tests_of storage)) $support $(objs $storage $core)"
  echo "build planner_tests.exe: link $(objs $(tests_of planner)) $support $(objs $planner $storage $core)"
} >"$out/build.ninja.new"
cmp -s "$out/build.ninja.new" "$out/build.ninja" || mv "$out/build.ninja.new" "$out/build.ninja"
rm -f "$out/build.ninja.new"

started=$SECONDS
if ! flock /tmp/lumaplan-build-win.lock ninja -C "$out" -j 2 >"$out/build.log" 2>&1; then
  grep -E 'error|FAILED' "$out/build.log" | head -30
  echo "FAIL building the Windows test programs (log: $out/build.log)"
  failed=$((failed + 1))
  finish
fi
echo "built core_tests.exe, storage_tests.exe and planner_tests.exe in $((SECONDS - started)) s"
# ICU's DLLs beside the test programs, as the installer lays them beside the planner, with the MinGW
# threads library they import.
[ -n "$icu_dlls" ] && icu_dlls+=" /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll"
for dll in $icu_dlls; do cmp -s "$dll" "$out/$(basename "$dll")" || cp "$dll" "$out/"; done

# ---- a private wine prefix; the system zone comes from TZ when wine starts -------------------------
export WINEPREFIX=$out/wineprefix
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
export DISPLAY=
export TZ=Asia/Seoul
unset WAYLAND_DISPLAY
cleanup() { timeout 30 wineserver -k >/dev/null 2>&1 || true; }
trap cleanup EXIT

started=$SECONDS
timeout 60 wineserver -p >/dev/null 2>&1
if ! timeout 180 wine wineboot >/dev/null 2>&1; then
  echo "FAIL preparing the wine prefix (wineboot)"
  failed=$((failed + 1))
  finish
fi
echo "wine prefix ready in $((SECONDS - started)) s"

# Without the SDK's ICU, the suites that convert lunar dates are skipped under wine (they run in the
# Linux build).
lunar_tests="LunarCalendarTest.*:LunarMonthCacheTest.*:KoreanPublicHolidaysTest.*"
lunar_tests+=":BasicIcsTest.IsTheGeneratorsCurrentOutput:BasicIcsTest.LunarHolidaysSitOnTheirLunarDates"
lunar_tests+=":RecurringOccurrenceTest.OccurrenceRuleTable:RecurringOccurrenceTest.EventsOfADaySortByTitleKeepingLoadedOrderOnTies"
# Counts the tests of a program that a filter selects, so that the skipped ones show in the total.
count_tests() {
  (cd "$out" && timeout 120 wine "$1.exe" --gtest_list_tests --gtest_filter="$2" 2>/dev/null) | tr -d '\r' | grep -c '^  '
}

# Runs one test program under wine and counts its results. Output goes through a file: wine's helper
# processes may keep a pipe open after the program has ended.
run() {
  local name=$1 filter=${2:-*}
  local log=$out/$name.log
  (cd "$out" && timeout 600 wine "$name.exe" --gtest_filter="$filter" --gtest_brief=1 >"$log" 2>"$log.err")
  local status=$?
  tr -d '\r' <"$log" >"$log.txt"
  local ran good bad
  ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran.*/\1/p' "$log.txt" | tail -1)
  good=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log.txt" | tail -1)
  bad=$(grep -E '^\[  FAILED  \] [A-Za-z_]+\.' "$log.txt" | sed 's/ (.*//' | sort -u | wc -l)
  local skip
  skip=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?[.,].*/\1/p' "$log.txt" | tail -1)
  passed=$((passed + ${good:-0}))
  failed=$((failed + ${bad:-0}))
  skipped=$((skipped + ${skip:-0}))
  grep -E '^\[  (FAILED|SKIPPED) \] [A-Za-z]' "$log.txt" | sort -u
  if [ -z "$ran" ] || { [ "$status" -ne 0 ] && [ "${bad:-0}" -eq 0 ]; }; then
    echo "FAIL $name: exited with status $status"
    tail -n 20 "$log.txt" "$log.err"
    failed=$((failed + 1))
  fi
  echo "$name: ${good:-0} passed, ${bad:-0} failed, ${skip:-0} skipped"
}

started=$SECONDS
if [ -n "$icu_libs" ]; then
  echo "lunar dates from the SDK's ICU ($(basename -a $icu_dlls | xargs))"
  lunar_filter="*"
else
  for program in core_tests planner_tests; do
    left_out=$(count_tests "$program" "$lunar_tests")
    skipped=$((skipped + left_out))
    [ "$left_out" -gt 0 ] && echo "SKIP $program: $left_out tests of lunar dates: no ICU for Windows here; run \`make windows-sdk\` to build it"
  done
  lunar_filter="-$lunar_tests"
fi
run core_tests "$lunar_filter"
run storage_tests
run planner_tests "$lunar_filter"

# Windows has one zone for the whole system; wine takes each process's zone from TZ, so the
# daylight-saving rules are checked by a process of its own in New York.
(cd "$out" && TZ=America/New_York timeout 120 wine core_tests.exe --child new-york-local-time \
  >"$out/new_york.log" 2>&1)
status=$?
if [ "$status" -eq 0 ]; then
  echo "PASS local time in New York: the daylight-saving gap and overlap, and the rules of 2006"
  passed=$((passed + 1))
else
  echo "FAIL local time in New York (exit $status)"
  tr -d '\r' <"$out/new_york.log" | tail -n 20
  failed=$((failed + 1))
fi
echo "wine runs took $((SECONDS - started)) s"

finish

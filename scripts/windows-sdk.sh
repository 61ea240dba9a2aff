#!/usr/bin/env bash
# Builds the libraries that the Windows program links, for x86_64-w64-mingw32, from Debian's own source
# packages: Qt base (Core, Gui, Widgets, Network, the Windows platform plug-in), ICU (lunar dates),
# SQLite, Qt Network Authorization, QCoro and QtKeychain. zlib comes from Debian's MinGW package
# (libz-mingw-w64-dev), nlohmann/json is header-only. The program draws no SVG: no Qt SVG.
#
# The SDK lands in a versioned folder outside the checkout, reused while it is there:
#   ${LUMAPLAN_WINDOWS_SDK_DIR:-~/.cache/lumaplan/windows-sdk-<versions>}
# Each part is built once: a part's stamp (.parts/<name>) is written after its install, and the SDK's
# own stamp (.complete) only when every part is in, so a half-built SDK is never taken as complete.
# Sources and build trees live beside it in <sdk>.work until their part is installed.
#
# Usage: scripts/windows-sdk.sh            build what is missing (make windows-sdk)
#        scripts/windows-sdk.sh PART...    build only those parts (icu, sqlite, qtbase, …) if missing
#        scripts/windows-sdk.sh --dir      print the SDK folder and exit (no network, no build)
#        scripts/windows-sdk.sh --status   print which parts are built
# LUMAPLAN_SDK_JOBS (default 2) sets the parallel jobs; the build runs at the lowest priority.
set -euo pipefail

root=${LUMAPLAN_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
triple=x86_64-w64-mingw32
# The upstream versions of Debian 12's sources; the recipe number changes with the flags below.
qt_version=6.4.2
qcoro_version=0.8.0
keychain_version=0.13.2
icu_version=72.1
sqlite_version=3.40.1
recipe=1
sdk_name=windows-sdk-qt${qt_version}-icu${icu_version}-sqlite${sqlite_version}-r${recipe}
sdk=${LUMAPLAN_WINDOWS_SDK_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/lumaplan/$sdk_name}
work=$sdk.work
jobs=${LUMAPLAN_SDK_JOBS:-2}

# The parts in build order; each names its Debian source package. ICU and SQLite come first: the
# Qt-free layers' Windows tests need only them.
parts=(icu sqlite qtbase qtnetworkauth qcoro qtkeychain)
source_of() {
  case $1 in
    icu) echo icu ;; sqlite) echo sqlite3 ;; qtbase) echo qt6-base ;;
    qtnetworkauth) echo qt6-networkauth ;; qcoro) echo qcoro ;; qtkeychain) echo qtkeychain ;;
  esac
}

only=()
case ${1:-} in
  --dir) echo "$sdk"; exit 0 ;;
  --status)
    for part in "${parts[@]}"; do
      if [ -f "$sdk/.parts/$part" ]; then echo "$part: built ($(cat "$sdk/.parts/$part"))"; else echo "$part: missing"; fi
    done
    [ -f "$sdk/.complete" ] && echo "complete" || echo "incomplete"
    exit 0 ;;
  "") ;;
  -*) echo "usage: $0 [--dir|--status|PART...]" >&2; exit 2 ;;
  *)
    only=("$@")
    for part in "${only[@]}"; do
      [[ " ${parts[*]} " == *" $part "* ]] || { echo "windows-sdk: no part $part (${parts[*]})" >&2; exit 2; }
    done ;;
esac

if [ -f "$sdk/.complete" ]; then
  echo "The Windows SDK is ready: $sdk"
  exit 0
fi
for tool in $triple-gcc-posix $triple-g++-posix $triple-windres cmake ninja make tclsh apt-get dpkg-source; do
  command -v "$tool" >/dev/null 2>&1 || { echo "windows-sdk: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
[ -x /usr/lib/qt6/libexec/moc ] || { echo "windows-sdk: Qt's host tools are missing (qt6-base-dev-tools)" >&2; exit 1; }
[ -f /usr/$triple/include/zlib.h ] || { echo "windows-sdk: libz-mingw-w64-dev is missing" >&2; exit 1; }

mkdir -p "$sdk/.parts" "$work/logs" "$work/src"
times=$sdk/build-times.txt
log() { echo "[$(date -u +%H:%M:%S)] $*"; }

# ---- the source archive: a deb-src entry for the archive the machine installs from ------------------
ensure_deb_src() {
  if apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package:'; then return; fi
  log "adding the deb-src entries of the configured Debian archive"
  local added=0
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] || continue
    case $list in */lumaplan-deb-src.sources) continue ;; esac
    grep -q '^URIs:.*debian' "$list" || continue
    sed -e 's/^Types: deb$/Types: deb-src/' "$list" >/etc/apt/sources.list.d/lumaplan-deb-src.sources
    added=1
    break
  done
  if [ "$added" -eq 0 ] && [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list >/etc/apt/sources.list.d/lumaplan-deb-src.list
  fi
  apt-get update -q >/dev/null
}

# Fetches and unpacks one source package into $work/src/<package>; fails when the archive does not
# serve it.
fetch() {
  local package=$1 dir=$work/src/$1
  if [ -f "$dir/.unpacked" ]; then return 0; fi
  rm -rf "$dir" && mkdir -p "$dir/dl"
  (cd "$dir/dl" && apt-get source -q --download-only "$package") >"$work/logs/fetch-$package.log" 2>&1 || return 1
  local dsc
  dsc=$(ls "$dir/dl"/*.dsc | head -1)
  (cd "$dir" && dpkg-source -x "$dsc" tree) >>"$work/logs/fetch-$package.log" 2>&1 || return 1
  touch "$dir/.unpacked"
}

run_logged() { local name=$1; shift; "$@" >>"$work/logs/$name.log" 2>&1; }

# ---- the parts (each an && chain: errexit does not reach inside an `if`) ------------------------------
build_icu() {
  local src=$work/src/icu/tree/source
  # A cross build of ICU needs a native build of its tools and data first. The GCC runtime is linked
  # into each DLL and kept out of its exports (else icuin72.dll would import _Unwind_Resume from
  # icuuc72.dll and clash with its own copy).
  mkdir -p "$work/build/icu-host" "$work/build/icu-windows"
  (cd "$work/build/icu-host" &&
    { [ -f config.status ] || "$src/configure" --disable-tests --disable-samples --disable-extras --disable-icuio --disable-layoutex; } &&
    make -j"$jobs") &&
  (cd "$work/build/icu-windows" &&
    CC=$triple-gcc-posix CXX=$triple-g++-posix LDFLAGS="-static-libgcc -static-libstdc++ -Wl,--exclude-libs,ALL" \
      "$src/configure" --host=$triple --with-cross-build="$work/build/icu-host" --prefix="$sdk" \
      --disable-tests --disable-samples --disable-extras --disable-icuio --disable-layoutex --disable-tools &&
    make -j"$jobs" && make install)
}

build_sqlite() {
  local src=$work/src/sqlite3/tree
  # The amalgamation is made by the source tree's own (native) generators, then cross-compiled.
  mkdir -p "$work/build/sqlite-host"
  (cd "$work/build/sqlite-host" && "$src/configure" --disable-tcl && make sqlite3.c) &&
  mkdir -p "$sdk/include" "$sdk/lib" &&
  (cd "$work/build/sqlite-host" &&
    $triple-gcc-posix -O2 -DSQLITE_ENABLE_FTS5 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c -o sqlite3.o &&
    $triple-ar rcs "$sdk/lib/libsqlite3.a" sqlite3.o &&
    cp sqlite3.h sqlite3ext.h "$sdk/include/")
}

# Qt base: only what the program uses. Bundled third-party code throughout, so that nothing of the
# build machine's is picked up; no ICU in Qt (Windows answers what Qt would ask ICU).
build_qtbase() {
  cmake -G Ninja -S "$work/src/qt6-base/tree" -B "$work/build/qtbase" \
    -DCMAKE_TOOLCHAIN_FILE="$sdk/share/lumaplan/mingw-w64.cmake" -DCMAKE_INSTALL_PREFIX="$sdk" \
    -DCMAKE_BUILD_TYPE=Release -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DINPUT_openssl=no -DFEATURE_tabletevent=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_testlib=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF -DFEATURE_icu=OFF -DFEATURE_glib=OFF -DFEATURE_libproxy=OFF \
    -DFEATURE_brotli=OFF -DFEATURE_zstd=OFF -DFEATURE_gssapi=OFF -DFEATURE_vulkan=OFF -DFEATURE_freetype=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF &&
    cmake --build "$work/build/qtbase" -j"$jobs" &&
    cmake --install "$work/build/qtbase"
}

# The Qt modules and Qt libraries on top of Qt base, configured with the toolchain that Qt base
# installed (it carries QT_HOST_PATH and the MinGW compilers).
build_on_qt() {
  local name=$1 src=$2
  shift 2
  cmake -G Ninja -S "$src" -B "$work/build/$name" -DCMAKE_TOOLCHAIN_FILE="$sdk/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCMAKE_INSTALL_PREFIX="$sdk" -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF \
    -DBUILD_TESTING=OFF "$@" &&
    cmake --build "$work/build/$name" -j"$jobs" &&
    cmake --install "$work/build/$name"
}
build_qtnetworkauth() { build_on_qt qtnetworkauth "$work/src/qt6-networkauth/tree"; }
build_qcoro() {
  build_on_qt qcoro "$work/src/qcoro/tree" -DUSE_QT_VERSION=6 -DQCORO_BUILD_EXAMPLES=OFF -DQCORO_WITH_QTDBUS=OFF \
    -DQCORO_WITH_QTWEBSOCKETS=OFF -DQCORO_WITH_QML=OFF -DQCORO_WITH_QTQUICK=OFF
}
build_qtkeychain() {
  build_on_qt qtkeychain "$work/src/qtkeychain/tree" -DBUILD_WITH_QT6=ON -DBUILD_TRANSLATIONS=OFF \
    -DBUILD_TEST_APPLICATION=OFF
}

# ---- the run -------------------------------------------------------------------------------------------
ensure_deb_src
# What every part shares: the toolchain file, the header-only JSON library with its CMake package.
mkdir -p "$sdk/share/lumaplan" "$sdk/include" "$sdk/share/cmake"
cp "$root/cmake/mingw-w64.cmake" "$sdk/share/lumaplan/mingw-w64.cmake"
rm -rf "$sdk/include/nlohmann" "$sdk/share/cmake/nlohmann_json"
cp -r /usr/include/nlohmann "$sdk/include/nlohmann"
cp -r /usr/share/cmake/nlohmann_json "$sdk/share/cmake/nlohmann_json"

unavailable=()
failed=()
for part in "${parts[@]}"; do
  [ -f "$sdk/.parts/$part" ] && continue
  [ ${#only[@]} -eq 0 ] || [[ " ${only[*]} " == *" $part "* ]] || continue
  package=$(source_of "$part")
  case $part in qtnetworkauth | qcoro | qtkeychain)
    if [ ! -f "$sdk/.parts/qtbase" ]; then failed+=("$part (needs qtbase)"); continue; fi ;;
  esac
  started=$SECONDS
  log "fetching $package"
  if ! fetch "$package"; then
    log "the archive does not serve the source of $package (log: $work/logs/fetch-$package.log)"
    unavailable+=("$package")
    continue
  fi
  log "building $part (log: $work/logs/$part.log)"
  if run_logged "$part" "build_$part"; then
    elapsed=$((SECONDS - started))
    echo "$(date -u +%F) $(($elapsed / 60)) min $(($elapsed % 60)) s, $jobs jobs" >"$sdk/.parts/$part"
    echo "$part: $((elapsed / 60)) min $((elapsed % 60)) s ($jobs jobs, $(nproc) cores, $(date -u +%F))" >>"$times"
    log "built $part in $((elapsed / 60)) min $((elapsed % 60)) s"
    rm -rf "$work/build/$part" "$work/build/$part-host" "$work/build/$part-windows"
  else
    log "FAILED building $part: see $work/logs/$part.log"
    tail -n 20 "$work/logs/$part.log"
    failed+=("$part")
  fi
done

for part in "${parts[@]}"; do
  [ -f "$sdk/.parts/$part" ] || [[ " ${unavailable[*]} ${failed[*]} " == *" $part "* ]] ||
    [[ " ${unavailable[*]} " == *" $(source_of "$part") "* ]] || failed+=("$part (not built yet)")
done
if [ ${#unavailable[@]} -eq 0 ] && [ ${#failed[@]} -eq 0 ]; then
  date -u +%FT%TZ >"$sdk/.complete"
  rm -rf "$work"
  log "The Windows SDK is ready: $sdk"
  exit 0
fi
[ ${#unavailable[@]} -gt 0 ] && log "sources the configured archive does not serve: ${unavailable[*]}"
[ ${#failed[@]} -gt 0 ] && log "parts not built: ${failed[*]}"
log "the SDK is incomplete: $sdk (scripts/windows-sdk.sh --status)"
exit 1

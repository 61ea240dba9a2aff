#!/usr/bin/env bash
# Builds the Windows programs with MinGW against the SDK of scripts/windows-sdk.sh, lays their files
# out as the installer installs them (BUILD_DIR/stage) and builds the installer
# BUILD_DIR/Lumaplan-Setup-<version>.exe with makensis.
# While the SDK lacks the Qt parts, only the Qt-free files are built (lumabox.exe, startup.dll) and the
# script says what is missing and fails.
# Usage: scripts/build-windows.sh [BUILD_DIR]   (from the project root; `make windows`)
set -euo pipefail

root=$(pwd)
build=${1:-build-windows}
triple=x86_64-w64-mingw32
sdk=$(bash "$root/scripts/windows-sdk.sh" --dir)
version=$(sed -n 's/^project(Lumaplan VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

if [ ! -f "$sdk/.parts/icu" ]; then
  echo "build-windows: the Windows SDK is not built ($sdk): run \`make windows-sdk\` first" >&2
  exit 1
fi
gui=ON
missing=()
for part in qtbase qcoro qtkeychain qtnetworkauth sqlite; do
  [ -f "$sdk/.parts/$part" ] || missing+=("$part")
done
if [ ${#missing[@]} -gt 0 ]; then
  gui=OFF
  echo "build-windows: the SDK lacks ${missing[*]} (scripts/windows-sdk.sh --status): building only lumabox.exe and startup.dll"
fi

export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true
mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DLUMAPLAN_WINDOWS_SDK="$sdk" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DLUMAPLAN_BUILD_TESTS=OFF -DLUMAPLAN_BUILD_GUI=$gui >"$build/configure.log" 2>&1 ||
  { tail -n 30 "$build/configure.log"; exit 1; }
targets=(lumabox startup)
[ "$gui" = ON ] && targets+=(lumaplan lumaplan-cli)
cmake --build "$build" -j "${JOBS:-2}" --target "${targets[@]}"

# ---- the stage: the install folder's layout --------------------------------------------------------
# Fonts, pictures, the holiday file and the program's translations are compiled into the programs; what
# lies beside them is the libraries they load, Qt's plug-ins and Qt's own translations.
stage=$build/stage
rm -rf "$stage" && mkdir -p "$stage"
cp "$build/bin/lumabox.exe" "$build/bin/startup.dll" "$stage/"
if [ "$gui" = ON ]; then
  cp "$build/bin/lumaplan.exe" "$build/bin/lumaplan-cli.exe" "$stage/"
  for plugin in platforms/qwindows styles/qwindowsvistastyle tls/qschannelbackend tls/qcertonlybackend \
                imageformats/qico imageformats/qjpeg; do
    if [ -f "$sdk/plugins/$plugin.dll" ]; then
      mkdir -p "$stage/$(dirname "$plugin")"
      cp "$sdk/plugins/$plugin.dll" "$stage/$plugin.dll"
    fi
  done
  mkdir -p "$stage/translations"
  for lang in ko ja; do
    [ -f "/usr/share/qt6/translations/qtbase_$lang.qm" ] && cp "/usr/share/qt6/translations/qtbase_$lang.qm" "$stage/translations/"
  done
fi
# The DLLs the programs and plug-ins import, found as Windows would find them beside the program: from
# the SDK, MinGW's runtime and MinGW's zlib; Windows' own DLLs are not shipped.
search=("$sdk/bin" "$sdk/lib" /usr/lib/gcc/$triple/12-posix /usr/$triple/lib)
declare -A shipped=()
queue=()
while IFS= read -r -d '' file; do queue+=("$file"); done < <(find "$stage" -name '*.exe' -print0 -o -name '*.dll' -print0)
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  for dll in $($triple-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    key=${dll,,}
    [ -n "${shipped[$key]:-}" ] && continue
    shipped[$key]=1
    for dir in "${search[@]}"; do
      if [ -f "$dir/$dll" ]; then
        [ -f "$stage/$dll" ] || cp "$dir/$dll" "$stage/$dll"
        queue+=("$stage/$dll")
        break
      fi
    done
  done
done
# MinGW's runtime DLLs come with their debugging symbols (libstdc++-6.dll is 23 MB); the installed
# files need none.
find "$stage" -name '*.dll' -exec $triple-strip --strip-unneeded {} +
echo "stage: $stage ($(find "$stage" -type f | wc -l) files, $(du -sh "$stage" | cut -f1))"

if [ "$gui" = OFF ]; then
  echo "build-windows: no installer without the planner; the SDK lacks ${missing[*]}" >&2
  exit 1
fi
setup=$build/Lumaplan-Setup-$version.exe
makensis -V2 -INPUTCHARSET UTF8 -DSTAGE_DIR="$stage" -DVERSION="$version" -DOUT_FILE="$(cd "$build" && pwd)/Lumaplan-Setup-$version.exe" \
  "$root/installer/windows/lumaplan.nsi"
echo "installer: $setup ($(du -h "$setup" | cut -f1))"

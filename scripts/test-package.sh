#!/usr/bin/env bash
# The Debian package as a user gets it: built from the install rules, unpacked into an empty root, and
# its programs run from there with the source and build trees hidden (a private mount namespace lays
# an empty folder over the project while the programs run). The desktop entry and metainfo must
# validate and lintian must report no errors.
# Usage: scripts/test-package.sh BUILD_DIR   (run from the project root; `make test` runs it)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --build "$build" --target package >"$build/package.log" 2>&1 || { cat "$build/package.log"; fail "cpack"; }
deb=$(ls -t "$build"/package/lumaplan_*.deb | head -1)
echo "package: $(basename "$deb") ($(du -k "$deb" | cut -f1) kB)"
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in *libqt6widgets6*) ;; *) fail "the dependencies were not computed: $depends" ;; esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"
dpkg-deb -x "$deb" "$root"
app_id=$(basename "$root"/usr/share/applications/*.desktop .desktop)

# Nothing installed may point back into the project.
if grep -rlF "$here" "$root" >/dev/null; then
  fail "installed files name the source tree: $(grep -rlF "$here" "$root" | tr '\n' ' ')"
fi
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256 512x512; do
  [ -f "$root/usr/share/icons/hicolor/$size/apps/$app_id.png" ] || fail "no $size icon"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "metainfo"; }

# The programs, run from the unpacked root by a fresh user with the project out of sight.
cat >"$work/run.sh" <<'INNER'
set -euo pipefail
root=$1 work=$2 app_id=$3 version=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
bin="$root/usr/bin"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_STATE_HOME="$work/home/.local/state" XDG_CACHE_HOME="$work/home/.cache"
unset LUMAPLAN_ASSETS_DIR LD_LIBRARY_PATH
mkdir -p "$HOME" && cd "$HOME"

[ "$("$bin/lumaplan-cli" --version)" = "lumaplan-cli $version" ] || fail "lumaplan-cli --version"
help=$("$bin/lumabox" --help) || fail "lumabox --help exits with $?"
[[ "$help" == "usage: lumabox "* ]] || fail "lumabox --help: $help"
# Help needs no window system at all.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/lumaplan" --help) || fail "lumaplan --help"
[[ "$help" == "usage: lumaplan "* ]] || fail "lumaplan --help: $help"

# The planner to its first frame: fonts, logo and holidays come from inside the program.
frame=$(QT_QPA_PLATFORM=offscreen LUMAPLAN_REPORT_FIRST_FRAME=1 timeout 120 "$bin/lumaplan" 2>"$work/planner.err") ||
  { cat "$work/planner.err"; fail "lumaplan did not reach its first frame"; }
echo "installed planner: $frame"
if grep -q 'Unreadable font file\|basic.ics' "$work/planner.err"; then
  cat "$work/planner.err"
  fail "a missing asset"
fi

# Start with the session, through the installed library, naming the installed planner.
"$bin/lumaplan-cli" --verbose startup on >"$work/startup.out" 2>"$work/startup.err" ||
  { cat "$work/startup.err"; fail "startup on"; }
if grep -q 'load failed' "$work/startup.err"; then
  cat "$work/startup.err"
  fail "libstartup.so"
fi
entry="$XDG_CONFIG_HOME/autostart/$app_id.desktop"
grep -qF "Exec=\"$bin/lumaplan\"" "$entry" || fail "the autostart entry does not start the planner: $(cat "$entry")"
"$bin/lumaplan-cli" startup off >/dev/null || fail "startup off"
[ ! -e "$entry" ] || fail "startup off left the entry"
echo "installed programs: ok"
INNER
version=$(dpkg-deb -f "$deb" Version)
if [ "$(id -u)" -eq 0 ] && unshare --mount true 2>/dev/null; then
  unshare --mount bash -c 'mount -t tmpfs -o size=1m none "$0" && exec bash "$@"' "$here" \
    "$work/run.sh" "$root" "$work" "$app_id" "$version"
else
  echo "note: no private mount namespace here; the project stays visible while the programs run"
  bash "$work/run.sh" "$root" "$work" "$app_id" "$version"
fi

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian"; }
  echo "lintian: $(grep -c '^E:' "$work/lintian.log" || true) errors, $(grep -c '^W:' "$work/lintian.log" || true) warnings"
else
  fail "lintian is not installed (scripts/install-deps.sh installs it)"
fi

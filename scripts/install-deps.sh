#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent: packages already present are skipped, and nothing is fetched when all are there.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git clang libclang-rt-14-dev
  # Qt 6 and friends
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-networkauth-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins qcoro-qt6-dev qtkeychain-qt6-dev
  qt6-translations-l10n
  libgl-dev libxkbcommon-dev
  # the X11 overlay backend (Xlib, the Shape extension)
  libx11-dev libxext-dev
  # plain libraries
  nlohmann-json3-dev libicu-dev zlib1g-dev libsqlite3-dev libisal-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # headless GUI, screenshots, Korean and Japanese text
  xvfb xauth fonts-noto-cjk fonts-noto-color-emoji
  # overlay mode on a real X11 desktop: a window manager, synthetic input, window inspection, a wallpaper
  openbox xdotool x11-utils x11-apps imagemagick
  # the Debian package: CPack's dependency scan (file, dpkg-shlibdeps) and the checks of what it installs
  file dpkg-dev desktop-file-utils appstream lintian
  # Windows cross-builds of the Qt-free libraries, run under wine; the Windows installer script
  g++-mingw-w64-x86-64-posix wine wine64 libz-mingw-w64-dev nsis
  curl
)
# Node (functions, emulator tools) and Java (Firestore emulator) usually come with the machine;
# only fall back to Debian's packages when they are absent, so a newer Node is never replaced.
command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs npm)
command -v java >/dev/null 2>&1 || PACKAGES+=(default-jre-headless)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

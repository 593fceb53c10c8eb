#!/usr/bin/env bash
# Installs the Debian packages Vantorel needs. Runs as root or through sudo.
#   bash scripts/install-deps.sh run     what building and running the program needs
#   bash scripts/install-deps.sh test    that and what the tests, the package and the benchmark need (default)
set -euo pipefail
set_of=${1:-test}
# Building and running: the compiler, Qt, and the Arial-metric face the windows are laid out for; python3 packs the
# browser extension and openssl signs its Chromium package at build time; libqt6sql6-sqlite is the SQLite driver
# through which the bookmark import reads Firefox's places.sqlite (qt6-base-dev brings Qt Sql's headers); liblz4
# reads Firefox's compressed session file, found through pkg-config.
run_packages=(cmake ninja-build g++ qt6-base-dev libgl-dev fonts-liberation2 python3 openssl libqt6sql6-sqlite
  liblz4-dev pkg-config)
# Testing: a display of its own and a tool to drive it (xvfb, xauth, xdotool); the desktop entry, AppStream metadata
# and the .deb checked and made (desktop-file-utils, appstream, dpkg-dev, file, lintian); trayer hosts a tray for the
# tray test; python3 makes the favorites fixture; MinGW-w64 checks that the Windows conversation client builds;
# clang and its runtime build the fuzz targets; time measures the peak memory of the benchmark's floor programs.
test_packages=(xvfb xauth xdotool desktop-file-utils appstream dpkg-dev file lintian trayer g++-mingw-w64-x86-64-posix
  python3 clang-14 libclang-rt-14-dev time)
# The real-browser tests run Firefox ESR and Chromium headless (and make real bookmark stores with them);
# lz4jsoncat shows when Firefox has saved a page in its session file.
test_packages+=(firefox-esr chromium lz4json)
# The two-machine test syncs two data folders through Syncthing, driven through its REST interface by curl.
test_packages+=(syncthing curl)
case $set_of in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Vantorel needs these Debian packages, and there is no sudo here to install them: ${missing[*]}" >&2
    echo "Install them as root, then run this again:" >&2
    echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'" >&2
    exit 1
  fi
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"

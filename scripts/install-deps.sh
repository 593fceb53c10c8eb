#!/usr/bin/env bash
# Installs the Debian packages Vantorel needs. Runs as root or through sudo.
#   bash scripts/install-deps.sh run     what building and running the program needs
#   bash scripts/install-deps.sh test    that and what the tests, the package and the benchmark need (default)
set -euo pipefail
set_of=${1:-test}
# Building and running: the compiler, Qt, and the Arial-metric face the windows are laid out for; python3 packs the
# browser extension and openssl signs its Chromium package at build time.
run_packages=(cmake ninja-build g++ qt6-base-dev libgl-dev fonts-liberation2 python3 openssl)
# Testing: a display of its own and a tool to drive it (xvfb, xauth, xdotool); the desktop entry, AppStream metadata
# and the .deb checked and made (desktop-file-utils, appstream, dpkg-dev, file, lintian); trayer hosts a tray for the
# tray test; python3 makes the favorites fixture; MinGW-w64 checks that the Windows conversation client builds;
# clang and its runtime build the fuzz targets; time measures the peak memory of the benchmark's floor programs.
test_packages=(xvfb xauth xdotool desktop-file-utils appstream dpkg-dev file lintian trayer g++-mingw-w64-x86-64-posix
  python3 clang-14 libclang-rt-14-dev time)
# The real-browser test runs Firefox ESR and Chromium headless.
test_packages+=(firefox-esr chromium)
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
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"

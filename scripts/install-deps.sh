#!/usr/bin/env bash
# Installs the Debian packages Vantorel needs to build, run and test. Runs as root or through sudo.
set -euo pipefail
# The windows are laid out for an Arial-metric face: fonts-liberation2. The second line checks and packages what is
# installed (desktop entry, AppStream metadata, the .deb and its library dependencies); trayer hosts a tray for the
# tray test; python3 makes the favorites fixture; MinGW-w64 checks that the Windows conversation client builds; clang
# and its runtime build the fuzz targets; time
# measures the peak memory of the benchmark's floor programs; syncthing and curl run the two-machine sync test.
packages=(cmake ninja-build g++ qt6-base-dev libgl-dev xvfb xauth xdotool fonts-liberation2
  desktop-file-utils appstream dpkg-dev file trayer g++-mingw-w64-x86-64-posix python3
  clang-14 libclang-rt-14-dev time syncthing curl)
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

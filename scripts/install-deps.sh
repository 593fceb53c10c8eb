#!/usr/bin/env bash
# Installs the Debian packages Vantorel needs to build, run and test. Runs as root or through sudo.
set -euo pipefail
# time: the benchmark measures the peak memory of its floor programs with it.
packages=(cmake ninja-build g++ qt6-base-dev libgl-dev xvfb xauth xdotool time)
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

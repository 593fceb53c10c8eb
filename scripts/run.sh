#!/usr/bin/env bash
# Installs what running needs, builds the program alone (no tests), says where it keeps your data, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --target vantorel
if [ "$(id -u)" -eq 0 ]; then
  echo "Note: running as root, so Vantorel keeps its data under /root. Run this script as yourself;" \
    "it asks for sudo only to install packages." >&2
fi
echo "Vantorel keeps your bookmarks in ${XDG_DATA_HOME:-$HOME/.local/share}/Vantorel (one file per category," \
  "and ERROR.LOG) and its settings in ${XDG_CONFIG_HOME:-$HOME/.config}/Vantorel/Vantorel.ini." >&2
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Built ./build/vantorel; there is no display here to show it on. Start it from a desktop session." >&2
  exit 0
fi
exec ./build/vantorel

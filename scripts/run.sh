#!/usr/bin/env bash
# Installs what running needs, builds the program alone (no tests), installs it for this user alone into ~/.local
# (the command, its menu entry and icons, the browser host; no root needed), says where it keeps your data, and
# starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --target vantorel
if [ "$(id -u)" -eq 0 ]; then
  echo "Note: running as root, so Vantorel keeps its data under $HOME. Run this script as yourself;" \
    "it asks for sudo only to install packages." >&2
fi

# For this user alone: the command in ~/.local/bin, the desktop entry and icons under ~/.local/share.
prefix=$HOME/.local
cmake --install build --prefix "$prefix" >/dev/null
# A desktop session's PATH may lack ~/.local/bin until the next login: the menu entry names the program in full.
for entry in "$prefix"/share/applications/*antorel*.desktop; do
  sed -i "s|^Exec=vantorel|Exec=$prefix/bin/vantorel|; s|^TryExec=vantorel|TryExec=$prefix/bin/vantorel|" "$entry"
done
command -v update-desktop-database >/dev/null && update-desktop-database -q "$prefix/share/applications" || true
echo "Installed for you alone: the command $prefix/bin/vantorel, its entry in your desktop's application menu" \
  "with its icon, its manual page and its browser host (under $prefix; remove with" \
  "xargs rm -f <build/install_manifest.txt)." >&2
case ":$PATH:" in
  *":$prefix/bin:"*) ;;
  *) echo "Note: $prefix/bin is not on your PATH, so the command vantorel is not found yet. Log out and in again" \
       "(Debian's ~/.profile adds it once it exists), or run: export PATH=\"$prefix/bin:\$PATH\"" >&2 ;;
esac

echo "Vantorel keeps your bookmarks in ${XDG_DATA_HOME:-$HOME/.local/share}/Vantorel (one file per category," \
  "and ERROR.LOG) and its settings in ${XDG_CONFIG_HOME:-$HOME/.config}/Vantorel/Vantorel.ini." >&2
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Built and installed vantorel; there is no display here to show it on. Start it from a desktop session." >&2
  exit 0
fi
exec "$prefix/bin/vantorel"

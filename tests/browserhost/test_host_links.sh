#!/usr/bin/env bash
# The host a browser starts frames messages and answers on a socket: it loads no window toolkit, no Gui and no Sql,
# directly or through the libraries it needs.
set -euo pipefail
host="${VANTOREL_BUILD_DIR:?}/vantorel-browser-host"
if [ ! -x "$host" ]; then
  echo "no $host: build the target vantorel-browser-host" >&2
  exit 1
fi
loaded="$(ldd "$host")"
if grep -E 'libQt6(Widgets|Gui|Sql|OpenGL|DBus)' <<<"$loaded"; then
  echo "vantorel-browser-host loads the libraries above" >&2
  exit 1
fi
grep -q 'libQt6Core' <<<"$loaded"
echo "vantorel-browser-host loads Qt Core only"

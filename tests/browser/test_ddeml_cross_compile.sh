#!/usr/bin/env bash
# The Windows DDE client is plain C++ and the Win32 API: it must build and link with the MinGW-w64 cross compiler.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
compiler="$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++ || true)"
if [ -z "$compiler" ]; then
  echo "no MinGW-w64 cross compiler (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/main.cpp" <<'CPP'
#include "browser/ddemlclient_win.h"
int main() {
    DdemlClient client;
    std::string reply;
    if (client.connect("netscape", "WWW_GetWindowInfo") == DdemlClient::Outcome::Done)
        client.request("-1", 5000, reply);
    return 0;
}
CPP
"$compiler" -std=c++20 -Wall -Wextra -Werror -I"$here/src" "$work/main.cpp" "$here/src/browser/ddemlclient_win.cpp" \
  -o "$work/dde.exe" -luser32
echo "built $(basename "$work/dde.exe") for Windows"

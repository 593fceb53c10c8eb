#!/usr/bin/env bash
# The Debian package on a clean system: a minimal Debian 12 root (mmdebstrap, variant minbase) with the package
# installed by apt and nothing else, where the program starts (a first run, off screen) and loads no face but the
# design's, and from which the package removes cleanly. Runs as root; takes a few minutes, most of them apt's.
#   bash scripts/cleanroot.sh [package.deb]     (default: the package cpack makes from build/)
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "run this as root: it builds a root with chroot" >&2; exit 1; }
command -v mmdebstrap >/dev/null || { echo "this needs mmdebstrap (apt-get install mmdebstrap)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
deb=${1:-}
if [ -z "$deb" ]; then
  (cd build && cpack -G DEB -B "$work/package" >/dev/null)
  deb=$(ls "$work"/package/vantorel_*.deb)
fi
cp "$deb" "$work/vantorel.deb"
# The host's own package sources, so the root comes from where this machine's packages come from.
sources=/etc/apt/sources.list
[ -s "$sources" ] || sources=$(ls /etc/apt/sources.list.d/*.sources | head -n 1)

cat >"$work/inside.sh" <<'EOF'
set -eu
fail() { echo "FAIL: $*"; exit 1; }
export DEBIAN_FRONTEND=noninteractive
apt-get install -y --no-install-recommends /tmp/vantorel.deb >/tmp/install.log 2>&1 || { cat /tmp/install.log; fail "apt-get install"; }
[ "$(vantorel --version)" = "Vantorel 1.0a" ] || fail "vantorel --version"
echo "fonts in the root: $(fc-list : family 2>/dev/null | sort -u | tr '\n' ' ')"
mkdir -p /tmp/home
# A first run shows its welcome box and waits there; off screen nobody answers it.
HOME=/tmp/home QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES=qt.text.font.match.debug=true \
  timeout 10 vantorel 2>/tmp/start.log || [ $? -eq 124 ] || { cat /tmp/start.log; fail "the program did not start"; }
faces=$(sed -n "s/.*looking for best foundry for family '\(.*\)'.*/\1/p" /tmp/start.log | sort -u | tr '\n' ' ')
echo "faces loaded: $faces"
[ "$faces" = "Liberation Sans " ] || fail "faces other than Liberation Sans were loaded"
apt-get purge -y vantorel >/dev/null
left=$(ls /usr/bin/vantorel /usr/share/applications/*antorel* /usr/share/doc/vantorel 2>/dev/null || true)
[ -z "$left" ] || fail "left after removal: $left"
echo "1 passed, 0 failed"
EOF

mmdebstrap --variant=minbase --dpkgopt=force-unsafe-io \
  --customize-hook="copy-in $work/vantorel.deb $work/inside.sh /tmp" \
  --customize-hook='chroot "$1" sh /tmp/inside.sh' \
  bookworm "$work/root" "$sources"

#!/usr/bin/env bash
# What the build installs and packages: the install target's files, the desktop entry and AppStream metadata
# validated, an icon at each size, the installed program answering --version with no display, and a .deb that
# depends on the design font and that lintian finds nothing wrong with.
set -euo pipefail
program=$1
build=${VANTOREL_BUILD_DIR:?the build folder}
for tool in desktop-file-validate appstreamcli cpack dpkg-deb lintian; do
  command -v "$tool" >/dev/null || { echo "this test needs $tool (scripts/install-deps.sh installs it)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/vantorel" ] || fail "no $prefix/bin/vantorel"
desktop=$(ls "$prefix"/share/applications/*.desktop)
id=$(basename "$desktop" .desktop)
# Hints count too: an entry of two main categories is shown twice in some menus.
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop entry invalid: $report"
[ -z "$report" ] || fail "desktop entry: $report"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "AppStream metadata invalid"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$icon" ] || fail "no icon of $size pixels"
  # A PNG's width and height stand in its header at bytes 16 to 23.
  [ "$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')" = "$(printf '%08x%08x' "$size" "$size")" ] ||
    fail "the icon of $size pixels has another size"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
[ -f "$prefix/share/man/man1/vantorel.1.gz" ] || fail "no compressed manual page"
[ -f "$prefix/share/doc/vantorel/copyright" ] || fail "no copyright file"
# The browser host and the extension's packages, where --connect-browsers looks for them.
[ -x "$prefix/libexec/vantorel/vantorel-browser-host" ] || fail "no browser host in libexec/vantorel"
for package in vantorel.xpi vantorel.crx chromium-extension-id chromium/manifest.json; do
  [ -f "$prefix/share/vantorel/browser/$package" ] || fail "no $package in share/vantorel/browser"
done

# --version and --help need no display and take no lock.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" "$prefix/bin/vantorel" --version)
[ "$version" = "Vantorel 1.0a" ] || fail "--version printed: $version"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/vantorel" --help | grep -q '^Usage: vantorel' ||
  fail "--help printed no usage"
if env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/vantorel" --no-such-option 2>/dev/null; then
  fail "an unknown option did not fail"
fi
[ ! -e "$work/home" ] || fail "--version touched the home folder"

# The Debian package.
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null 2>&1) || fail "cpack -G DEB failed"
deb=$(ls "$work"/package/vantorel_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-liberation2 qt6-qpa-plugins libqt6widgets6; do
  [[ $depends == *"$needed"* ]] || fail "the package does not depend on $needed: $depends"
done
dpkg-deb -c "$deb" >"$work/contents"
grep -q " ./usr/bin/vantorel$" "$work/contents" || fail "the package holds no /usr/bin/vantorel"
grep -q " ./usr/share/applications/$id.desktop$" "$work/contents" || fail "the package holds no desktop entry"
grep -q " ./usr/libexec/vantorel/vantorel-browser-host$" "$work/contents" || fail "the package holds no browser host"
grep -q " ./usr/share/vantorel/browser/vantorel.crx$" "$work/contents" || fail "the package holds no Chromium package"
# Errors and warnings; lintian's notes on how the compiler hardened the program are left to the build flags.
# (Its own note on running as root goes to the error stream.)
report=$(lintian --fail-on error,warning "$deb" 2>/dev/null) || fail "lintian: $report"
echo "1 passed, 0 failed"

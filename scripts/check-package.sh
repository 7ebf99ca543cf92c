#!/usr/bin/env bash
# Checks the Debian package that `make package` built in BUILD_DIR: its control fields,
# that lintian finds no error or warning in it, that apt can install it with its
# dependencies on a fresh system, and the tree it installs (unpacked into a temporary root,
# then tests/install/check-installed.sh), its AppStream entry with the desktop file and the
# screenshot the entry shows. With --install
# (as root, where no vellumo package is installed) it is also installed for real with
# dpkg -i, started from /usr/bin and purged again.
# scripts/check-package.sh BUILD_DIR [--install]
set -u
cd "$(dirname "$0")/.."
build=$1
mode=${2:-}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
deb=$(cd "$build" && pwd)/vellumo_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAIL: no package $deb (make package builds it)"; exit 1; }
fail=0
problem() { echo "FAIL: $*"; fail=1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vellumo ] || problem "the package is named \"$(field Package)\""
[ "$(field Version)" = "$version" ] || problem "the package's version is \"$(field Version)\""
depends=$(field Depends)
for library in libqt6widgets6 libqscintilla2-qt6; do
    [[ "$depends" == *"$library"* ]] || problem "Depends leaves out $library: $depends"
done
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\>$ ]] ||
    problem "the Maintainer field is not a name and an address: $(field Maintainer)"
changelog=$(dpkg-parsechangelog -l packaging/changelog -S Version 2>&1)
[ "$changelog" = "$version" ] ||
    problem "packaging/changelog's last entry is for \"$changelog\", the package is $version"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Debian's own checks: errors and warnings fail; the informational tags are left to taste.
if command -v lintian >/dev/null; then
    if ! report=$(lintian --fail-on error,warning "$deb" 2>&1 |
        grep -v '^running with root privileges is not recommended!$'; exit "${PIPESTATUS[0]}"); then
        problem "lintian: $report"
    else
        echo "lintian finds no errors or warnings."
    fi
else
    problem "lintian is missing (scripts/install-deps.sh installs it)"
fi

# Installable on a fresh machine: apt resolves the package against the distribution's
# package lists as if nothing at all were installed (an empty dpkg status), so every
# dependency, and each of theirs, must come from the archive.
if ! apt-cache show libqt6widgets6 >/dev/null 2>&1 && [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
fi
: >"$work/status"
if ! out=$(apt-get install --simulate --no-install-recommends \
    -o Dir::State::status="$work/status" "$deb" 2>&1); then
    problem "apt cannot install the package on a fresh system: $out"
else
    echo "On a fresh system apt would install $(grep -c '^Inst' <<<"$out") packages with it."
fi

dpkg-deb -x "$deb" "$work/root" || problem "the package does not unpack"
bash tests/install/check-installed.sh "$work/root/usr" . "$version" || fail=1

# The AppStream entry beside the desktop file it launches, as a software centre reads the
# installed tree, and the screenshot it names: committed here under that name and size.
if ! report=$(appstreamcli validate-tree --no-net --pedantic "$work/root" 2>&1); then
    problem "AppStream: $report"
fi
metainfo=packaging/org.vellumo.vellumo.metainfo.xml
image=$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">https://vellumo.org/screenshots/\([^<]*\)</image>.*|\1x\2 \3|p' "$metainfo")
read -r size name <<<"$image"
if [ -z "$name" ] || [ ! -f "packaging/screenshots/$name" ]; then
    problem "$metainfo shows a screenshot that is not in packaging/screenshots: \"$image\""
elif [ "$(identify -format '%wx%h' "packaging/screenshots/$name" 2>&1)" != "$size" ]; then
    problem "packaging/screenshots/$name is not of the size $size that $metainfo gives"
fi
release=$(sed -n 's|.*<release version="\([^"]*\)".*|\1|p' "$metainfo" | head -n 1)
[ "$release" = "$version" ] || problem "$metainfo's latest release is \"$release\", not $version"

if [ "$mode" = --install ]; then
    if [ "$(id -u)" -ne 0 ]; then
        problem "--install needs root"
    elif dpkg-query -W -f='${Status}' vellumo 2>/dev/null | grep -q 'install ok installed'; then
        problem "a vellumo package is installed already; not touching it"
    else
        if dpkg -i "$deb" >/dev/null; then
            out=$(env -u DISPLAY /usr/bin/vellumo --version 2>&1)
            [ "$out" = "vellumo $version" ] || problem "installed, vellumo --version printed \"$out\""
        else
            problem "dpkg -i failed"
        fi
        dpkg --purge vellumo >/dev/null || problem "dpkg --purge failed"
    fi
fi

[ "$fail" -eq 0 ] && echo "The package $(basename "$deb") is sound."
exit "$fail"

#!/usr/bin/env bash
# Checks an installed Vellumo under PREFIX (a `cmake --install` prefix, or the usr folder of
# an unpacked package): the programs start from there, without a display, and find the data
# folder; every data file is in it; the desktop file, the icons, the man pages and the
# notices are where a desktop and a distribution look for them.
# tests/install/check-installed.sh PREFIX SOURCE_DIR VERSION
set -u
prefix=$1 source=$2 version=$3
fail=0
problem() { echo "FAIL: $*"; fail=1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
# No display and an empty runtime folder of its own: a query that made a window would fail
# to start, and one that took the single-instance lock would leave it there.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u VELLUMO_DATA_DIR QT_QPA_PLATFORM=xcb \
        HOME="$work" XDG_RUNTIME_DIR="$work/runtime" "$@"
}

for program in vellumo vellumo-grep vellumo-diff; do
    [ -x "$prefix/bin/$program" ] || problem "bin/$program is not installed"
done

out=$(run "$prefix/bin/vellumo" --version 2>&1)
[ "$out" = "vellumo $version" ] || problem "vellumo --version printed \"$out\", not \"vellumo $version\""
data=$(run "$prefix/bin/vellumo" --data-dir 2>&1)
want=$(cd "$prefix/share/vellumo" 2>/dev/null && pwd -P)
got=$(cd "$data" 2>/dev/null && pwd -P)
if [ -z "$want" ] || [ "$got" != "$want" ]; then
    problem "vellumo --data-dir printed \"$data\", not the installed share/vellumo"
fi
[ -z "$(ls -A "$work/runtime")" ] || problem "a query left files in the runtime folder"

# Every file of the data folder, as it is in the sources (the man pages go elsewhere).
count=0
while IFS= read -r -d '' file; do
    count=$((count + 1))
    cmp -s "$source/data/$file" "$prefix/share/vellumo/$file" ||
        problem "data file $file is missing from share/vellumo or differs"
done < <(cd "$source/data" && find . -path ./man -prune -o -type f -printf '%P\0')
[ "$count" -gt 0 ] || problem "no data files found under $source/data"

# A built translation for every translation of the sources, beside the data.
while IFS= read -r -d '' ts; do
    qm="$prefix/share/vellumo/translations/$(basename "$ts" .ts).qm"
    [ -s "$qm" ] || problem "translation $(basename "$qm") is missing from share/vellumo"
done < <(find "$source/translations" -name '*.ts' -print0)

# The command-line tools run from the prefix too, and know the version.
for program in vellumo-grep vellumo-diff; do
    out=$(run "$prefix/bin/$program" --version 2>&1)
    [ "$out" = "$program $version" ] || problem "$program --version printed \"$out\""
done
printf 'alpha\nbeta\n' >"$work/one.txt"
printf 'alpha\ngamma\n' >"$work/two.txt"
out=$(run "$prefix/bin/vellumo-grep" beta "$work/one.txt" 2>&1)
[[ "$out" == *"(2): beta"* ]] || problem "vellumo-grep printed \"$out\""
out=$(run "$prefix/bin/vellumo-diff" --brief "$work/one.txt" "$work/two.txt" 2>&1)
[ "$out" = "1 line changed in file 1, 1 line changed in file 2" ] ||
    problem "vellumo-diff printed \"$out\""

# The man pages, compressed as Debian wants them.
for program in vellumo vellumo-grep vellumo-diff; do
    page="$prefix/share/man/man1/$program.1.gz"
    [ -f "$page" ] || { problem "no man page $program.1.gz"; continue; }
    gzip -t "$page" 2>/dev/null || problem "$program.1.gz is not a gzip file"
    if command -v man >/dev/null; then
        warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
            man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || problem "man page of $program: $warnings"
    fi
done

desktop="$prefix/share/applications/vellumo.desktop"
if [ ! -f "$desktop" ]; then
    problem "share/applications/vellumo.desktop is not installed"
else
    grep -qx 'Exec=vellumo %F' "$desktop" || problem "the desktop file does not run vellumo %F"
    grep -qx 'Icon=vellumo' "$desktop" || problem "the desktop file names another icon"
    grep -q '^MimeType=.*text/plain;' "$desktop" || problem "the desktop file opens no text"
    if command -v desktop-file-validate >/dev/null; then
        # Hints are advice; errors and warnings are not.
        if ! report=$(desktop-file-validate "$desktop" 2>&1) ||
            grep -q 'error\|warning' <<<"$report"; then
            problem "desktop file: $report"
        fi
    else
        echo "NOTE: desktop-file-validate (desktop-file-utils) is missing; not validated"
    fi
fi

# The icon in the hicolor theme: a PNG of each folder's own size, and the SVG.
png_size() { # WIDTHxHEIGHT from a PNG's header (signature, then IHDR's two big-endian words)
    [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = 89504e470d0a1a0a ] || return 0
    local b
    read -r -a b < <(od -An -tu1 -j16 -N8 "$1")
    echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}
icons="$prefix/share/icons/hicolor"
grep -q '<svg' "$icons/scalable/apps/vellumo.svg" 2>/dev/null || problem "no scalable icon"
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
    png="$icons/$size/apps/vellumo.png"
    [ -f "$png" ] || { problem "no $size icon"; continue; }
    [ "$(png_size "$png")" = "$size" ] || problem "the $size icon is a PNG of $(png_size "$png")"
done

metainfo="$prefix/share/metainfo/org.vellumo.vellumo.metainfo.xml"
if [ ! -f "$metainfo" ]; then
    problem "share/metainfo/org.vellumo.vellumo.metainfo.xml is not installed"
elif command -v appstreamcli >/dev/null; then
    report=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) ||
        problem "AppStream entry: $report"
else
    echo "NOTE: appstreamcli (appstream) is missing; the AppStream entry is not validated"
fi
changes="$prefix/share/doc/vellumo/changelog.gz"
zcat "$changes" 2>/dev/null | head -n 1 | grep -q "^vellumo ($version) " ||
    problem "share/doc/vellumo/changelog.gz does not start with the entry for $version"

notice="$prefix/share/doc/vellumo/copyright"
if [ ! -f "$notice" ]; then
    problem "share/doc/vellumo/copyright is not installed"
else
    for part in Tango CC-BY-4.0 QScintilla; do
        grep -q "$part" "$notice" || problem "the notices leave out $part"
    done
fi

[ "$fail" -eq 0 ] && echo "The installed tree under $prefix is complete ($count data files)."
exit "$fail"

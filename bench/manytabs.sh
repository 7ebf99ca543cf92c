#!/usr/bin/env bash
# Many small files: 2,000 three-byte files opened from the command line and as the restored
# session of the last run, whole process under Xvfb until the window is idle (time and peak
# memory); then, in process, the first switch to a tab never shown before. Goals: under 2 s
# and 400 MB to open, under 50 ms for the first switch. bench/manytabs.sh BUILD_DIR [COUNT]
# Beside FeatherPad (which takes 50 s for 2,000 files) on a quarter of the files. Every
# whole-process figure is the median of 3 runs, each in a fresh home, the programs taking
# turns, all started the same way (idlewait, LC_ALL=C).
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
count=${2:-2000}
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/manytabs"
wait_bin="$build/bench/idlewait"
[ -x "$wait_bin" ] || { echo "idlewait was not built (libx11-dev missing?)"; exit 1; }
mkdir -p "$work/files"
export LC_ALL=C

. "$(dirname "$0")/display.inc"
ensure_display :97

files=()
for i in $(seq -f '%04g' 1 "$count"); do
    f="$work/files/f$i.txt"
    [ -f "$f" ] || printf 'ab\n' > "$f"
    files+=("$f")
done

# once NAME SETUP ARGS...: one run in a fresh home (SETUP, a function or true, prepares it);
# prints "SHOWN IDLE CPU PEAK".
once() {
    local name=$1 setup=$2 home; shift 2
    home=$(fresh_home "$name")
    $setup "$home"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
        VELLUMO_DATA_DIR="$build/bin" "$wait_bin" "$@" 2>/dev/null
}

# The same files as the session list the last run left (each entry NAME?LINE?COLUMN?FLAGS|).
lsp() {
    mkdir -p "$1/.config/Zentaro"
    {
        printf '[frmMain]\nReloadOpenFiles=true\nFileList="'
        for f in "${files[@]}"; do printf '%s?0?0?|' "$f"; done
        printf '"\n'
    } > "$1/.config/Zentaro/Vellumo.ini"
}

# median3 FILE: the run whose idle time is the median of the three lines of FILE.
median3() {
    sort -g -k2 "$1" | sed -n 2p
}

report() { # NAME COUNT "SHOWN IDLE CPU PEAK" [REFERENCE-IDLE]
    awk -v n="$1" -v c="$2" -v ref="${4:-}" '{ printf "%-26s %5d files: window %.2f s, idle at %.2f s, %.1f CPU s, peak %d MB%s\n",
        n, c, $1, $2, $3, $4, ref == "" ? "" : sprintf("; %.2fx", $2 / ref) }' <<< "$3"
}

quarter=$((count / 4))
rm -f "$work"/*.runs
for _ in 1 2 3; do
    once cmdline true "$build/bin/vellumo" "${files[@]}" >> "$work/cmdline.runs" || true
    once session session "$build/bin/vellumo" >> "$work/session.runs" || true
    once quarter true "$build/bin/vellumo" "${files[@]:0:$quarter}" >> "$work/quarter.runs" || true
    if command -v featherpad > /dev/null; then
        once featherpad true featherpad "${files[@]:0:$quarter}" >> "$work/featherpad.runs" || true
    fi
done
for r in cmdline session quarter; do
    [ "$(wc -l < "$work/$r.runs")" -eq 3 ] || { echo "$r: a run showed no window"; exit 1; }
done
cmdline=$(median3 "$work/cmdline.runs")
report "command line" "$count" "$cmdline"
report "restored session" "$count" "$(median3 "$work/session.runs")" "$(awk '{ print $2 }' <<< "$cmdline")"
echo "  (ratio: restored session / command line)"
quarter_run=$(median3 "$work/quarter.runs")
report "vellumo, command line" "$quarter" "$quarter_run"
if [ -s "$work/featherpad.runs" ]; then
    report "featherpad, command line" "$quarter" "$(median3 "$work/featherpad.runs")" \
        "$(awk '{ print $2 }' <<< "$quarter_run")"
    echo "  (ratio: featherpad / vellumo, time to idle)"
fi
rm -f "$work"/*.runs

home=$(fresh_home inprocess)
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
    VELLUMO_DATA_DIR="$build/bin" "$build/bench/manytabs" "${files[@]}" 2>/dev/null

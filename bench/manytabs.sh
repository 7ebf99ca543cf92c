#!/usr/bin/env bash
# Many small files: 2,000 three-byte files opened from the command line and as the restored
# session of the last run, whole process under Xvfb until the window is idle (time and peak
# memory); then, in process, the first switch to a tab never shown before. Goals: under 2 s
# and 400 MB to open, under 50 ms for the first switch. bench/manytabs.sh BUILD_DIR [COUNT]
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
count=${2:-2000}
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/manytabs"
wait_bin="$build/bench/idlewait"
[ -x "$wait_bin" ] || { echo "idlewait was not built (libx11-dev missing?)"; exit 1; }
mkdir -p "$work/files"

. "$(dirname "$0")/display.inc"
ensure_display :97

files=()
for i in $(seq -f '%04g' 1 "$count"); do
    f="$work/files/f$i.txt"
    [ -f "$f" ] || printf 'ab\n' > "$f"
    files+=("$f")
done

report() { # NAME "SHOWN IDLE CPU PEAK"
    awk -v n="$1" -v c="$count" '{printf "%-22s %d files: window %.2f s, idle at %.2f s, %.1f CPU s, peak %d MB\n", n, c, $1, $2, $3, $4}' <<< "$2"
}

run() { # NAME HOME ARGS...
    local name=$1 home=$2; shift 2
    local out
    out=$(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
        VELLUMO_DATA_DIR="$build/bin" "$wait_bin" "$build/bin/vellumo" "$@" 2>/dev/null) ||
        { echo "$name: showed no window"; return; }
    report "$name" "$out"
}

run "command line" "$(fresh_home cmdline)" "${files[@]}"

# The same files as the session list the last run left (each entry NAME?LINE?COLUMN?FLAGS|).
home=$(fresh_home session)
mkdir -p "$home/.config/Zentaro"
{
    printf '[frmMain]\nReloadOpenFiles=true\nFileList="'
    for f in "${files[@]}"; do printf '%s?0?0?|' "$f"; done
    printf '"\n'
} > "$home/.config/Zentaro/Vellumo.ini"
run "restored session" "$home"

home=$(fresh_home inprocess)
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
    VELLUMO_DATA_DIR="$build/bin" "$build/bench/manytabs" "${files[@]}" 2>/dev/null

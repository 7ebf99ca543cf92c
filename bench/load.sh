#!/usr/bin/env bash
# A 99 MB file of 1,000,000 lines given on the command line: time to the shown window and
# peak memory, Vellumo beside SciTE, and the in-process load and save; then the same lines and
# 4,000,000 of them (378 MB) opened to idle, Vellumo and SciTE taking turns: bench/load.sh
# BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/load"
mkdir -p "$work"
. "$(dirname "$0")/bigfile.inc"
big=$(big_source_file)
echo "file: $(du -m "$big" | cut -f1) MB, $(wc -l < "$big") lines"

. "$(dirname "$0")/display.inc"
ensure_display :96 1600x1000 openbox
export LC_ALL=C.UTF-8

run() {
    local name=$1; shift
    local home
    home=$(fresh_home "$name")
    local best="" mem=""
    for _ in 1 2 3; do
        out=$( { HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
            /usr/bin/time -f '%M' "$build/bench/startwait" "$@" ; } 2>&1 ) || { echo "$name: failed"; return; }
        t=$(echo "$out" | head -1); m=$(echo "$out" | tail -1)
        if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN{exit !(a<b)}'; then best=$t; mem=$m; fi
    done
    printf '%-10s shown after %.3f s (best of 3), peak %d MB\n' "$name" "$best" $((mem / 1024))
}
run vellumo "$build/bin/vellumo" "$big"
command -v scite >/dev/null && run scite scite "$big"
# The same lines in Windows-1252, each ending in "café" (E9): read in the legacy encoding.
legacy="$work/big-cp1252.txt"
[ -f "$legacy" ] || sed 's/$/ caf\xe9/' "$big" > "$legacy"
run vellumo-1252 "$build/bin/vellumo" "$legacy"
"$build/bench/loadsave" "$big"

# Open to idle (`idlewait`: the start of the first second in which the program used under a
# third of a core), five runs a program, taking turns; medians of the time and the peak.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
idle_runs() { # idle_runs NAME FILE COMMAND...: "idle peak" of each run, appended to $work/NAME
    local name=$1 file=$2; shift 2
    local home out
    home=$(fresh_home "$name")
    out=$(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
        "$build/bench/idlewait" "$@" "$file") || { echo "$name: failed" >&2; return 0; }
    set -- $out
    echo "$2 $4" >> "$work/$name.idle"
}
for lines in 1000000 4000000; do
    file=$(big_source_file "$lines")
    rm -f "$work/vellumo.idle" "$work/scite.idle"
    for _ in 1 2 3 4 5; do
        idle_runs vellumo "$file" "$build/bin/vellumo"
        command -v scite >/dev/null && idle_runs scite "$file" scite
    done
    v=$(cut -d' ' -f1 "$work/vellumo.idle" | median)
    printf '%d lines, %d MB: vellumo idle after %.3f s, peak %d MB' "$lines" \
        "$(du -m "$file" | cut -f1)" "$v" "$(cut -d' ' -f2 "$work/vellumo.idle" | median)"
    if [ -s "$work/scite.idle" ]; then
        s=$(cut -d' ' -f1 "$work/scite.idle" | median)
        printf '; scite %.3f s, peak %d MB; ratio %s\n' "$s" \
            "$(cut -d' ' -f2 "$work/scite.idle" | median)" \
            "$(awk -v a="$v" -v b="$s" 'BEGIN { printf "%.2fx", a / b }')"
    else
        echo
    fi
done
rm -f "$work/vellumo.idle" "$work/scite.idle"

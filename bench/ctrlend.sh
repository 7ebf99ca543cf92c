#!/usr/bin/env bash
# Ctrl+End in large files of many lines: bench/ctrlend.sh BUILD_DIR
# Each program opens the file from the command line under Xvfb (1600x1000, openbox giving the
# window the focus); once it has been idle for a second, `keywait` presses Ctrl+End and gives
# the milliseconds to idle again (the first moment after which the process used under 1 ms of
# CPU in 0.3 s), the CPU used, and the resident memory before the key and after it. Five runs
# per program and file, Vellumo and SciTE taking turns; medians.
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/ctrlend"
mkdir -p "$work"
. "$(dirname "$0")/bigfile.inc"
. "$(dirname "$0")/display.inc"
ensure_display :95 1600x1000 openbox
[ -x "$build/bench/keywait" ] || { echo "ctrlend: no keywait (needs libxtst-dev)"; exit 0; }
export LC_ALL=C.UTF-8
runs=${VELLUMO_BENCH_RUNS:-5}

# median FIELD < lines of numbers
median() { sort -n -k"$1","$1" | awk -v f="$1" '{ v[NR] = $f } END { print v[int((NR + 1) / 2)] }'; }

one() { # one NAME FILE: a run's "ms cpu rss-before rss-after peak", appended to $work/NAME
    local home
    home=$(fresh_home "$1")
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
        "$build/bench/keywait" ctrl+End "${cmd[@]}" "$2" >> "$work/$1" || echo "$1: failed" >&2
}
summary() { # summary NAME: medians of the runs
    local f="$work/$1" ms cpu before after
    ms=$(median 1 < "$f"); cpu=$(median 2 < "$f"); before=$(median 3 < "$f"); after=$(median 4 < "$f")
    printf '%-8s %8.1f ms to idle, CPU %7.1f ms, RSS %5d MB before, %5d MB after (%+d MB)\n' \
        "$1" "$ms" "$cpu" "$before" "$after" $((after - before))
    echo "$ms" > "$f.ms"
}

for lines in 1000000 4000000; do
    big=$(big_source_file "$lines")
    echo "file: $(du -m "$big" | cut -f1) MB, $lines lines"
    rm -f "$work/vellumo" "$work/scite"
    for _ in $(seq "$runs"); do
        cmd=("$build/bin/vellumo"); one vellumo "$big"
        if command -v scite >/dev/null; then cmd=(scite); one scite "$big"; fi
    done
    summary vellumo
    if [ -s "$work/scite" ]; then
        summary scite
        awk -v a="$(cat "$work/vellumo.ms")" -v b="$(cat "$work/scite.ms")" \
            'BEGIN { printf "Ctrl+End: vellumo %.2fx scite (goal 3x)\n", a / b }'
    fi
done
rm -f "$work/vellumo"* "$work/scite"*

#!/usr/bin/env bash
# Find In Files and Replace In Files beside grep -rn and sed -i, in one run, over a tree of
# four copies of the system's include folder (links copied as files, made once under
# $VELLUMO_BENCH_WORK/infiles): bench/infiles.sh BUILD_DIR
# infiles (bench/app) runs the search or the replacement as the dialogs start it, in a main
# window offscreen, from the start to the finished result list (or the last file written),
# and reports the longest time an input event posted every 10 ms waited meanwhile. grep is
# timed whole process (hyperfine, warm cache, output through a pipe); sed -i over every file
# of a fresh copy of the tree, as Replace In Files gets its own fresh copy. Before timing, each
# search case checks that both find the same lines, and the replacement that both copies end
# up the same. Goals: Find within 1.5x of grep -rn, Replace within 2x of sed -i, no input
# event waiting 100 ms or more.
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
bin="$build/bench/infiles"
[ -x "$bin" ] || { echo "infiles is not built in $build"; exit 1; }
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/infiles"
runs=${INFILES_BENCH_RUNS:-3}
mkdir -p "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" LC_ALL=C

tree="$work/tree"
if [ ! -d "$tree" ]; then
    echo "copying the include folder four times into $tree (once)"
    rm -rf "$tree.part"
    mkdir -p "$tree.part"
    for i in 1 2 3 4; do
        cp -rL /usr/include "$tree.part/include$i" 2> /dev/null || true
    done
    mv "$tree.part" "$tree"
fi
find "$tree" -type f -exec cat {} + > /dev/null
echo "tree: $(find "$tree" -type f | wc -l) files, $(du -sb "$tree" | cut -f1) bytes;" \
     "$(nproc) cores; mean of $runs runs"

mean() { awk '{ s += $1 } END { printf "%.3f", s / NR }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }

status=0
printf '%-30s %9s %9s %9s %7s %10s\n' "case" "lines" "Vellumo" "grep -rn" "ratio" "worst wait"
# find_case LABEL TEXT
find_case() {
    local label=$1 text=$2 out hits seconds=() waits=() json grep_seconds grep_lines
    grep_lines=$(grep -rn -- "$text" "$tree" | wc -l)
    for _ in $(seq "$runs"); do
        out=$("$bin" find "$tree" '*.*' "$text" 2> /dev/null)
        read -r hits _ s w <<< "$out"
        seconds+=("$s")
        waits+=("$w")
    done
    if [ "$hits" != "$grep_lines" ]; then
        echo "MISMATCH: $label: Find In Files lists $hits lines, grep -rn $grep_lines"
        status=1
    fi
    json=$(mktemp)
    hyperfine -N --output=pipe --warmup 1 --runs "$runs" --export-json "$json" \
        "grep -rn -- $text $tree" > /dev/null 2>&1
    grep_seconds=$(python3 -c 'import json,sys; print("%.3f" % json.load(open(sys.argv[1]))["results"][0]["mean"])' "$json")
    rm -f "$json"
    local ours worst
    ours=$(printf '%s\n' "${seconds[@]}" | mean)
    worst=$(printf '%s\n' "${waits[@]}" | sort -g | tail -1)
    printf '%-30s %9s %9s %9s %7s %8s ms\n' "$label" "$hits" "$ours" "$grep_seconds" \
        "$(ratio "$ours" "$grep_seconds")" "$worst"
}

find_case "find 'template'" template
find_case "find 'const' (a long list)" const

printf '%-30s %9s %9s %9s %7s %10s\n' "case" "replaced" "Vellumo" "sed -i" "ratio" "worst wait"
# replace_case LABEL FIND WITH
replace_case() {
    local label=$1 find=$2 with=$3 out count files s w seconds=() waits=() sed_seconds=() t0 t1
    for _ in $(seq "$runs"); do
        rm -rf "$work/ours" "$work/sed"
        cp -r "$tree" "$work/ours"
        cp -r "$tree" "$work/sed"
        sync
        out=$("$bin" replace "$work/ours" '*.*' "$find" "$with" 2> /dev/null)
        read -r count files s w <<< "$out"
        seconds+=("$s")
        waits+=("$w")
        t0=$(date +%s.%N)
        find "$work/sed" -type f -print0 | xargs -0 sed -i "s/$find/$with/g"
        t1=$(date +%s.%N)
        sed_seconds+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')")
    done
    local differ
    differ=$(diff -rq "$work/ours" "$work/sed" | wc -l || true)
    if [ "$differ" != 0 ]; then
        echo "MISMATCH: $label: $differ files differ between the two copies"
        status=1
    fi
    rm -rf "$work/ours" "$work/sed"
    local ours theirs worst
    ours=$(printf '%s\n' "${seconds[@]}" | mean)
    theirs=$(printf '%s\n' "${sed_seconds[@]}" | mean)
    worst=$(printf '%s\n' "${waits[@]}" | sort -g | tail -1)
    printf '%-30s %9s %9s %9s %7s %8s ms\n' "$label ($files files)" "$count" "$ours" "$theirs" \
        "$(ratio "$ours" "$theirs")" "$worst"
}

replace_case "replace 'template'" template TEMPLATE
exit $status

#!/usr/bin/env bash
# Find In Files and Replace In Files beside grep, ripgrep and sed -i, in one run, over a tree
# of four copies of the system's include folder (bench/includetree.inc): bench/infiles.sh
# BUILD_DIR
# infiles (bench/app) runs the search or the replacement as the dialogs start it, in a main
# window offscreen, and reports the seconds from the start to the finished result list (or the
# last file written) and the longest time an input event posted every 10 ms waited meanwhile.
# Like is compared with like: every side is timed whole process (ours with its window's start
# and end, which the in-process figure leaves out; that one is printed too), warm cache, output
# through a pipe, LC_ALL=C, median of the runs; once with one thread each (INFILES_THREADS=1
# against grep -rn, rg -j1 and one sed -i), once with the threads Find In Files takes by
# itself (one per core, at most 8) against rg -jN and as many grep or sed -i processes
# (xargs -P N). sed -i goes over every file of a fresh copy of the tree, as Replace In Files
# gets its own fresh copy. Before timing, each search case checks that all find the same lines,
# and each replacement that both copies end up the same. Goals: Find within 1.5x of grep,
# Replace within 2x of sed -i, no input event waiting 100 ms or more.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build-release}" && pwd)
bin="$build/bench/infiles"
[ -x "$bin" ] || { echo "infiles is not built in $build"; exit 1; }
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/infiles"
runs=${INFILES_BENCH_RUNS:-3}
mkdir -p "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" LC_ALL=C
. "$here/includetree.inc"
tree=$(include_tree)
cores=$(nproc)
threads=$((cores < 8 ? cores : 8))
echo "tree: $(find "$tree" -type f | wc -l) files, $(du -sb "$tree" | cut -f1) bytes;" \
     "$cores cores, $threads threads for the parallel cases; median of $runs runs"

median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { print b - a }'; }

# hyperfine_median CMD: the median seconds of the whole process, output through a pipe.
hyperfine_median() {
    local json
    json=$(mktemp)
    hyperfine -N --output=pipe --warmup 1 --runs "$runs" --export-json "$json" "$1" > /dev/null 2>&1
    python3 -c 'import json,sys; print("%.3f" % json.load(open(sys.argv[1]))["results"][0]["median"])' "$json"
    rm -f "$json"
}

status=0
printf '%-34s %9s %9s %9s %-22s %9s %7s %10s\n' "case" "lines" "in-proc" "Vellumo" "peer" \
    "seconds" "ratio" "worst wait"
# find_case LABEL TEXT: for one thread and for $threads.
find_case() {
    local label=$1 text=$2 n out hits s w inproc=() wall=() waits=() t0 ours worst
    local want
    want=$(grep -rn -- "$text" "$tree" | wc -l)
    for n in 1 "$threads"; do
        for _ in $(seq "$runs"); do
            t0=$(now)
            out=$(INFILES_THREADS=$n "$bin" find "$tree" '*.*' "$text" 2> /dev/null)
            wall+=("$(since "$t0")")
            read -r hits _ s w <<< "$out"
            inproc+=("$s")
            waits+=("$w")
        done
        if [ "$hits" != "$want" ]; then
            echo "MISMATCH: $label: Find In Files lists $hits lines, grep -rn $want"
            status=1
        fi
        ours=$(printf '%s\n' "${wall[@]}" | median)
        worst=$(printf '%s\n' "${waits[@]}" | sort -g | tail -1)
        local peers=() names=() i lines peer_s
        if [ "$n" = 1 ]; then
            names=("grep -rn" "rg -j1")
            peers=("grep -rn -- $text $tree" "rg -j1 -n -- $text $tree")
        else
            names=("grep -n, xargs -P $n" "rg -j$n")
            # xargs gives 123 when one of its greps found nothing.
            peers=("bash -c 'find $tree -type f -print0 | xargs -0 -P $n -n 256 grep -Hn -- $text || test \$? = 123'"
                   "rg -j$n -n -- $text $tree")
        fi
        for i in "${!peers[@]}"; do
            lines=$(bash -c "${peers[$i]}" | wc -l)
            if [ "$lines" != "$want" ]; then
                echo "MISMATCH: $label: ${names[$i]} reports $lines lines, grep -rn $want"
                status=1
            fi
            peer_s=$(hyperfine_median "${peers[$i]}")
            printf '%-34s %9s %9s %9s %-22s %9s %7s %8s ms\n' "$label, $n thread(s)" "$hits" \
                "$(printf '%s\n' "${inproc[@]}" | median)" "$ours" "${names[$i]}" "$peer_s" \
                "$(ratio "$ours" "$peer_s")" "$worst"
        done
        inproc=() wall=() waits=()
    done
}

find_case "find 'template'" template
find_case "find 'const' (a long list)" const

printf '%-34s %9s %9s %9s %-22s %9s %7s %10s\n' "case" "replaced" "in-proc" "Vellumo" "peer" \
    "seconds" "ratio" "worst wait"
# replace_case LABEL FIND WITH: for one thread and for $threads.
replace_case() {
    local label=$1 find=$2 with=$3 n out count files s w inproc=() wall=() waits=() sed_s=() t0
    for n in 1 "$threads"; do
        for _ in $(seq "$runs"); do
            rm -rf "$work/ours" "$work/sed"
            cp -r "$tree" "$work/ours"
            cp -r "$tree" "$work/sed"
            sync
            t0=$(now)
            out=$(INFILES_THREADS=$n "$bin" replace "$work/ours" '*.*' "$find" "$with" 2> /dev/null)
            wall+=("$(since "$t0")")
            read -r count files s w <<< "$out"
            inproc+=("$s")
            waits+=("$w")
            t0=$(now)
            find "$work/sed" -type f -print0 | xargs -0 -P "$n" -n 256 sed -i "s/$find/$with/g"
            sed_s+=("$(since "$t0")")
        done
        local differ
        differ=$(diff -rq "$work/ours" "$work/sed" | wc -l || true)
        if [ "$differ" != 0 ]; then
            echo "MISMATCH: $label: $differ files differ between the two copies"
            status=1
        fi
        rm -rf "$work/ours" "$work/sed"
        local ours theirs worst name="sed -i"
        [ "$n" = 1 ] || name="sed -i, xargs -P $n"
        ours=$(printf '%s\n' "${wall[@]}" | median)
        theirs=$(printf '%s\n' "${sed_s[@]}" | median)
        worst=$(printf '%s\n' "${waits[@]}" | sort -g | tail -1)
        printf '%-34s %9s %9s %9s %-22s %9s %7s %8s ms\n' "$label, $n thread(s)" "$count" \
            "$(printf '%s\n' "${inproc[@]}" | median)" "$ours" "$name" "$theirs" \
            "$(ratio "$ours" "$theirs")" "$worst"
        inproc=() wall=() waits=() sed_s=()
    done
}

replace_case "replace 'template'" template TEMPLATE
exit $status

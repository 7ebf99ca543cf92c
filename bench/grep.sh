#!/usr/bin/env bash
# The grep engine against its peers, whole process against whole process, warm cache, one
# thread each unless a case says otherwise (then the same number for every tool), LC_ALL=C,
# median of the runs: bench/grep.sh BUILD_DIR
# Corpora (made once, kept in $VELLUMO_BENCH_WORK/grep): a tree of 20,000 source-like
# files (about 200 MB) and a file of 1,000,000 English-like lines (about 100 MB); and the tree
# of four copies of the system's include folder (bench/includetree.inc).
# Every case first checks that the tools report the same number of lines, and prints each
# peer's time with the ratio of ours to it. Output goes through a pipe: GNU grep stops at the
# first match when it writes to /dev/null. GREP_BENCH_BEFORE=PATH adds the rows of another
# vellumo-grep (an older build) to every case, run beside the others.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build-release}" && pwd)
bin="$build/bin/vellumo-grep"
[ -x "$bin" ] || { echo "vellumo-grep is not built in $build"; exit 1; }
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/grep"
runs=${GREP_BENCH_RUNS:-5}
before=${GREP_BENCH_BEFORE:-}
mkdir -p "$work"
export LC_ALL=C

stamp="$work/corpus-v1"
if [ ! -e "$stamp" ]; then
    echo "making the corpora in $work (once)"
    rm -rf "$work/tree" "$work/prose.txt"
    python3 "$here/grep/gencorpus.py" tree "$work/tree"
    python3 "$here/grep/gencorpus.py" prose "$work/prose.txt"
    touch "$stamp"
fi
if [ ! -e "$work/hostile-v1" ]; then
    python3 "$here/grep/gencorpus.py" ab "$work/ab.txt"
    python3 "$here/grep/gencorpus.py" words "$work/words.txt"
    touch "$work/hostile-v1"
fi
tree="$work/tree"
prose="$work/prose.txt"
abfile="$work/ab.txt"
words200=$(paste -sd'|' "$work/words.txt")
cat "$prose" > /dev/null
find "$tree" -type f -exec cat {} + > /dev/null

. "$here/includetree.inc"
includes=$(include_tree)

cores=$(nproc)
echo "machine: $cores cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "tree: $(find "$tree" -type f | wc -l) files, $(du -sb "$tree" | cut -f1) bytes;" \
     "prose: $(wc -l < "$prose") lines, $(stat -c %s "$prose") bytes;" \
     "include tree: $(find "$includes" -type f | wc -l) files, $(du -sb "$includes" | cut -f1) bytes;" \
     "median of $runs runs"
printf '%-34s %-22s %9s %9s %9s\n' "case" "tool" "seconds" "lines" "ours/it"

status=0
# bench_case LABEL RUNS NAME CMD [NAME CMD]...: the first command is ours; with
# GREP_BENCH_BEFORE, the same command of the other build comes second.
bench_case() {
    local label=$1 nruns=$2
    shift 2
    if [ -n "$before" ]; then
        local ours=$2 rest=("${@:3}")
        set -- "$1" "$ours" "before" "${ours/#"$bin"/"$before"}" "${rest[@]}"
    fi
    local first_lines="" ours_seconds="" name cmd lines json median ratio
    while [ $# -gt 0 ]; do
        name=$1 cmd=$2
        shift 2
        if ! command -v "${cmd%% *}" > /dev/null; then
            printf '%-34s %-22s %9s\n' "$label" "$name" "missing"
            continue
        fi
        # Status 1 is "no line found", which a case may expect; hyperfine takes it as a failure.
        lines=$(bash -c "$cmd || [ \$? -eq 1 ]" | wc -l)
        local ignore=()
        [ "$lines" -gt 0 ] || ignore=(--ignore-failure)
        if [ -z "$first_lines" ]; then
            first_lines=$lines
        elif [ "$lines" != "$first_lines" ]; then
            echo "MISMATCH: $name reports $lines lines, vellumo-grep $first_lines"
            status=1
        fi
        json=$(mktemp)
        if [ "$nruns" -gt 1 ]; then
            hyperfine -N "${ignore[@]}" --output=pipe --warmup 1 --runs "$nruns" --export-json "$json" "$cmd" > /dev/null 2>&1
        else
            hyperfine -N "${ignore[@]}" --output=pipe --runs 1 --export-json "$json" "$cmd" > /dev/null 2>&1
        fi
        median=$(python3 -c 'import json,sys; print("%.3f" % json.load(open(sys.argv[1]))["results"][0]["median"])' "$json")
        rm -f "$json"
        ratio=""
        if [ -z "$ours_seconds" ]; then
            ours_seconds=$median
        else
            ratio=$(awk -v a="$ours_seconds" -v b="$median" 'BEGIN { printf "%.2fx", a / b }')
        fi
        printf '%-34s %-22s %9s %9s %9s\n' "$label" "$name" "$median" "$lines" "$ratio"
        label=""
    done
}

bench_case "literal ThreadPool (tree)" "$runs" \
    vellumo-grep "$bin -r ThreadPool $tree" \
    "grep -rn" "grep -rn ThreadPool $tree" \
    "rg -j1" "rg -j1 -n ThreadPool $tree"
bench_case "ignore case threadpool (tree)" "$runs" \
    vellumo-grep "$bin -r -i threadpool $tree" \
    "grep -rni" "grep -rni threadpool $tree" \
    "rg -j1 -i" "rg -j1 -n -i threadpool $tree"
bench_case "whole word count (tree)" "$runs" \
    vellumo-grep "$bin -r -w count $tree" \
    "grep -rnw" "grep -rnw count $tree" \
    "rg -j1 -w" "rg -j1 -n -w count $tree"
bench_case "mutex|socket|buffer_size (tree)" "$runs" \
    vellumo-grep "$bin -r -E 'mutex|socket|buffer_size' $tree" \
    "grep -rnE" "grep -rnE 'mutex|socket|buffer_size' $tree" \
    "rg -j1" "rg -j1 -n 'mutex|socket|buffer_size' $tree"
bench_case "literal, $cores threads (tree)" "$runs" \
    "vellumo-grep -j $cores" "$bin -r -j $cores ThreadPool $tree" \
    "rg -j$cores" "rg -j$cores -n ThreadPool $tree"
# Words from tens of lines to millions, in real headers (C, C++ and others).
for word in const return size_t template iterator Copyright allocator EINVAL knowledge \
    pthread_mutex_lock; do
    bench_case "$word (include tree)" "$runs" \
        vellumo-grep "$bin -r $word $includes" \
        "grep -rn" "grep -rn $word $includes" \
        "rg -j1" "rg -j1 -n $word $includes"
done
for k in 1 2 4; do
    bench_case "approximate k=$k information" "$runs" \
        vellumo-grep "$bin -a $k information $prose" \
        "agrep -$k" "agrep -n -$k information $prose"
done
# No line holds "development" exactly: at k = 1 and 2 nothing is found, and the time is
# the scan alone.
for k in 1 2 4; do
    bench_case "approximate k=$k development" "$runs" \
        vellumo-grep "$bin -a $k development $prose" \
        "agrep -$k" "agrep -n -$k development $prose"
done
bench_case "approximate k=1, tre-agrep (1 run)" 1 \
    vellumo-grep "$bin -a 1 information $prose" \
    "tre-agrep -1" "tre-agrep -n -1 information $prose"
bench_case "Soundex Robert (prose)" "$runs" \
    vellumo-grep "$bin -s Robert $prose"

# Patterns that overflow a DFA's states, on 10 MB of random a/b lines (the dialect has no
# counted repeat, so repeats are written out; GNU grep gets the same pattern, ripgrep too).
# vellumo-grep names the file on every line, so the others are told to (-H): all write about
# the same 13 MB.
hostile_case() {
    local label=$1 pat=$2 file=$3
    bench_case "$label" "$runs" \
        vellumo-grep "$bin -E '$pat' $file" \
        "grep -HnE" "grep -HnE '$pat' $file" \
        "rg -j1 -H" "rg -j1 -H -n '$pat' $file"
}
for k in 8 12 13 14 15 16 18 20 24; do
    hostile_case "a[ab]{$k}b (ab)" "a$(printf '[ab]%.0s' $(seq $k))b" "$abfile"
done
hostile_case "[ab]*a[ab]{12} (ab)" "[ab]*a$(printf '[ab]%.0s' $(seq 12))" "$abfile"
hostile_case "nested classes a[ab][^b]...b (ab)" \
    "a$(printf '[ab][^b][a-b]%.0s' $(seq 6))b" "$abfile"
bench_case "200 words alternation (tree)" "$runs" \
    vellumo-grep "$bin -r -E '$words200' $tree" \
    "grep -rnE" "grep -rnE '$words200' $tree" \
    "rg -j1" "rg -j1 -n '$words200' $tree"
exit $status

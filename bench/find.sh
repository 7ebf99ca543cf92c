#!/usr/bin/env bash
# Find's Count over a loaded 1,000,000-line document (99 MB) against the grep engine's file
# search that vellumo-grep -c runs, in one run: bench/find.sh BUILD_DIR
# findcount (bench/app) loads the file into an editor view and times, in the same process and
# the same way (median of 5 runs after a warm-up), the routine the Count button runs and the
# engine's search of the file (read from the page cache, no process start): the ratio is of
# those two. vellumo-grep -c, timed whole process (hyperfine, warm cache, median of 5), is
# printed beside them. Every case first checks that the three counts agree.
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
grep_bin="$build/bin/vellumo-grep"
count_bin="$build/bench/findcount"
for b in "$grep_bin" "$count_bin"; do
    [ -x "$b" ] || { echo "$(basename "$b") is not built in $build"; exit 1; }
done
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/find"
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" LC_ALL=C
. "$(dirname "$0")/bigfile.inc"
big=$(big_source_file)
cat "$big" > /dev/null
echo "file: $(stat -c %s "$big") bytes, $(wc -l < "$big") lines; median of 5 runs"
printf '%-30s %9s %9s %9s %7s %12s\n' "case" "lines" "Find" "engine" "ratio" "grep -c proc"

status=0
# bench_case LABEL "FINDCOUNT OPTIONS" "VELLUMO-GREP OPTIONS" TEXT. Find ignores case unless
# told (-c); vellumo-grep matches case unless told (-i).
bench_case() {
    local label=$1 find_opts=$2 grep_opts=$3 text=$4
    local found seconds engine_count engine_seconds grep_count json grep_seconds
    # shellcheck disable=SC2086
    read -r found seconds engine_count engine_seconds <<< "$("$count_bin" $find_opts "$big" "$text")"
    # shellcheck disable=SC2086
    grep_count=$("$grep_bin" -c $grep_opts -- "$text" "$big" | awk -F': ' '{ print $NF }')
    if [ "$found" != "$grep_count" ] || [ "$found" != "$engine_count" ]; then
        echo "MISMATCH: $label: Find counts $found lines, the engine $engine_count, vellumo-grep $grep_count"
        status=1
    fi
    json=$(mktemp)
    # shellcheck disable=SC2086
    hyperfine -N --output=pipe --warmup 1 --runs 5 --export-json "$json" \
        "$grep_bin -c $grep_opts -- '$text' $big" > /dev/null 2>&1
    grep_seconds=$(python3 -c 'import json,sys; print("%.4f" % json.load(open(sys.argv[1]))["results"][0]["median"])' "$json")
    rm -f "$json"
    printf '%-30s %9s %9s %9s %6.2fx %12s\n' "$label" "$found" "$seconds" "$engine_seconds" \
        "$(awk -v a="$seconds" -v b="$engine_seconds" 'BEGIN { print a / b }')" "$grep_seconds"
}

bench_case "literal, every line" "-c" "" "compute(alpha"
bench_case "literal, 10 lines" "-c" "" "table[12345]"
bench_case "ignore case, 10 lines" "" "-i" "TABLE[12345]"
bench_case "whole word, every line" "-c -w" "-w" "beta"
bench_case "regex with \$, 1,111 lines" "-c -E" "-E" "line 12.*5 +\$"
exit $status

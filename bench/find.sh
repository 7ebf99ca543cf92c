#!/usr/bin/env bash
# Find's Count over a loaded 1,000,000-line document (99 MB) against vellumo-grep -c on the
# same file, in one run: bench/find.sh BUILD_DIR
# findcount (bench/app) loads the file into an editor view and times the routine the Count
# button runs, in process; vellumo-grep is timed whole process (hyperfine, warm cache). Both
# give the mean of 5 runs after a warm-up. Every case first checks that the counts agree.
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
export XDG_RUNTIME_DIR="$work/runtime"
. "$(dirname "$0")/bigfile.inc"
big=$(big_source_file)
cat "$big" > /dev/null
echo "file: $(stat -c %s "$big") bytes, $(wc -l < "$big") lines; mean of 5 runs"
printf '%-30s %9s %9s %9s %7s\n' "case" "lines" "Find" "grep -c" "ratio"

status=0
# bench_case LABEL "FINDCOUNT OPTIONS" "VELLUMO-GREP OPTIONS" TEXT. Find ignores case unless
# told (-c); vellumo-grep matches case unless told (-i).
bench_case() {
    local label=$1 find_opts=$2 grep_opts=$3 text=$4
    local out found seconds grep_count json grep_seconds
    # shellcheck disable=SC2086
    out=$("$count_bin" $find_opts "$big" "$text")
    found=${out% *}
    seconds=${out#* }
    # shellcheck disable=SC2086
    grep_count=$("$grep_bin" -c $grep_opts -- "$text" "$big" | awk -F': ' '{ print $NF }')
    if [ "$found" != "$grep_count" ]; then
        echo "MISMATCH: $label: Find counts $found lines, vellumo-grep $grep_count"
        status=1
    fi
    json=$(mktemp)
    # shellcheck disable=SC2086
    hyperfine -N --output=pipe --warmup 1 --runs 5 --export-json "$json" \
        "$grep_bin -c $grep_opts -- '$text' $big" > /dev/null 2>&1
    grep_seconds=$(python3 -c 'import json,sys; print("%.4f" % json.load(open(sys.argv[1]))["results"][0]["mean"])' "$json")
    rm -f "$json"
    printf '%-30s %9s %9s %9s %6.2fx\n' "$label" "$found" "$seconds" "$grep_seconds" \
        "$(awk -v a="$seconds" -v b="$grep_seconds" 'BEGIN { print a / b }')"
}

bench_case "literal, every line" "-c" "" "compute(alpha"
bench_case "literal, 10 lines" "-c" "" "table[12345]"
bench_case "ignore case, 10 lines" "" "-i" "TABLE[12345]"
bench_case "whole word, every line" "-c -w" "-w" "beta"
bench_case "regex with \$, 1,111 lines" "-c -E" "-E" "line 12.*5 +\$"
exit $status

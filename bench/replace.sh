#!/usr/bin/env bash
# Replace All over a loaded 1,000,000-line document (99 MB) against sed writing the same file,
# in one run: bench/replace.sh BUILD_DIR. replaceall (bench/app) times the dialog's Replace All
# in process, the mean of 3 runs; sed is timed whole process (hyperfine, warm cache, output to
# a file). Goals: a word within 2x of sed, a regular expression within 3x.
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
bin="$build/bench/replaceall"
[ -x "$bin" ] || { echo "replaceall is not built in $build"; exit 1; }
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/replace"
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
. "$(dirname "$0")/bigfile.inc"
big=$(big_source_file)
cat "$big" > /dev/null
echo "file: $(stat -c %s "$big") bytes, $(wc -l < "$big") lines"
printf '%-28s %9s %9s %9s %7s\n' "case" "replaced" "Vellumo" "sed" "ratio"

# bench_case LABEL "REPLACEALL OPTIONS" "SED SCRIPT" FIND WITH
bench_case() {
    local label=$1 opts=$2 script=$3 find=$4 with=$5 out count seconds json sed_seconds
    # shellcheck disable=SC2086
    out=$("$bin" $opts "$big" "$find" "$with")
    count=${out% *}
    seconds=${out#* }
    json=$(mktemp)
    hyperfine --warmup 1 --runs 3 --export-json "$json" \
        "sed -E -e '$script' $big > $work/sed.out" > /dev/null 2>&1
    sed_seconds=$(python3 -c 'import json,sys; print("%.4f" % json.load(open(sys.argv[1]))["results"][0]["mean"])' "$json")
    rm -f "$json"
    rm -f "$work/sed.out"
    printf '%-28s %9s %9s %9s %6.2fx\n' "$label" "$count" "$seconds" "$sed_seconds" \
        "$(awk -v a="$seconds" -v b="$sed_seconds" 'BEGIN { print a / b }')"
}

bench_case "word, every line" "" 's/compute/calc/g' "compute" "calc"
bench_case "short word, every line" "" 's/beta/b/g' "beta" "b"
bench_case "regular expression" "-E" 's/table\[[0-9]+\]/T/g' 'table\[[0-9]+\]' "T"

#!/usr/bin/env bash
# Replace All over a 1,000,000-line file (99 MB) against sed doing the same, in one run:
# bench/replace.sh BUILD_DIR. Both are whole processes timed side by side (sidebyside.inc:
# warm cache, output through a pipe, the median of 6 runs in 3 rounds), on the same one CPU: textjob (bench/app) reads the file, runs Replace All's core (compile, one pass
# over the bytes into one edit) and writes the text; sed -E 's/.../.../g' reads and writes the
# same. Each case first checks that both write the same bytes. Then replaceall (bench/app)
# times the Replace dialog's Replace All in process over a loaded view, the edit applied to the
# view with its undo record (mean of 3): no peer is timed that way, so that column has no
# ratio. Goals: a word at or under sed, a regular expression within 3x.
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
bin="$build/bench/replaceall"
job="$build/bench/textjob"
[ -x "$bin" ] && [ -x "$job" ] || { echo "replaceall or textjob is not built in $build"; exit 1; }
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/replace"
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export LC_ALL=C
. "$(dirname "$0")/bigfile.inc"
. "$(dirname "$0")/sidebyside.inc"
big=$(big_source_file)
cat "$big" > /dev/null
cpu=$(cpu_list 1)
echo "file: $(stat -c %s "$big") bytes, $(wc -l < "$big") lines; whole processes on one CPU," \
    "median of 6 runs in 3 rounds; in the editor: mean of 3; seconds"
printf '%-24s %9s %9s %9s %7s %10s\n' "case" "replaced" "vellumo" "sed" "ratio" "in editor"
status=0

# bench_case LABEL "TEXTJOB OPTIONS" "SED SCRIPT" FIND WITH
bench_case() {
    local label=$1 opts=$2 script=$3 find=$4 with=$5 out t
    # shellcheck disable=SC2086
    out=$("$bin" $opts "$big" "$find" "$with")
    # shellcheck disable=SC2086
    if ! cmp -s <("$job" replace $opts "$find" "$with" "$big") <(sed -E -e "$script" "$big"); then
        echo "MISMATCH: $label: textjob and sed wrote different texts"
        status=1
    fi
    read -r -a t < <(side_by_side "taskset -c $cpu $job replace $opts '$find' '$with' $big" \
        "taskset -c $cpu sed -E -e '$script' $big")
    printf '%-24s %9s %9s %9s %6sx %10s\n' "$label" "${out% *}" "${t[0]}" "${t[1]}" "${t[2]}" \
        "${out#* }"
}

bench_case "word, every line" "" 's/compute/calc/g' "compute" "calc"
bench_case "short word, every line" "" 's/beta/b/g' "beta" "b"
bench_case "regular expression" "-E" 's/table\[[0-9]+\]/T/g' 'table\[[0-9]+\]' "T"
exit $status

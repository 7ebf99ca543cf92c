#!/usr/bin/env bash
# The Compare Files window beside GNU diff on the same pairs, in one run: bench/compare.sh
# BUILD_DIR. comparewindow (bench/app) opens both files in the main window (offscreen) and
# times the compare window from its opening to its panes painted (best of three); diff is
# timed whole process on the files (best of three). Goals: 100,000 lines with 1 % changed
# under 1 s, 100,000 unrelated lines under 2 s. Then a 1,000,000-row comparison is scrolled
# through, the three panes together, beside an editor view of the same file.
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
bin="$build/bench/comparewindow"
[ -x "$bin" ] || { echo "comparewindow is not built in $build"; exit 1; }
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/compare"
mkdir -p "$work/runtime" "$work/config"
chmod 700 "$work/runtime"
# The windows keep their placement: in a settings folder of the benchmark's own.
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
export VELLUMO_DATA_DIR="$build/bin"
. "$(dirname "$0")/pairs.inc"

gen_pair 100000 1 lines100k-1pct
gen_unrelated 100000 unrelated100k
gen_pair 1000000 1 lines1m-1pct

# best_of_three CMD...: the best wall time of three runs, in seconds.
best_of_three() {
    local best="" t0 t1 secs
    for _ in 1 2 3; do
        t0=$(date +%s%N)
        "$@" >/dev/null 2>&1 || [ $? -eq 1 ]
        t1=$(date +%s%N)
        secs=$(awk -v d=$((t1 - t0)) 'BEGIN { printf "%.3f", d / 1e9 }')
        if [ -z "$best" ] || awk -v a="$secs" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=$secs
        fi
    done
    echo "$best"
}

printf '%-16s %9s %12s %9s %7s %6s\n' pair rows "window (s)" "diff (s)" ratio goal
for case in "lines100k-1pct 1" "unrelated100k 2" "lines1m-1pct -"; do
    read -r name goal <<< "$case"
    a="$pairs_dir/$name.a"
    b="$pairs_dir/$name.b"
    cat "$a" "$b" > /dev/null
    out=$("$bin" "$a" "$b" 2>/dev/null)
    rows=${out% *}
    seconds=${out#* }
    diff_seconds=$(best_of_three diff "$a" "$b")
    printf '%-16s %9s %12s %9s %6.2fx %6s\n' "$name" "$rows" "$seconds" "$diff_seconds" \
        "$(awk -v a="$seconds" -v b="$diff_seconds" 'BEGIN { print a / b }')" "$goal"
done
"$bin" --scroll "$pairs_dir/lines1m-1pct.a" "$pairs_dir/lines1m-1pct.b" 2>/dev/null

#!/usr/bin/env bash
# The Compare Files window beside GNU diff on the same pairs, in one run: bench/compare.sh
# BUILD_DIR. Both are whole processes timed the same way (bench/median.inc: median of 5 runs
# after a warm-up, output into a pipe, LC_ALL=C, one CPU): `comparewindow --once` starts the
# main window (offscreen), opens both files, shows the compare window until its panes have
# painted and ends; diff reads both files and writes its listing. The window's own time, from
# its opening to its panes painted (best of three, in process), is shown beside them. Goals:
# 100,000 lines with 1 % changed under 1 s, 100,000 unrelated lines under 2 s (the window's
# time). Then a 1,000,000-row comparison is scrolled through, the three panes together, beside
# an editor view of the same file: both in process, the same steps, each painted.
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

. "$(dirname "$0")/median.inc"

printf '%-16s %9s %11s %10s %9s %7s %6s\n' pair rows "window (s)" "whole (s)" "diff (s)" ratio goal
for case in "lines100k-1pct 1" "unrelated100k 2" "lines1m-1pct -"; do
    read -r name goal <<< "$case"
    a="$pairs_dir/$name.a"
    b="$pairs_dir/$name.b"
    cat "$a" "$b" > /dev/null
    out=$("$bin" "$a" "$b" 2>/dev/null)
    rows=${out% *}
    seconds=${out#* }
    whole=$(median_seconds "'$bin' --once '$a' '$b' 2> /dev/null")
    diff_seconds=$(median_seconds "diff '$a' '$b' || [ \$? -eq 1 ]")
    printf '%-16s %9s %11s %10s %9s %7s %6s\n' "$name" "$rows" "$seconds" "$whole" \
        "$diff_seconds" "$(ratio "$whole" "$diff_seconds")" "$goal"
done
"$bin" --scroll "$pairs_dir/lines1m-1pct.a" "$pairs_dir/lines1m-1pct.b" 2>/dev/null

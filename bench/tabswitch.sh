#!/usr/bin/env bash
# Switching to a large C++ document: the tab switch no longer reads the scheme or restyles
# the document, beside such a restyling (both in one process, timed the same way until the
# view has painted, medians of 5). Goal: under 20 ms for 30 MB. bench/tabswitch.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C
build=$(cd "${1:-build-release}" && pwd)
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/tabswitch"
mkdir -p "$work"
printf 'small\n' > "$work/small.txt"
for mb in 5 30; do
    f="$work/big$mb.cpp"
    if [ ! -f "$f" ]; then
        awk -v n=$((mb * 1024 * 1024 / 64)) 'BEGIN { for (i = 0; i < n; i++)
            printf "static int f%07d(int x) { return x * %d; } // c\n", i, i % 97 }' > "$f"
    fi
    VELLUMO_DATA_DIR="$build/bin" "$build/bench/tabswitch" "$f" "$work/small.txt" 2>/dev/null
done

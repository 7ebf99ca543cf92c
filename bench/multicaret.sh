#!/usr/bin/env bash
# Typing with 1,000 carets in a 100,000-line document, in the main window, beside the bare
# editing control with the same text and carets. Goal: under 50 ms a key. Both sides run in
# one process, one thread each, timed the same way (each key until the view has painted); the
# ratio sets the same first keys beside each other, the locale pinned.
# bench/multicaret.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C
build=$(cd "${1:-build-release}" && pwd)
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/multicaret"
mkdir -p "$work"
f="$work/lines100k.txt"
if [ ! -f "$f" ]; then
    awk 'BEGIN { for (i = 0; i < 100000; i++)
        printf "    value%06d = compute(alpha, beta + %d); // line %d\n", i, i % 97, i }' > "$f"
fi
VELLUMO_DATA_DIR="$build/bin" "$build/bench/multicaret" "$f" 1000 50 1 2>/dev/null

#!/usr/bin/env bash
# The completion list after a key in a 99 MB document of 1,000,000 source-like lines, with the
# figure of its first megabyte beside it (both in one process, timed until the view has
# painted). Goal: within 20 ms. bench/completion.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build-release}" && pwd)
. "$here/bigfile.inc"
big=$(big_source_file)
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/completion"
mkdir -p "$work"
head -c 1000000 "$big" > "$work/small.txt"
VELLUMO_DATA_DIR="$build/bin" "$build/bench/completion" "$work/small.txt" "$big" 2>/dev/null

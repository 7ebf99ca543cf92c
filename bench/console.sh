#!/usr/bin/env bash
# The Run DOS Command capture of `seq 1 N; echo END` into a new document, against writing the
# same output to a file and opening that file, for N = 20,000, 80,000 and 1,000,000.
# Both are timed in one process the same way, five times each in turn, medians (consolecapture
# in bench/app). Goal: linear in the output, 1,000,000 lines within 2x of the file.
# bench/console.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C
build=$(cd "${1:-build-release}" && pwd)
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/console"
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work" \
    VELLUMO_DATA_DIR="$build/bin" "$build/bench/consolecapture" 20000 80000 1000000 2>/dev/null

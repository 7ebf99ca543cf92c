#!/usr/bin/env bash
# The word and trailing-blank marks while the 99 MB file of bench/bigfile.inc (1,000,000 lines,
# each with the word "compute" and ended in blanks: the most marks a page can hold) scrolls a
# page at a time: each step to the repaint, without and with the marks, in one process.
# Goal: the marks cost nothing beyond the visible lines, so a step stays under 16 ms (a frame).
# bench/scrollmarks.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
. "$(dirname "$0")/bigfile.inc"
export LC_ALL=C.UTF-8
big=$(big_source_file)
"$build/bench/scrollmarks" "$big"

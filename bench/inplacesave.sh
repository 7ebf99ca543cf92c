#!/usr/bin/env bash
# Saving a 238 MB file that has a second hard link, so it is written in place after its old
# text is put aside on disk: bench/inplacesave.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/inplacesave"
mkdir -p "$work/files" "$work/state"
# The copies go to a state folder of the benchmark's own, never the user's.
XDG_STATE_HOME="$work/state" "$build/bench/inplacesave" "$work/files" 238

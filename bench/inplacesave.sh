#!/usr/bin/env bash
# Saving a 238 MB file that has a second hard link, so it is written in place after its old
# text is put aside on disk, beside a plain write of the same bytes in place (truncated,
# written, flushed): both in one process, timed the same way, five of each in turn, best and
# median: bench/inplacesave.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C
build=$(cd "${1:-build-release}" && pwd)
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/inplacesave"
mkdir -p "$work/files" "$work/state"
# The copies go to a state folder of the benchmark's own, never the user's.
XDG_STATE_HOME="$work/state" "$build/bench/inplacesave" "$work/files" 238

#!/usr/bin/env bash
# Opening a 100 MB Shift_JIS and a 100 MB GB18030 file beside the same text in UTF-8, and the
# cost of detecting the encoding over naming it, in process: bench/legacyload.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/legacyload"
mkdir -p "$work"
"$build/bench/legacyload" "$work" 100

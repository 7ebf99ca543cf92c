#!/usr/bin/env bash
# Runs every benchmark script of bench/ against a release build: bench/run.sh BUILD_DIR
# Each script prints its own table; the figures of record are kept in bench/README.md.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build-release}" && pwd)
export VELLUMO_BUILD="$build"
export VELLUMO_BENCH_WORK="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}"
mkdir -p "$VELLUMO_BENCH_WORK"
status=0
for script in "$here"/*.sh; do
    [ "$(basename "$script")" = "run.sh" ] && continue
    echo "== $(basename "$script" .sh)"
    bash "$script" "$build" || status=1
done
exit $status

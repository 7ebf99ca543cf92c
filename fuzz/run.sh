#!/usr/bin/env bash
# Runs every fuzz target for a while: fuzz/run.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-60}
status=0
for target in "$build"/fuzz/*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="$build/fuzz-corpus/$name"
    mkdir -p "$corpus"
    seeds="$(dirname "$0")/corpus/$name"
    echo "== $name for ${seconds}s"
    args=("$corpus")
    [ -d "$seeds" ] && args+=("$seeds")
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${args[@]}" || status=1
done
exit $status

#!/usr/bin/env bash
# Runs every fuzz target for a while: fuzz/run.sh BUILD_DIR [SECONDS]
# Only the target executables run (the build's fuzz folder also holds CMake's folders), so a
# non-zero exit means a target found a crash, a leak or a hang; the input that caused it is
# kept in BUILD_DIR/fuzz-artifacts.
# A target's peak memory climbs to some 600 MB to 1 GB in its first minute and then stays
# nearly flat: the address sanitizer keeps freed blocks (256 MB of them, with their guard
# bytes) to catch a later use of them. The target's own memory is far less, as
# ASAN_OPTIONS=quarantine_size_mb=0 shows.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-60}
status=0
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
for target in "$build"/fuzz/*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="$build/fuzz-corpus/$name"
    mkdir -p "$corpus"
    seeds="$(dirname "$0")/corpus/$name"
    echo "== $name for ${seconds}s"
    args=("$corpus")
    [ -d "$seeds" ] && args+=("$seeds")
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/$name-" "${args[@]}"; then
        echo "== $name FAILED (input kept in $artifacts)"
        status=1
    fi
done
exit $status

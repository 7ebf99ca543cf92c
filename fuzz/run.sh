#!/usr/bin/env bash
# Runs every fuzz target for a while: fuzz/run.sh BUILD_DIR [SECONDS]
# Only the target executables run (the build's fuzz folder also holds CMake's folders), so a
# non-zero exit means a target found a crash, a leak or a hang; the input that caused it is
# kept in BUILD_DIR/fuzz-artifacts.
# A target's peak memory is mostly the address sanitizer's, not its own. It climbs to some
# 600 MB in the first minute, as the sanitizer keeps freed blocks (256 MB of them, with their
# guard bytes) to catch a later use of them. Then it grows with the stacks kept for each
# allocation, which never repeat where Qt (built without frame pointers) is on the stack:
# about 1 KB a run for the data file readers, 1.1 GB after five minutes. The targets' own
# memory stays flat, as ASAN_OPTIONS=quarantine_size_mb=0:malloc_context_size=0 shows;
# fast_unwind_on_malloc=0 keeps the stacks whole and the memory flat at a sixth of the speed.
# Long runs may need more than the limit here: FUZZ_RSS_LIMIT_MB=4096.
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
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb="${FUZZ_RSS_LIMIT_MB:-2048}" \
        -artifact_prefix="$artifacts/$name-" "${args[@]}"; then
        echo "== $name FAILED (input kept in $artifacts)"
        status=1
    fi
done
exit $status

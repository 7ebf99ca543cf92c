#!/usr/bin/env bash
# A 99 MB file of 1,000,000 lines given on the command line: time to the shown window and
# peak memory, Vellumo beside SciTE, and the in-process load and save: bench/load.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/load"
mkdir -p "$work"
. "$(dirname "$0")/bigfile.inc"
big=$(big_source_file)
echo "file: $(du -m "$big" | cut -f1) MB, $(wc -l < "$big") lines"

. "$(dirname "$0")/display.inc"
ensure_display :96

run() {
    local name=$1; shift
    local home
    home=$(fresh_home "$name")
    local best="" mem=""
    for _ in 1 2 3; do
        out=$( { HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
            /usr/bin/time -f '%M' "$build/bench/startwait" "$@" ; } 2>&1 ) || { echo "$name: failed"; return; }
        t=$(echo "$out" | head -1); m=$(echo "$out" | tail -1)
        if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN{exit !(a<b)}'; then best=$t; mem=$m; fi
    done
    printf '%-10s shown after %.3f s (best of 3), peak %d MB\n' "$name" "$best" $((mem / 1024))
}
run vellumo "$build/bin/vellumo" "$big"
command -v scite >/dev/null && run scite scite "$big"
# The same lines in Windows-1252, each ending in "café" (E9): read in the legacy encoding.
legacy="$work/big-cp1252.txt"
[ -f "$legacy" ] || sed 's/$/ caf\xe9/' "$big" > "$legacy"
run vellumo-1252 "$build/bin/vellumo" "$legacy"
"$build/bench/loadsave" "$big"

#!/usr/bin/env bash
# Start-up to the first shown window, whole process under Xvfb, median of 10 runs, for
# Vellumo and two peer editors on a tiny file: bench/startup.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/startup"
mkdir -p "$work"
wait_bin="$build/bench/startwait"
[ -x "$wait_bin" ] || { echo "startwait was not built (libx11-dev missing?)"; exit 1; }

. "$(dirname "$0")/display.inc"
ensure_display :97

printf 'int main()\n{\n    return 0;\n}\n' > "$work/tiny.cpp"

# A fresh home per program, kept across its runs (the second run onwards is a warm start).
median_of_runs() {
    local name=$1; shift
    local home
    home=$(fresh_home "$name")
    local times=()
    for _ in 1 2 3 4 5 6 7 8 9 10 11; do
        t=$(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
            "$wait_bin" "$@" 2>/dev/null) || { echo "$name: failed"; return; }
        times+=("$t")
        sleep 0.2
    done
    # The first (cold) run is dropped; the median of the next ten.
    printf '%s\n' "${times[@]:1}" | sort -n | awk -v n="$name" '{a[NR]=$1} END {printf "%-12s median %.3f s  (min %.3f, max %.3f)\n", n, (a[5]+a[6])/2, a[1], a[NR]}'
}

echo "start-up to first window, median of 10 ($(nproc) cores)"
median_of_runs vellumo "$build/bin/vellumo" "$work/tiny.cpp"
command -v scite >/dev/null && median_of_runs scite scite "$work/tiny.cpp"
command -v featherpad >/dev/null && median_of_runs featherpad featherpad "$work/tiny.cpp"
exit 0

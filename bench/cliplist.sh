#!/usr/bin/env bash
# Start-up with a cliplist.dat of many sections (one clip each): time from the process start to
# the shown window, the median of five after a warm-up, and the peak memory of that run, for
# 2,000, 8,000 and 100,000 sections beside the shipped clip lists, each start timed the same
# way (startwait, the locale pinned), with its ratio to the start with the shipped lists.
# Goal: linear, 100,000 sections shown in under a second.
# bench/cliplist.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C
build=$(cd "${1:-build-release}" && pwd)
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/cliplist"
mkdir -p "$work"
wait_bin="$build/bench/startwait"
[ -x "$wait_bin" ] || { echo "startwait was not built (libx11-dev missing?)"; exit 1; }

. "$(dirname "$0")/display.inc"
ensure_display :95
printf 'int main()\n{\n    return 0;\n}\n' > "$work/tiny.cpp"

run() {
    local sections=$1 data="$work/data-$1"
    rm -rf "$data"
    cp -r "$build/bin" "$data"
    rm -f "$data/vellumo"
    if [ "$sections" -gt 0 ]; then
        awk -v n="$sections" 'BEGIN { for (i = 1; i <= n; i++)
            printf "[Snippets %d]\n1=clip number %d\n", i, i }' > "$data/cliplist.dat"
    fi
    local home times=()
    home=$(fresh_home "$sections")
    for k in 0 1 2 3 4 5; do
        out=$( { HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
            VELLUMO_DATA_DIR="$data" /usr/bin/time -f '%M' "$wait_bin" "$build/bin/vellumo" \
            "$work/tiny.cpp"; } 2>&1 ) || { echo "$sections sections: failed"; return; }
        [ "$k" -eq 0 ] || times+=("$(echo "$out" | head -1) $(echo "$out" | tail -1)")
    done
    local median
    median=$(printf '%s\n' "${times[@]}" | sort -g | sed -n 3p)
    read -r t mem <<< "$median"
    [ "$sections" -gt 0 ] || shipped=$t
    printf '%-26s shown after %.3f s (median of 5), peak %d MB, %.2fx the shipped lists\n' \
        "$([ "$sections" -gt 0 ] && echo "$sections sections" || echo "shipped clip lists")" \
        "$t" $((mem / 1024)) "$(awk -v a="$t" -v b="$shipped" 'BEGIN { print a / b }')"
}
shipped=1
run 0
for n in "${@:2}"; do run "$n"; done
[ $# -ge 2 ] || for n in 2000 8000 100000; do run "$n"; done

#!/usr/bin/env bash
# Start-up to the first shown window, whole process under Xvfb, median of 10 runs, for
# Vellumo and two peer editors on a tiny file: bench/startup.sh BUILD_DIR. Each program is
# started the same way (startwait, a fresh home of its own kept across its runs, LC_ALL=C);
# the programs take turns, run by run, so that the load of the machine falls on all of them
# alike; each one's first (cold) run is dropped. Prints each median and its ratio to Vellumo's.
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/startup"
mkdir -p "$work"
wait_bin="$build/bench/startwait"
[ -x "$wait_bin" ] || { echo "startwait was not built (libx11-dev missing?)"; exit 1; }

. "$(dirname "$0")/display.inc"
ensure_display :97

printf 'int main()\n{\n    return 0;\n}\n' > "$work/tiny.cpp"
export LC_ALL=C

names=(vellumo)
commands=("$build/bin/vellumo")
for peer in scite featherpad; do
    command -v $peer > /dev/null && names+=($peer) && commands+=($peer)
done
homes=()
for name in "${names[@]}"; do
    homes+=("$(fresh_home "$name")")
    : > "$work/$name.times"
done
failed=()
for run in 1 2 3 4 5 6 7 8 9 10 11; do
    for i in "${!names[@]}"; do
        home=${homes[$i]}
        t=$(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
            "$wait_bin" "${commands[$i]}" "$work/tiny.cpp" 2>/dev/null) || { failed+=("${names[$i]}"); continue; }
        [ "$run" -gt 1 ] && echo "$t" >> "$work/${names[$i]}.times"
        sleep 0.2
    done
done

echo "start-up to first window, median of 10 ($(nproc) cores)"
ours=""
for name in "${names[@]}"; do
    if [ ! -s "$work/$name.times" ]; then
        echo "$name: failed"
        continue
    fi
    read -r median low high < <(sort -g "$work/$name.times" | awk '{ a[NR] = $1 } END {
        printf "%.3f %.3f %.3f\n", (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2), a[1], a[NR] }')
    [ -z "$ours" ] && ours=$median
    printf '%-12s median %.3f s  (min %.3f, max %.3f)  %s of vellumo\n' "$name" "$median" "$low" \
        "$high" "$(awk -v a="$median" -v b="$ours" 'BEGIN { printf "%.2fx", a / b }')"
    rm -f "$work/$name.times"
done
[ ${#failed[@]} -eq 0 ] || echo "failed runs: ${failed[*]}"
exit 0

#!/usr/bin/env bash
# Line difference engine against GNU diff: bench/diff.sh BUILD_DIR
# Generates pairs of files under $VELLUMO_BENCH_WORK (kept for later runs), times
# vellumo-diff, `diff` and `diff --minimal` on each, reports peak memory and the ratio to
# `diff`, and checks that vellumo-diff finds as many changed lines as `diff --minimal` (both
# are shortest scripts).
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
tool="$build/bin/vellumo-diff"
# bench/run.sh sets VELLUMO_BENCH_WORK; alone, the script works in the temporary folder.
work="${VELLUMO_BENCH_WORK:-$(dirname "$(mktemp -u)")/vellumo-bench}/diff"
runs=${DIFF_BENCH_RUNS:-3}
mkdir -p "$work"
[ -x "$tool" ] || { echo "missing $tool" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (Debian package time)" >&2; exit 1; }

. "$(dirname "$0")/pairs.inc"

# measure CMD...: best wall time of $runs runs in seconds, and the peak RSS in MB of the last.
measure() {
    local best="" t0 t1 secs rss
    for _ in $(seq "$runs"); do
        t0=$(date +%s%N)
        /usr/bin/time -f '%M' -o "$work/time.out" "$@" >/dev/null || [ $? -eq 1 ]
        t1=$(date +%s%N)
        secs=$(awk -v d=$((t1 - t0)) 'BEGIN { printf "%.3f", d / 1e9 }')
        if [ -z "$best" ] || awk -v a="$secs" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=$secs
        fi
    done
    rss=$(tail -n 1 "$work/time.out" | awk '{ printf "%.0f", $1 / 1024 }')
    echo "$best $rss"
}

gen_pair 1000000 1 lines1m-1pct
gen_pair 100000 30 lines100k-30pct
for n in 20000 40000 80000; do
    gen_unrelated $n unrelated$((n / 1000))k
done

status=0
printf '%-16s %-22s %9s %9s %14s\n' pair program seconds "peak MB" "changed lines"
for name in lines1m-1pct lines100k-30pct unrelated20k unrelated40k unrelated80k; do
    a="$work/$name.a"
    b="$work/$name.b"
    size=$(awk -v a="$(stat -c %s "$a")" -v b="$(stat -c %s "$b")" 'BEGIN { printf "%.1f", (a + b) / 1048576 }')
    ours=$({ "$tool" --brief "$a" "$b" || true; } | awk '{ print $1 + $7 }')
    read -r t m < <(measure diff "$a" "$b")
    diff_seconds=$t
    printf '%-16s %-22s %9s %9s %14s\n' "$name" "diff" "$t" "$m" "-"
    case $name in
    unrelated*)
        # No line in common: every line changes. `diff --minimal` takes quadratic time here
        # (13 s at 80,000 lines), so it is not timed.
        minimal=$(($(wc -l < "$a") + $(wc -l < "$b")))
        ;;
    *)
        minimal=$({ diff --minimal "$a" "$b" || true; } | awk '/^[<>]/ { n++ } END { print n + 0 }')
        read -r t m < <(measure diff --minimal "$a" "$b")
        printf '%-16s %-22s %9s %9s %14s\n' "$name" "diff --minimal" "$t" "$m" "$minimal"
        ;;
    esac
    read -r t m < <(measure "$tool" "$a" "$b")
    printf '%-16s %-22s %9s %9s %14s\n' "$name" "vellumo-diff" "$t" "$m" "$ours"
    case $name in
    lines*) echo "  (the two files hold ${size} MB; memory goal: peak under $(awk -v s="$size" 'BEGIN { printf "%.1f", 3 * s }') MB)" ;;
    esac
    echo "  vellumo-diff / diff: $(awk -v a="$t" -v b="$diff_seconds" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }')"
    if [ "$ours" != "$minimal" ]; then
        echo "  MISMATCH: vellumo-diff changed $ours lines, the shortest script $minimal" >&2
        status=1
    fi
done
exit $status

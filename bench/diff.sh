#!/usr/bin/env bash
# Line difference engine against GNU diff: bench/diff.sh BUILD_DIR
# Generates pairs of files under $VELLUMO_BENCH_WORK (kept for later runs), times
# vellumo-diff, `diff` and `diff --minimal` on each, whole process the same way (bench/median.inc:
# median of 5 runs after a warm-up, the listing into a pipe, LC_ALL=C, one CPU), reports the
# listing's size, peak memory (one more run under /usr/bin/time) and the ratios, and checks
# that vellumo-diff finds as many changed lines as `diff --minimal` (both are shortest scripts).
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
tool="$build/bin/vellumo-diff"
# bench/run.sh sets VELLUMO_BENCH_WORK; alone, the script works in the temporary folder.
work="${VELLUMO_BENCH_WORK:-$(dirname "$(mktemp -u)")/vellumo-bench}/diff"
mkdir -p "$work"
[ -x "$tool" ] || { echo "missing $tool" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (Debian package time)" >&2; exit 1; }

. "$(dirname "$0")/pairs.inc"

. "$(dirname "$0")/median.inc"

# measure CMD: the median wall time in seconds, the peak RSS in MB and the size of the listing
# in MB.
measure() {
    local secs rss size cmd="$1 || [ \$? -eq 1 ]" # both exit with 1 when the files differ
    secs=$(median_seconds "$cmd")
    /usr/bin/time -f '%M' -o "$work/time.out" $1 > "$work/listing.out" || [ $? -eq 1 ]
    rss=$(tail -n 1 "$work/time.out" | awk '{ printf "%.0f", $1 / 1024 }')
    size=$(stat -c %s "$work/listing.out" | awk '{ printf "%.1f", $1 / 1048576 }')
    rm -f "$work/listing.out"
    echo "$secs $rss $size"
}

gen_pair 1000000 1 lines1m-1pct
gen_pair 100000 30 lines100k-30pct
for n in 20000 40000 80000; do
    gen_unrelated $n unrelated$((n / 1000))k
done

status=0
printf '%-16s %-22s %9s %9s %11s %14s %8s\n' pair program seconds "peak MB" "listing MB" \
    "changed lines" "ratio"
for name in lines1m-1pct lines100k-30pct unrelated20k unrelated40k unrelated80k; do
    a="$work/$name.a"
    b="$work/$name.b"
    size=$(awk -v a="$(stat -c %s "$a")" -v b="$(stat -c %s "$b")" 'BEGIN { printf "%.1f", (a + b) / 1048576 }')
    ours=$({ "$tool" --brief "$a" "$b" || true; } | awk '{ print $1 + $7 }')
    read -r t m l < <(measure "diff $a $b")
    diff_seconds=$t
    printf '%-16s %-22s %9s %9s %11s %14s %8s\n' "$name" "diff" "$t" "$m" "$l" "-" ""
    minimal_seconds=""
    case $name in
    unrelated*)
        # No line in common: every line changes. `diff --minimal` takes quadratic time here
        # (13 s at 80,000 lines), so it is not timed.
        minimal=$(($(wc -l < "$a") + $(wc -l < "$b")))
        ;;
    *)
        minimal=$({ diff --minimal "$a" "$b" || true; } | awk '/^[<>]/ { n++ } END { print n + 0 }')
        read -r t m l < <(measure "diff --minimal $a $b")
        minimal_seconds=$t
        printf '%-16s %-22s %9s %9s %11s %14s %8s\n' "$name" "diff --minimal" "$t" "$m" "$l" \
            "$minimal" ""
        ;;
    esac
    read -r t m l < <(measure "$tool $a $b")
    printf '%-16s %-22s %9s %9s %11s %14s %8s\n' "$name" "vellumo-diff" "$t" "$m" "$l" "$ours" \
        "$(ratio "$t" "$diff_seconds")"
    [ -n "$minimal_seconds" ] &&
        echo "  vellumo-diff / diff --minimal: $(ratio "$t" "$minimal_seconds")"
    case $name in
    lines*) echo "  (the two files hold ${size} MB; memory goal: peak under $(awk -v s="$size" 'BEGIN { printf "%.1f", 3 * s }') MB)" ;;
    esac
    if [ "$ours" != "$minimal" ]; then
        echo "  MISMATCH: vellumo-diff changed $ours lines, the shortest script $minimal" >&2
        status=1
    fi
done
exit $status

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

# gen_pair LINES PERCENT NAME: a code-like file and a copy in which about PERCENT % of the
# lines are replaced, deleted or preceded by a new line, spread over the whole file.
# A Lehmer generator in integer arithmetic keeps the files the same under any awk.
gen_pair() {
    local lines=$1 percent=$2 name=$3
    local a="$work/$name.a" b="$work/$name.b"
    [ -s "$a" ] && [ -s "$b" ] && return 0
    awk -v lines="$lines" -v percent="$percent" -v fa="$a.tmp" -v fb="$b.tmp" '
        function rnd(n) { seed = (seed * 48271) % 2147483647; return seed % n }
        function codeLine(i,   r) {
            r = rnd(100)
            if (r < 10) return ""
            if (r < 15) return "}"
            if (r < 19) return "    return result;"
            if (r < 22) return "    {"
            return sprintf("    value_%d = compute(%d, item[%d], \"w%d\");", rnd(100000), i, rnd(1000), rnd(5000))
        }
        BEGIN {
            seed = 20261222
            for (i = 0; i < lines; i++) {
                line = codeLine(i)
                print line > fa
                if (rnd(10000) >= percent * 100) { print line > fb; continue }
                op = rnd(10)
                if (op < 4) print sprintf("    changed_%d = other(%d);", rnd(1000000), i) > fb
                else if (op < 7) { print sprintf("    added_%d();", rnd(1000000)) > fb; print line > fb }
            }
        }'
    mv "$a.tmp" "$a"
    mv "$b.tmp" "$b"
}

# gen_unrelated LINES NAME: two files with no line in common, "alpha line N" and "beta line N".
gen_unrelated() {
    local lines=$1 name=$2
    local a="$work/$name.a" b="$work/$name.b"
    [ -s "$a" ] && [ -s "$b" ] && return 0
    awk -v n="$lines" 'BEGIN { for (i = 1; i <= n; i++) print "alpha line " i }' > "$a.tmp"
    awk -v n="$lines" 'BEGIN { for (i = 1; i <= n; i++) print "beta line " i }' > "$b.tmp"
    mv "$a.tmp" "$a"
    mv "$b.tmp" "$b"
}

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

#!/usr/bin/env bash
# The HTML and word commands over a 100 MB page of 850,000 lines, beside the usual shell
# tools that do the same job, in one run: bench/htmltools.sh BUILD_DIR
# Both sides are whole processes timed the same way (bench/median.inc: median of 5 runs after a
# warm-up, output into a pipe, LC_ALL=C), on one thread each (sort --parallel=1): `htmltools
# CASE FILE once` reads the page and runs the command's own routine once. Each case first
# checks that both give the same figure.
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
tool="$build/bench/htmltools"
[ -x "$tool" ] || { echo "htmltools is not built in $build"; exit 1; }
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/htmltools"
mkdir -p "$work"
page="$work/page.html"
if [ ! -f "$page" ]; then
    awk 'BEGIN { print "<html><body>"; for (i = 0; i < 850000; i++)
        printf "<p class=\"row%d\">Line %d of <b>Text</b> mail user%d@example.com and <a href=\"http://www.site%d.org/x\">link</a> &amp; more</p>\n", i % 7, i, i % 5000, i % 3000;
        print "</body></html>" }' > "$page.part"
    mv "$page.part" "$page"
fi
cat "$page" > /dev/null
. "$(dirname "$0")/median.inc"
echo "file: $(stat -c %s "$page") bytes, $(wc -l < "$page") lines; whole process, median of $runs runs"
printf '%-26s %9s %9s %9s %7s\n' "case" "figure" "vellumo" "peer" "ratio"

# The word list's 34 delimiters and the statistics' 19, for tr (octal for the awkward ones).
wordDelims=' ,:;.!?@#$%^&*()+=\133{\135}/\134<>_`~|"\t\n\r'
statDelims=' (),;:.?!<>{}\133\135&\t\n\r'
status=0
# bench_case LABEL CASE PEER-COMMAND: the peer reads the page from $PAGE and prints the figure.
bench_case() {
    local label=$1 which=$2 peer="$work/peer-$2.sh" figure seconds peer_figure peer_seconds
    printf 'export LC_ALL=C\n%s\n' "$3" > "$peer"
    figure=$("$tool" "$which" "$page" once)
    peer_figure=$(PAGE="$page" bash "$peer")
    if [ "$figure" != "$peer_figure" ]; then
        echo "MISMATCH: $label: vellumo $figure, peer $peer_figure"
        status=1
    fi
    seconds=$(median_seconds "'$tool' $which '$page' once")
    peer_seconds=$(PAGE="$page" median_seconds "bash '$peer'")
    printf '%-26s %9s %9s %9s %7s\n' "$label" "$figure" "$seconds" "$peer_seconds" \
        "$(ratio "$seconds" "$peer_seconds")"
}

bench_case "Remove HTML Tags / sed" tags \
    'sed -E "s/<[^>]+>//g; s/&nbsp;/ /Ig; s/&amp;/\&/Ig; s/&quot;/\"/Ig; s/&lt;/</Ig; s/&gt;/>/Ig" "$PAGE" | wc -c'
bench_case "Extract E-mail / grep -o" emails \
    'grep -oE "[[:alnum:]._-]+@[[:alnum:].-]+\.[[:alpha:]]+" "$PAGE" | sort -u --parallel=1 | wc -l'
bench_case "Extract URLs / grep -o" urls \
    'grep -oE "http://[^ \"<>]+" "$PAGE" | sort -u --parallel=1 | wc -l'
bench_case "Word List / tr, sort -u" words \
    "tr -s '$wordDelims' '[\n*]' < \"\$PAGE\" | awk 'substr(\$0, 1, 1) > \"/\"' | tr A-Z a-z | sort -u --parallel=1 | wc -l"
bench_case "Statistics / tr, grep -c" stats \
    "tr -s '$statDelims' '[\n*]' < \"\$PAGE\" | grep -c ."
exit $status

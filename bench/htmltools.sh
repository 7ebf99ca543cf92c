#!/usr/bin/env bash
# The HTML and word commands over a 100 MB page of 850,000 lines, beside the usual shell
# tools that do the same job, in one run: bench/htmltools.sh BUILD_DIR
# Both sides are whole processes timed side by side (sidebyside.inc: warm cache, the median of
# 6 runs in 3 rounds), on the same one CPU, each printing its figure: htmltools --once
# (bench/app) reads the file, runs the command's core routine once and prints the figure; the
# peer is a pipeline. Each case first checks that both give the same figure. Then htmltools
# times the routine alone in process (the file read once, mean of 3 after a warm-up): no peer
# is timed that way, so that column has no ratio.
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
tool="$build/bench/htmltools"
[ -x "$tool" ] || { echo "htmltools is not built in $build"; exit 1; }
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/htmltools"
mkdir -p "$work"
. "$(dirname "$0")/sidebyside.inc"
cpu=$(cpu_list 1)
page="$work/page.html"
if [ ! -f "$page" ]; then
    awk 'BEGIN { print "<html><body>"; for (i = 0; i < 850000; i++)
        printf "<p class=\"row%d\">Line %d of <b>Text</b> mail user%d@example.com and <a href=\"http://www.site%d.org/x\">link</a> &amp; more</p>\n", i % 7, i, i % 5000, i % 3000;
        print "</body></html>" }' > "$page.part"
    mv "$page.part" "$page"
fi
cat "$page" > /dev/null
export PAGE="$page"
echo "file: $(stat -c %s "$page") bytes, $(wc -l < "$page") lines; whole processes on one CPU," \
    "median of 6 runs in 3 rounds; in process: mean of 3; seconds"
printf '%-26s %9s %9s %9s %7s %10s\n' "case" "figure" "vellumo" "peer" "ratio" "in process"

export LC_ALL=C
# The word list's 34 delimiters and the statistics' 19, for tr (octal for the awkward ones).
wordDelims=' ,:;.!?@#$%^&*()+=\133{\135}/\134<>_`~|"\t\n\r'
statDelims=' (),;:.?!<>{}\133\135&\t\n\r'
status=0
# bench_case LABEL CASE PEER-COMMAND: the peer reads the page from $PAGE and prints the figure.
bench_case() {
    local label=$1 which=$2 peer="$work/peer-$2.sh" out figure seconds peer_figure json
    local t
    printf 'export LC_ALL=C\n%s\n' "$3" > "$peer"
    out=$("$tool" "$which" "$page")
    figure=${out% *}
    seconds=${out#* }
    peer_figure=$(PAGE="$page" bash "$peer")
    if [ "$figure" != "$peer_figure" ]; then
        echo "MISMATCH: $label: vellumo $figure, peer $peer_figure"
        status=1
    fi
    read -r -a t < <(side_by_side "taskset -c $cpu $tool --once $which $page" \
        "taskset -c $cpu bash $peer")
    printf '%-26s %9s %9s %9s %6sx %10s\n' "$label" "$figure" "${t[0]}" "${t[1]}" "${t[2]}" "$seconds"
}

bench_case "Remove HTML Tags / sed" tags \
    'sed -E "s/<[^>]+>//g; s/&nbsp;/ /Ig; s/&amp;/\&/Ig; s/&quot;/\"/Ig; s/&lt;/</Ig; s/&gt;/>/Ig" "$PAGE" | wc -c'
bench_case "Extract E-mail / grep -o" emails \
    'grep -oE "[[:alnum:]._-]+@[[:alnum:].-]+\.[[:alpha:]]+" "$PAGE" | sort -u | wc -l'
# Extract URLs searches with 20 patterns, a start, one of ten suffixes and a path or an end
# (htmltext.cpp); grep gets the same 20 as alternatives of one pattern, the line's start and end
# standing for the blanks the line breaks become. Like the command, the text first has its
# quotes made blanks and a blank put after each comma, and each match is cleaned the same way:
# "<>;,()" and tabs removed, blanks trimmed, the text between two apostrophes kept, a final "."
# and then a final "/" dropped.
urlAlternatives=""
for d in 'com' 'net' 'org' 'edu' 'gov' 'mil' 'biz' 'info' 'ws' '[a-z][a-z]'; do
    for tail in '/[^ ]+([ .,)>]|$)' '([ .,)>]|$)'; do
        urlAlternatives+="${urlAlternatives:+|}(^|[ ,<(])[^ @]+\\.$d$tail"
    done
done
bench_case "Extract URLs / grep -o" urls \
    "sed 's/\"/ /g; s/,/, /g' \"\$PAGE\" | grep -oiE '$urlAlternatives' |
    awk '{ gsub(/[<>;,()\\t]/, \"\"); sub(/^ +/, \"\"); sub(/ +\$/, \"\");
        if (split(\$0, p, \"\\047\") == 3) \$0 = p[2]; sub(/\\.\$/, \"\"); sub(/\\/\$/, \"\");
        if (\$0 != \"\") print }' | sort -u | wc -l"
bench_case "Word List / tr, sort -u" words \
    "tr -s '$wordDelims' '[\n*]' < \"\$PAGE\" | awk 'substr(\$0, 1, 1) > \"/\"' | tr A-Z a-z | sort -u | wc -l"
bench_case "Statistics / tr, grep -c" stats \
    "tr -s '$statDelims' '[\n*]' < \"\$PAGE\" | grep -c ."
exit $status

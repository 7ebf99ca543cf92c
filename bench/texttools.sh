#!/usr/bin/env bash
# The text commands over large documents against their peer tools, in one run:
# bench/texttools.sh BUILD_DIR
#   Sort, ignoring case, of 1,000,000 lines    beside  sort -f --parallel=1   goal 1.5x
#   Reformat at margin 80 of a 99 MB text      beside  fmt -w 80              goal 1.5x
#   List Distinct Lines of 1,000,000 lines     beside  sort -f | uniq         goal 2x
# Both sides sort in the same locale, en_US.UTF-8 (built into the work folder with localedef
# when the system has not got it). texttools (bench/app) loads the file into an editor view and
# times the command's own routine in process; the peers are timed whole process (hyperfine,
# warm cache, output through a pipe). Both give the mean of 5 runs after a warm-up. Each case
# first checks the result: the sorted lines are the same lines, the reformatted text holds the
# same words in lines of at most 80 characters, the distinct count is that of sort -u.
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
tool="$build/bench/texttools"
[ -x "$tool" ] || { echo "texttools is not built in $build"; exit 1; }
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/texttools"
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

# The commands below run under this environment (this shell keeps its own locale).
in_locale=(env LC_ALL=en_US.UTF-8)
if ! locale -a 2>/dev/null | grep -qi '^en_US\.utf-\?8$'; then
    if [ ! -d "$work/locale/en_US.UTF-8" ]; then
        mkdir -p "$work/locale"
        localedef -i en_US -f UTF-8 "$work/locale/en_US.UTF-8"
    fi
    in_locale+=(LOCPATH="$work/locale")
fi

# 1,000,000 lines of two to eight made-up words in mixed case (30 MB), and a 99 MB text of
# paragraphs of three to twelve lines with a blank line between them; the same on every run.
lines="$work/lines.txt"
if [ ! -f "$lines" ]; then
    LC_ALL=C awk 'BEGIN { srand(11); split("ka Lo mi NE tu ra Se vo di pa Qu el an Or ix be", s, " ");
        for (i = 1; i <= 1000000; i++) { n = 2 + int(rand() * 7); line = "";
            for (w = 1; w <= n; w++) { m = 1 + int(rand() * 4); word = "";
                for (k = 1; k <= m; k++) word = word s[1 + int(rand() * 16)];
                line = line (w > 1 ? " " : "") word }
            print line } }' > "$lines.part"
    mv "$lines.part" "$lines"
fi
prose="$work/prose.txt"
if [ ! -f "$prose" ]; then
    LC_ALL=C awk 'BEGIN { srand(7); for (v = 1; v <= 5000; v++) { m = 1 + int(rand() * 10); w = "";
            for (k = 1; k <= m; k++) w = w sprintf("%c", 97 + int(rand() * 26)); word[v] = w }
        size = 0;
        while (size < 99000000) { n = 3 + int(rand() * 10);
            for (l = 1; l <= n; l++) { c = 6 + int(rand() * 9); line = "";
                for (k = 1; k <= c; k++) line = line (k > 1 ? " " : "") word[1 + int(rand() * 5000)];
                print line; size += length(line) + 1 }
            print ""; size += 1 } }' > "$prose.part"
    mv "$prose.part" "$prose"
fi
cat "$lines" "$prose" > /dev/null

mean() { # the mean seconds of a hyperfine JSON export
    python3 -c 'import json,sys; print("%.4f" % json.load(open(sys.argv[1]))["results"][0]["mean"])' "$1"
}
peer() { # peer SHELL-COMMAND: its mean seconds over 5 runs
    local json
    json=$(mktemp)
    "${in_locale[@]}" hyperfine --output=pipe --warmup 1 --runs 5 --export-json "$json" "$1" > /dev/null 2>&1
    mean "$json"
    rm -f "$json"
}
status=0
fail() { echo "MISMATCH: $1"; status=1; }
report() { # LABEL COUNT OURS PEER-NAME PEER-SECONDS
    printf '%-34s %9s %9s %-24s %9s %6.2fx\n' "$1" "$2" "$3" "$4" "$5" \
        "$(awk -v a="$3" -v b="$5" 'BEGIN { print a / b }')"
}
echo "locale en_US.UTF-8; lines: $(wc -l < "$lines") lines, $(stat -c %s "$lines") bytes;" \
    "text: $(stat -c %s "$prose") bytes; mean of 5 runs, seconds"
printf '%-34s %9s %9s %-24s %9s %7s\n' "case" "count" "vellumo" "peer" "seconds" "ratio"

out="$work/out.txt"
read -r count seconds < <("${in_locale[@]}" "$tool" sort "$lines" "$out")
cmp -s <(LC_ALL=C sort "$out") <(LC_ALL=C sort "$lines") || fail "Sort lost or changed lines"
report "Sort, ignoring case" "$count" "$seconds" "sort -f --parallel=1" \
    "$(peer "sort -f --parallel=1 $lines")"

read -r count seconds < <("${in_locale[@]}" "$tool" reformat "$prose" "$out")
cmp -s <(tr -s ' \n' '\n\n' < "$out" | grep -v '^$') <(tr -s ' \n' '\n\n' < "$prose" | grep -v '^$') \
    || fail "Reformat changed the words"
[ "$(awk 'length($0) > 80' "$out" | wc -l)" -eq 0 ] || fail "Reformat made lines over 80"
report "Reformat, margin 80" "$count" "$seconds" "fmt -w 80" "$(peer "fmt -w 80 $prose")"

read -r count seconds < <("${in_locale[@]}" "$tool" distinct "$lines" "$out")
[ "$count" -eq "$(LC_ALL=C sort -u "$lines" | wc -l)" ] || fail "List Distinct Lines miscounted"
report "List Distinct Lines" "$count" "$seconds" "sort -f | uniq" "$(peer "sort -f $lines | uniq")"
rm -f "$out"
exit $status

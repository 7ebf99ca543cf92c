#!/usr/bin/env bash
# The text commands over large documents against their peer tools, in one run:
# bench/texttools.sh BUILD_DIR
#   Sort, ignoring case, of 1,000,000 lines    beside  sort -f
#   Reformat at margin 80 of a 99 MB text      beside  fmt -w 80
#   List Distinct Lines of 1,000,000 lines     beside  sort -f | uniq
# Both sides sort in the same locale, en_US.UTF-8 (built into the work folder with localedef
# when the system has not got it). Both are timed as whole processes side by side
# (sidebyside.inc: warm cache, output through a pipe, the median of 6 runs in 3 rounds):
# textjob (bench/app) reads the file, runs the command's core routine and writes the result.
# Both run on the same CPUs (taskset): one, where sort gets --parallel=1 and our keys one
# thread, and four, where sort gets --parallel=4 and our keys four threads. Each case first
# checks the result: the sorted lines are the same lines, the reformatted text holds the same
# words in lines of at most 80 characters, the distinct count is that of sort -u.
# Then texttools (bench/app) times the editor's own command in process over a loaded view (the
# copy out of the view, the work, the result written back as one undoable step; mean of 5):
# no peer is timed that way, so those rows have no ratio.
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
tool="$build/bench/texttools"
job="$build/bench/textjob"
[ -x "$tool" ] && [ -x "$job" ] || { echo "texttools or textjob is not built in $build"; exit 1; }
. "$(dirname "$0")/sidebyside.inc"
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

status=0
fail() { echo "MISMATCH: $1"; status=1; }
one=$(cpu_list 1)
four=$(cpu_list 4)
# row LABEL COUNT CPUS OURS-COMMAND PEER-NAME PEER-COMMAND, both run on the CPUs given.
row() {
    local t
    read -r -a t < <("${in_locale[@]}" bash -c '. "$0"; side_by_side "$1" "$2"' \
        "$(dirname "$0")/sidebyside.inc" "taskset -c $3 sh -c '$4'" "taskset -c $3 sh -c '$6'")
    printf '%-22s %9s %5s %9s %-28s %9s %6sx\n' "$1" "$2" "$(tr -cd , <<< "$3" | wc -c | awk '{ print $1 + 1 }')" \
        "${t[0]}" "$5" "${t[1]}" "${t[2]}"
}
echo "locale en_US.UTF-8; lines: $(wc -l < "$lines") lines, $(stat -c %s "$lines") bytes;" \
    "text: $(stat -c %s "$prose") bytes; whole processes, median of 6 runs in 3 rounds, seconds"
printf '%-22s %9s %5s %9s %-28s %9s %7s\n' "case" "count" "cpus" "vellumo" "peer" "seconds" "ratio"

out="$work/out.txt"
"${in_locale[@]}" "$job" sort "$lines" > "$out"
cmp -s <(LC_ALL=C sort "$out") <(LC_ALL=C sort "$lines") || fail "Sort lost or changed lines"
count=$(wc -l < "$lines")
row "Sort, ignoring case" "$count" "$one" "$job sort $lines" \
    "sort -f --parallel=1" "sort -f --parallel=1 $lines"
row "Sort, ignoring case" "$count" "$four" "$job sort $lines" \
    "sort -f --parallel=4" "sort -f --parallel=4 $lines"

"${in_locale[@]}" "$job" reformat "$prose" > "$out"
cmp -s <(tr -s ' \n' '\n\n' < "$out" | grep -v '^$') <(tr -s ' \n' '\n\n' < "$prose" | grep -v '^$') \
    || fail "Reformat changed the words"
[ "$(awk 'length($0) > 80' "$out" | wc -l)" -eq 0 ] || fail "Reformat made lines over 80"
row "Reformat, margin 80" "$(wc -l < "$out")" "$one" "$job reformat $prose" \
    "fmt -w 80" "fmt -w 80 $prose"

"${in_locale[@]}" "$job" distinct "$lines" > "$out"
count=$(($(wc -l < "$out") - 2)) # the title and the empty line
distinct=$(LC_ALL=C sort -u "$lines" | wc -l)
[ "$count" -eq "$distinct" ] || fail "List Distinct Lines miscounted ($count, not $distinct)"
row "List Distinct Lines" "$count" "$one" "$job distinct $lines" \
    "sort -f --parallel=1 | uniq" "sort -f --parallel=1 $lines | uniq"
row "List Distinct Lines" "$count" "$four" "$job distinct $lines" \
    "sort -f --parallel=4 | uniq" "sort -f --parallel=4 $lines | uniq"

echo "in the editor, in process, mean of 5 runs, seconds (all CPUs):"
printf '%-22s %9s %9s\n' "case" "count" "vellumo"
read -r count seconds < <("${in_locale[@]}" "$tool" sort "$lines" "$out")
cmp -s <(LC_ALL=C sort "$out") <(LC_ALL=C sort "$lines") || fail "Sort in the view lost lines"
printf '%-22s %9s %9s\n' "Sort, ignoring case" "$count" "$seconds"
read -r count seconds < <("${in_locale[@]}" "$tool" reformat "$prose" "$out")
[ "$(awk 'length($0) > 80' "$out" | wc -l)" -eq 0 ] || fail "Reformat in the view made long lines"
printf '%-22s %9s %9s\n' "Reformat, margin 80" "$count" "$seconds"
read -r count seconds < <("${in_locale[@]}" "$tool" distinct "$lines" "$out")
[ "$count" -eq "$distinct" ] || fail "List Distinct Lines in the view miscounted"
printf '%-22s %9s %9s\n' "List Distinct Lines" "$count" "$seconds"
rm -f "$out"
exit $status

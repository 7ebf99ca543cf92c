#!/usr/bin/env bash
# Very long lines: bench/longline.sh BUILD_DIR
# The same 50 MB of words as one line and in lines of at most 80 columns. Each file opened
# from the command line under Xvfb (`idlewait`: seconds to the window, to idle, CPU seconds,
# peak MB), Vellumo on both files and SciTE on the one line, best of three by the time to
# idle; then `editsave` in process on both: open painted, Ctrl+End, one character typed,
# saved. Last the scaling of opening one-line files of 10, 100 and 400 MB.
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/longline"
mkdir -p "$work"
. "$(dirname "$0")/display.inc"
ensure_display :86

# Words of a small vocabulary, a tenth of them with a number, lines of at most 80 columns; the
# one-line file is the same bytes with each line break but the last made a space.
words_file() {
    local mb=$1 out=$2
    [ -f "$out" ] && return 0
    awk -v total=$((mb * 1048576)) 'BEGIN {
        srand(11)
        n = split("alpha beta gamma delta epsilon value table compute result index buffer " \
            "string line column editor window file open save print search replace the of " \
            "and to in is for with on that by this be", w, " ")
        size = 0; col = 0
        while (size < total - 1) {
            word = w[int(rand() * n) + 1]
            if (rand() < 0.1) word = word int(rand() * 1000)
            if (size > 0) {
                if (col + 1 + length(word) > 80) { printf "\n"; col = 0 } else { printf " "; col++ }
                size++
            }
            printf "%s", word; col += length(word); size += length(word)
        }
        printf "\n" }' > "$out.part"
    mv "$out.part" "$out"
}
one_line() { # one_line LINES_FILE OUT [COPIES]
    [ -f "$2" ] && return 0
    for _ in $(seq "${3:-1}"); do head -c -1 "$1" | tr '\n' ' '; done > "$2.part"
    echo >> "$2.part"
    mv "$2.part" "$2"
}
words_file 50 "$work/lines50.txt"
one_line "$work/lines50.txt" "$work/one50.txt"

# best NAME COMMAND...: three runs in a fresh home, the one soonest idle.
best() {
    local name=$1; shift
    local home best="" out
    home=$(fresh_home "$name")
    for _ in 1 2 3; do
        # With no window manager the focus follows the pointer: kept off the window, the caret
        # does not blink, and a program that redraws a long line at each blink still goes idle.
        xdotool mousemove 1279 1023
        out=$(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
            "$build/bench/idlewait" "$@") || { echo "$name: failed" >&2; return 1; }
        if [ -z "$best" ] || awk -v a="${out#* }" -v b="${best#* }" \
            'BEGIN { split(a, x, " "); split(b, y, " "); exit !(x[1] < y[1]) }'; then
            best=$out
        fi
    done
    printf '%s\n' "$best"
}
show() { # show LABEL "shown idle cpu peak"
    set -- "$1" $2
    printf '%-28s shown %6.3f s, idle %6.3f s, CPU %6.2f s, peak %5d MB\n' "$1" "$2" "$3" "$4" "$5"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
idle() { set -- $1; echo "$2"; }

echo "files: $(du -m "$work/one50.txt" | cut -f1) MB, one line and $(wc -l < "$work/lines50.txt") lines"
v_one=$(best vellumo "$build/bin/vellumo" "$work/one50.txt")
v_lines=$(best vellumo "$build/bin/vellumo" "$work/lines50.txt")
show "vellumo, one line" "$v_one"
show "vellumo, 80-column lines" "$v_lines"
if command -v scite >/dev/null; then
    s_one=$(best scite scite "$work/one50.txt")
    show "scite, one line" "$s_one"
    echo "open, one line: $(ratio "$(idle "$v_one")" "$(idle "$v_lines")") of 80-column lines" \
        "(goal 3x), $(ratio "$(idle "$v_one")" "$(idle "$s_one")") of scite (goal 1.5x)"
fi

# In process: open painted, a second repaint, Ctrl+End, a character typed, the save.
edit() {
    cp "$1" "$work/edit.txt"
    set -- "$2" $(XDG_RUNTIME_DIR="$(fresh_home editsave)/runtime" \
        "$build/bench/editsave" "$work/edit.txt" 2>/dev/null)
    rm -f "$work/edit.txt"
    printf '%-28s open %6.3f s, repaint %6.3f, end %6.3f, type %6.3f, save %6.3f, peak %5d MB\n' "$@"
    echo "$(awk -v a="$5" -v b="$6" 'BEGIN { print a + b }')" > "$work/edit.last"
}
edit "$work/one50.txt" "edit and save, one line"
one_save=$(cat "$work/edit.last")
edit "$work/lines50.txt" "edit and save, 80 columns"
lines_save=$(cat "$work/edit.last")
echo "type and save, one line: $(ratio "$one_save" "$lines_save") of 80-column lines (goal 3x)"

echo "scaling, one-line files:"
head -c $((10 * 1048576 - 1)) "$work/one50.txt" > "$work/one10.txt"; echo >> "$work/one10.txt"
one_line "$work/lines50.txt" "$work/one100.txt" 2
one_line "$work/lines50.txt" "$work/one400.txt" 8
for mb in 10 100 400; do
    f="$work/one$mb.txt"
    out=$(best vellumo "$build/bin/vellumo" "$f") || continue
    set -- $out
    size=$(du -m "$f" | cut -f1)
    printf '  %4d MB: idle after %7.3f s (%.3f s/MB), peak %5d MB (%.2fx the file)\n' \
        "$size" "$2" "$(awk -v a="$2" -v b="$size" 'BEGIN { print a / b }')" "$4" \
        "$(awk -v a="$4" -v b="$size" 'BEGIN { print a / b }')"
done

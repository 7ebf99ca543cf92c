#!/usr/bin/env bash
# Very long lines: bench/longline.sh BUILD_DIR
# The same 50 MB of words as one line and in lines of at most 80 columns, and the first 20 MB
# of the one line. Each file is opened from the command line in a window of 1600x1000 under
# Xvfb and openbox (`idlewait`): the seconds to the window and to idle, the CPU seconds and
# the peak memory, then Ctrl+End and Left (to the end of the long line) and one key typed
# there, each timed to idle again. Vellumo and SciTE side by side in one run, medians of
# three by the time to idle, with the ratios; then the open of the 50 MB line with both pinned
# to one core, as SciTE lays out a line on several threads. Then `editsave` in process (open, Ctrl+End, a key,
# save, each painted) and the cost per MB of opening one-line files of 10 to 100 MB.
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/longline"
mkdir -p "$work"
. "$(dirname "$0")/display.inc"
export LC_ALL=C.UTF-8

# A display of 1600x1000 with a window manager, which gives the new window the focus.
if [ -z "${DISPLAY:-}" ]; then
    export DISPLAY=:86
    Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    bench_xvfb_pid=$!
    sleep 1
    bench_wm_pid=
    if command -v openbox >/dev/null; then
        openbox >/dev/null 2>&1 &
        bench_wm_pid=$!
        sleep 1
    fi
    trap 'kill $bench_wm_pid "$bench_xvfb_pid" 2>/dev/null' EXIT
fi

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
head_line() { # head_line ONE_LINE_FILE MB OUT: the first MB of the line, with its line break
    [ -f "$3" ] && return 0
    head -c $(($2 * 1048576 - 1)) "$1" > "$3.part"
    echo >> "$3.part"
    mv "$3.part" "$3"
}
words_file 50 "$work/lines50.txt"
one_line "$work/lines50.txt" "$work/one50.txt"
head_line "$work/one50.txt" 20 "$work/one20.txt"

# median NAME [taskset -c N] COMMAND...: three runs in a fresh home, the median by the time
# to idle. Prints "shown idle cpu peak end key" (the last two with the keys).
median() {
    local name=$1; shift
    local home runs=()
    home=$(fresh_home "$name")
    for _ in 1 2 3; do
        runs+=("$(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
            "${pin[@]}" "$build/bench/idlewait" "${keys[@]}" "$@")") ||
            { echo "$name: failed" >&2; return 1; }
    done
    printf '%s\n' "${runs[@]}" | sort -g -k2,2 | sed -n 2p
}
show() { # show LABEL "shown idle cpu peak end key"
    set -- "$1" $2
    printf '  %-26s shown %6.3f s, idle %6.3f s, CPU %6.2f s, peak %5d MB' "$1" "$2" "$3" "$4" "$5"
    [ $# -gt 5 ] && printf '; Ctrl+End %s s, key %s s' "$6" "$7"
    printf '\n'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else printf "-" }'; }
field() { local n=$1; set -- $2; shift "$((n - 1))"; echo "$1"; }

# compare LABEL FILE: Vellumo and SciTE side by side on FILE, with the ratios.
compare() {
    local v s
    v=$(median vellumo "$build/bin/vellumo" "$2")
    show "vellumo, $1" "$v"
    command -v scite >/dev/null || return 0
    s=$(median scite scite "$2")
    show "scite, $1" "$s"
    printf '  vellumo / scite: open %s' "$(ratio "$(field 2 "$v")" "$(field 2 "$s")")"
    [ ${#keys[@]} -gt 0 ] && printf ', Ctrl+End %s s against %s s, key %s s against %s s' \
        "$(field 5 "$v")" "$(field 5 "$s")" "$(field 6 "$v")" "$(field 6 "$s")"
    printf '\n'
}

# The keys: to the end of the long line, then a letter there; a program still busy 30 s after
# a key shows as ">30".
keys=(--key-limit 30 --key "ctrl+End Left" --key x)
pin=()
echo "files: 20 and $(du -m "$work/one50.txt" | cut -f1) MB as one line, and in $(wc -l < "$work/lines50.txt") lines"
echo "as they run:"
compare "one line, 20 MB" "$work/one20.txt"
compare "one line, 50 MB" "$work/one50.txt"
show "vellumo, 80-column lines" "$(median vellumo "$build/bin/vellumo" "$work/lines50.txt")"
if command -v taskset >/dev/null; then
    cpu=$(($(nproc) - 1))
    echo "both on one core ($cpu), the open only:"
    pin=(taskset -c "$cpu")
    keys=()
    compare "one line, 50 MB" "$work/one50.txt"
fi
pin=()

# In process: open painted, a second repaint, Ctrl+End, a character typed, the save.
edit() {
    cp "$1" "$work/edit.txt"
    set -- "$2" $(XDG_RUNTIME_DIR="$(fresh_home editsave)/runtime" \
        "$build/bench/editsave" "$work/edit.txt" 2>/dev/null)
    rm -f "$work/edit.txt"
    printf '  %-26s open %6.3f s, repaint %6.3f, end %6.3f, type %6.3f, save %6.3f, peak %5d MB\n' "$@"
}
echo "in process (editsave):"
edit "$work/one50.txt" "one line, 50 MB"
edit "$work/lines50.txt" "80-column lines, 50 MB"

echo "cost per MB, one-line files (vellumo):"
keys=()
head_line "$work/one50.txt" 10 "$work/one10.txt"
one_line "$work/lines50.txt" "$work/one100.txt" 2
for mb in 10 20 50 100; do
    f="$work/one$mb.txt"
    out=$(median vellumo "$build/bin/vellumo" "$f") || continue
    set -- $out
    printf '  %4d MB: idle after %7.3f s (%.3f s/MB), peak %5d MB (%.2fx the file)\n' \
        "$mb" "$2" "$(awk -v a="$2" -v b="$mb" 'BEGIN { print a / b }')" "$4" \
        "$(awk -v a="$4" -v b="$mb" 'BEGIN { print a / b }')"
done
